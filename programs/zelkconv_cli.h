#ifndef ZELK_PROGRAMS_ZELKCONV_CLI_H_
#define ZELK_PROGRAMS_ZELKCONV_CLI_H_

namespace zelk::programs {

// zelkconv's command line: no arguments starts the screens; --help, --version and a batch
// conversion never touch the terminal. Returns the exit code.
int ZelkconvMain(int argc, char** argv);

}  // namespace zelk::programs

#endif  // ZELK_PROGRAMS_ZELKCONV_CLI_H_
