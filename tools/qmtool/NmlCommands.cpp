// qmtool nml: checks data files with the game's own strict parser, and prints
// a document back in the writer's pretty form.

#include "Commands.h"

#include "file/nml/NmlElement.h"
#include "GameLib/GameLib.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>

namespace QmTool {
namespace {

struct ParseHalt : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Turns halts into ParseHalt while it lives, so that one bad file does not
// stop the check of the others.
class HaltsAsExceptions {
public:
  HaltsAsExceptions() : mPrevious(GameLib::setHaltHook([](const std::string& message) { throw ParseHalt(message); })) {}
  ~HaltsAsExceptions() { GameLib::setHaltHook(mPrevious); }
  HaltsAsExceptions(const HaltsAsExceptions&) = delete;
  HaltsAsExceptions& operator=(const HaltsAsExceptions&) = delete;

private:
  GameLib::HaltHook mPrevious;
};

// Read with the standard library, so a missing file is an ordinary error.
bool readWholeFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return false;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) {
    return false;
  }
  text = buffer.str();
  return true;
}

// The halt text without the "parser source:line : " prefix: what remains is
// the check text with the file, line and byte of the error.
std::string withoutSourcePrefix(const std::string& haltText) {
  const std::size_t separator = haltText.find(" : ");
  return separator == std::string::npos ? haltText : haltText.substr(separator + 3);
}

// Parses path strictly into root; false (with the error printed) on failure.
bool parseFile(const std::string& path, NmlElement& root) {
  std::string text;
  if (!readWholeFile(path, text)) {
    std::fprintf(stderr, "%s: cannot read the file\n", path.c_str());
    return false;
  }
  HaltsAsExceptions halts;
  try {
    root.setSourceName(path);
    root.parse(text.c_str(), 0, true, path.c_str());
  } catch (const ParseHalt& error) {
    std::fprintf(stderr, "%s\n", withoutSourcePrefix(error.what()).c_str());
    return false;
  }
  return true;
}

int check(const Arguments& files) {
  int status = 0;
  for (const std::string& path : files) {
    NmlElement root;
    if (parseFile(path, root)) {
      std::printf("%s: ok\n", path.c_str());
    } else {
      status = 1;
    }
  }
  return status;
}

int print(const std::string& path) {
  NmlElement root;
  if (!parseFile(path, root)) {
    return 1;
  }
  MyString out;
  NmlElement::write(out, root, true);
  std::fwrite(out.data(), 1, out.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace

int nmlCommand(const Arguments& args) {
  if (args.size() >= 2 && args[0] == "check") {
    return check(Arguments(args.begin() + 1, args.end()));
  }
  if (args.size() == 2 && args[0] == "print") {
    return print(args[1]);
  }
  std::fprintf(stderr, "usage: qmtool nml check FILE...   |   qmtool nml print FILE\n");
  return 2;
}

} // namespace QmTool
