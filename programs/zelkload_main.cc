// zelkload: appends the records of a ZEX import text to a ZELK database.

#include "common/program_main.h"
#include "importer/front_end.h"

int main() { return zelk::RunProgram(zelk::importer::RunZelkload); }
