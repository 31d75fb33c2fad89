// zelkload: appends the records of a ZEX import text to a ZELK database.

#include "programs/zelkload_cli.h"

int main(int argc, char** argv) { return zelk::shell::ZelkloadMain(argc, argv); }
