#ifndef ZELK_PROGRAMS_ZELKLOAD_CLI_H_
#define ZELK_PROGRAMS_ZELKLOAD_CLI_H_

namespace zelk::programs {

// zelkload's command line: no arguments starts the screens; --help, --version, a batch load
// and the database check never touch the terminal. Returns the exit code.
int ZelkloadMain(int argc, char** argv);

}  // namespace zelk::programs

#endif  // ZELK_PROGRAMS_ZELKLOAD_CLI_H_
