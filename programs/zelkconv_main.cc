// zelkconv: converts literature-service downloads into ZEX import text.

#include "common/standard_descriptors.h"
#include "programs/zelkconv_cli.h"

int main(int argc, char** argv) {
  if (!zelk::OpenMissingStandardDescriptors()) return 1;
  return zelk::programs::ZelkconvMain(argc, argv);
}
