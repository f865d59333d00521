#ifndef QM_APP_COMMANDLINE_H
#define QM_APP_COMMANDLINE_H

// The program's one option table: parses the command line into the kit's
// run options and prints --help. Options only steer this run; none of them
// is ever written into config.ini.

#include "GameLib/Framework.h"

#include <string>

namespace CommandLine {

struct ParseResult {
  enum Action { run, help, error };
  Action action = run;
  GameLib::RunOptions options;
  std::string message; // the one-line error for Action error
};

// argv[0] is the program; defaultGameDirectory is used when --data is not
// given (the caller picks it).
ParseResult parse(int argc, const char* const* argv, const std::string& defaultGameDirectory);

// The usage line and one line per option.
std::string helpText(const std::string& programName);

// The whole program: parse, print help or a one-line error (status 2), or run.
int main(int argc, const char* const* argv, const std::string& defaultGameDirectory);

} // namespace CommandLine

#endif
