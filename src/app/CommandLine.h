#ifndef QM_APP_COMMANDLINE_H
#define QM_APP_COMMANDLINE_H

// The program's one option table: parses the command line into the kit's
// run options and prints --help. Options only steer this run; none of them
// is ever written into config.ini.

#include "GameLib/Framework.h"

#include <cstdint>
#include <optional>
#include <string>

namespace CommandLine {

// The options the game itself reads (the kit's are in RunOptions).
struct GameOptions {
  std::optional<std::uint32_t> seed; // the random generator's seed (none: the clock)
  bool verbose = false;              // debug lines to standard error
};

struct ParseResult {
  enum Action { run, help, error };
  Action action = run;
  GameLib::RunOptions options;
  GameOptions game;
  std::string message; // the one-line error for Action error
};

// argv[0] is the program; defaultGameDirectory is used when --data is not
// given (the caller picks it).
ParseResult parse(int argc, const char* const* argv, const std::string& defaultGameDirectory);

// The usage line, one line per option, then the controls.
std::string helpText(const std::string& programName);

// The default keys and pad buttons, one line per action, from the maps the
// game starts with (the keyboard map of player one, the pad buttons both
// players' key configurations give).
std::string controlsText();

// The game options of the run main is running (the defaults outside it).
const GameOptions& gameOptions();

// The whole program: parse, print help or a one-line error (status 2), or run.
int main(int argc, const char* const* argv, const std::string& defaultGameDirectory);

} // namespace CommandLine

#endif
