// zelkconv: converts literature-service downloads into ZEX import text.

#include "programs/zelkconv_cli.h"

int main(int argc, char** argv) { return zelk::shell::ZelkconvMain(argc, argv); }
