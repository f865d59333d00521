/*
 * Looks up the first command-line word in a table and runs the matching command on the remaining
 * words. The command's status becomes the process's exit status. A halt raised while it runs
 * surfaces as an exception and ends as status 1.
 */
#include "Commands.h"

#include "GameLib/Base/TextEncoding.h"
#include "GameLib/GameLib.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

namespace QmTool {
namespace {

// A distinct type, so the catch below takes only halts and lets other runtime errors pass through.
struct HaltAsError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Command {
  const char* name;
  int (*run)(const Arguments&);
  const char* usage;
};

const Command commands[] = {
    {"nml", nmlCommand, "nml check FILE...   |   nml print FILE"},
    {"pack", packCommand, "pack [--force] OUT.dat DIR"},
    {"list", listCommand, "list ARCHIVE"},
    {"unpack", unpackCommand, "unpack ARCHIVE DIR"},
    {"save", saveCommand, "save decode IN.sav OUT.txt   |   save encode IN.txt OUT.sav"},
};

void printUsage() {
  std::fprintf(stderr, "usage: qmtool COMMAND ...\n");
  for (const Command& c : commands) {
    std::fprintf(stderr, "  qmtool %s\n", c.usage);
  }
}

} // namespace

int runCatchingHalts(int (*f)(const Arguments&), const Arguments& args) {
  // Throwing from the hook unwinds out of f, so a halting command never resumes after the halt.
  GameLib::HaltHook previous = GameLib::setHaltHook([](const std::string& message) { throw HaltAsError(message); });
  int status;
  try {
    status = f(args);
  } catch (const HaltAsError& e) {
    // Halt texts name the game's files and keys in cp932.
    std::fprintf(stderr, "%s\n", GameLib::textForTerminal(std::string("qmtool: ") + e.what()).c_str());
    status = 1;
  }
  GameLib::setHaltHook(previous);
  return status;
}

} // namespace QmTool

int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0) {
    QmTool::printUsage();
    return argc < 2 ? 2 : 0;
  }
  // Skips the program and command names: "qmtool unpack a.dat out" gives {"a.dat", "out"}, and a
  // bare command gives an empty list.
  QmTool::Arguments args(argv + 2, argv + argc);
  for (const QmTool::Command& c : QmTool::commands) {
    if (std::strcmp(argv[1], c.name) == 0) {
      return QmTool::runCatchingHalts(c.run, args);
    }
  }
  std::fprintf(stderr, "qmtool: unknown command '%s'\n", argv[1]);
  QmTool::printUsage();
  return 2;
}
