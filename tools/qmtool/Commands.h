#ifndef QMTOOL_COMMANDS_H
#define QMTOOL_COMMANDS_H

// Each qmtool command: takes the words after its name, prints its result,
// and returns the exit status (0 success, 1 an error in the input, 2 usage).

#include <string>
#include <vector>

namespace QmTool {

using Arguments = std::vector<std::string>;

int nmlCommand(const Arguments& args);    // nml check FILE... | nml print FILE
int packCommand(const Arguments& args);   // pack [--force] OUT.dat DIR
int listCommand(const Arguments& args);   // list ARCHIVE
int unpackCommand(const Arguments& args); // unpack ARCHIVE DIR
int saveCommand(const Arguments& args);   // save decode IN OUT | save encode IN OUT

// Runs f with halts turned into an error: prints "qmtool: " + the halt text
// to standard error and returns 1; otherwise returns f's status.
int runCatchingHalts(int (*f)(const Arguments&), const Arguments& args);

} // namespace QmTool

#endif
