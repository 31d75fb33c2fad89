// zelkconv: converts literature-service downloads into ZEX import text.

#include "common/program_main.h"
#include "converter/front_end.h"

int main() { return zelk::RunProgram(zelk::converter::RunZelkconv); }
