// zelkload: appends the records of a ZEX import text to a ZELK database.

#include "common/standard_descriptors.h"
#include "programs/zelkload_cli.h"

int main(int argc, char** argv) {
  if (!zelk::OpenMissingStandardDescriptors()) return 1;
  return zelk::programs::ZelkloadMain(argc, argv);
}
