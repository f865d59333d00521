// qmtool nml: checks data files with the game's own parser, warning about
// what the game would read differently from what the author meant, and
// prints a document back in the writer's pretty form.

#include "Commands.h"

#include "file/nml/NmlElement.h"
#include "util/text/StringUtil.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace QmTool {
namespace {

// Reads a whole file; false with the reason when it is not a readable file.
bool readWholeFile(const std::string& path, std::string& text, std::string& reason) {
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) {
    reason = "a folder, not a file";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    reason = "cannot read the file";
    return false;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) {
    reason = "cannot read the file";
    return false;
  }
  text = buffer.str();
  return true;
}

// "line L, column C" of a byte, by the parser's rule.
std::string placeOf(const std::string& text, std::size_t offset) {
  const NmlPlace place = nmlPlaceAt(text, offset);
  return "line " + std::to_string(place.line) + ", column " + std::to_string(place.column);
}

// Offset of the first byte that does not start a cp932 character (a single
// byte, or a lead byte 0x81-0x9F or 0xE0-0xFC with a trail byte 0x40-0x7E or
// 0x80-0xFC); npos when every character is one.
std::size_t firstNonCp932(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80 || (c >= 0xA1 && c <= 0xDF)) {
      ++i;
      continue;
    }
    const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    const unsigned char t = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    const bool trail = (t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFC);
    if (!lead || !trail) {
      return i;
    }
    i += 2;
  }
  return std::string::npos;
}

// Offsets of the statements (attributes and element names) whose text runs
// over a line break, scanned by the parser's rules: between statements
// blanks, line ends, ';' and "//" comments are skipped; a statement runs to
// ';', '{', '}' or the end, and a line break inside it is part of its text.
std::vector<std::size_t> statementsOverLineBreaks(const std::string& text) {
  std::vector<std::size_t> found;
  std::size_t p = 0;
  const std::size_t end = text.find('\0') == std::string::npos ? text.size() : text.find('\0');
  while (p < end) {
    const char c = text[p];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ';' || c == '{' || c == '}') {
      ++p;
      continue;
    }
    if (c == '/' && p + 1 < end && text[p + 1] == '/') {
      while (p < end && text[p] != '\n') {
        p += static_cast<unsigned char>(text[p]) >= 0x80 ? 2 : 1;
      }
      continue;
    }
    const std::size_t start = p;
    bool lineBreak = false;
    while (p < end && text[p] != ';' && text[p] != '{' && text[p] != '}') {
      if (text[p] == '\n') {
        lineBreak = true;
      }
      p += static_cast<unsigned char>(text[p]) >= 0x80 ? 2 : 1;
    }
    if (lineBreak) {
      found.push_back(start);
    }
  }
  return found;
}

// What the game reads differently from the text as an author sees it.
std::vector<std::string> warningsFor(const std::string& text) {
  std::vector<std::string> warnings;
  const bool byteOrderMark = StringUtil::hasUtf8ByteOrderMark(text);
  const std::size_t skipped = byteOrderMark ? 3 : 0;
  std::size_t utf8 = StringUtil::firstUtf8Character(std::string_view(text).substr(skipped));
  utf8 = utf8 == std::string::npos ? utf8 : utf8 + skipped;
  if (byteOrderMark) {
    warnings.push_back("line 1, column 1: a UTF-8 byte-order mark; the game reads it as part of the first name");
  }
  if (utf8 != std::string::npos) {
    warnings.push_back(placeOf(text, utf8) + ": the text is UTF-8; the game reads data files as cp932");
  } else if (const std::size_t bad = firstNonCp932(text); bad != std::string::npos) {
    warnings.push_back(placeOf(text, bad) + ": bytes that are not cp932 text");
  }
  for (std::size_t start : statementsOverLineBreaks(text)) {
    warnings.push_back(placeOf(text, start) +
                       ": the statement that begins here runs over a line break (a missing ';'?); the line break "
                       "becomes part of its name or value");
  }
  if (const std::size_t nul = text.find('\0'); nul != std::string::npos) {
    warnings.push_back(placeOf(text, nul) + ": a NUL byte; the game reads nothing after it");
  }
  return warnings;
}

// Parses path into root as the game does; false (with the error printed) on
// failure.
bool parseFile(const std::string& path, NmlElement& root, std::string* text = nullptr) {
  std::string content;
  std::string reason;
  if (!readWholeFile(path, content, reason)) {
    std::fprintf(stderr, "qmtool: %s: %s\n", path.c_str(), reason.c_str());
    return false;
  }
  root.setSourceName(path);
  NmlSyntaxError error;
  if (!root.parseText(content.c_str(), &error)) {
    std::fprintf(stderr, "qmtool: %s\n", describeSyntaxError(error, path).c_str());
    return false;
  }
  if (text) {
    *text = std::move(content);
  }
  return true;
}

int check(const Arguments& files) {
  int status = 0;
  for (const std::string& path : files) {
    NmlElement root;
    std::string text;
    if (!parseFile(path, root, &text)) {
      status = 1;
      continue;
    }
    const std::vector<std::string> warnings = warningsFor(text);
    for (const std::string& w : warnings) {
      std::fprintf(stderr, "qmtool: warning: %s, %s\n", path.c_str(), w.c_str());
    }
    if (warnings.empty()) {
      std::printf("%s: ok\n", path.c_str());
    } else {
      std::printf("%s: ok, %zu warning%s\n", path.c_str(), warnings.size(), warnings.size() == 1 ? "" : "s");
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
