// Finds string literals with characters outside ASCII that lack the _sj
// suffix (util/text/Cp932.h): without it such a text would reach the game
// as UTF-8, not as the cp932 its data files use.
//
//   qm_literal_check [--fix] [--exclude FOLDER]... PATH...
//
// PATHs are files or folders (searched for .h, .cpp and .inc, leaving out
// the excluded folders, whose sources keep their own rule). Each
// unsuffixed literal is reported as FILE:LINE; with --fix the suffix is
// added in place instead, each file rewritten by the kit's atomic writer
// (a failed write leaves it as it was). Comments, character literals and
// raw strings are skipped. Exit status 1 when something was reported or a
// file could not be rewritten.

#include "GameLib/FileIO/SafeWrite.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

bool isSource(const std::filesystem::path& path) {
  const std::string extension = path.extension().string();
  return extension == ".h" || extension == ".cpp" || extension == ".inc";
}

bool isIdentifier(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Positions just past the closing quote of each non-ASCII literal that has
// no _sj suffix, with their lines.
struct Finding {
  std::size_t end;
  int line;
};

std::vector<Finding> scan(const std::string& text) {
  std::vector<Finding> findings;
  int line = 1;
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
      ++i;
    } else if (c == '/' && i + 1 < n && text[i + 1] == '/') {
      while (i < n && text[i] != '\n') {
        ++i;
      }
    } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
      i += 2;
      while (i + 1 < n && !(text[i] == '*' && text[i + 1] == '/')) {
        line += text[i] == '\n' ? 1 : 0;
        ++i;
      }
      i += 2;
    } else if (c == 'R' && i + 1 < n && text[i + 1] == '"' &&
               (i == 0 || !isIdentifier(text[i - 1]) || text[i - 1] == '8')) {
      // R"delimiter( ... )delimiter"
      const std::size_t open = text.find('(', i + 2);
      if (open == std::string::npos) {
        break;
      }
      const std::string close = ")" + text.substr(i + 2, open - i - 2) + "\"";
      const std::size_t end = text.find(close, open);
      for (std::size_t k = i; k < (end == std::string::npos ? n : end); ++k) {
        line += text[k] == '\n' ? 1 : 0;
      }
      i = end == std::string::npos ? n : end + close.size();
    } else if (c == '\'' && !(i > 0 && isIdentifier(text[i - 1]) && text[i - 1] >= '0' && text[i - 1] <= '9')) {
      ++i;
      while (i < n && text[i] != '\'' && text[i] != '\n') {
        i += text[i] == '\\' ? 2 : 1;
      }
      ++i;
    } else if (c == '"') {
      // u8"", u"", U"" and L"" texts are not the game's narrow ones.
      const bool prefixed = i > 0 && (text[i - 1] == 'u' || text[i - 1] == 'U' || text[i - 1] == 'L' ||
                                      (text[i - 1] == '8' && i > 1 && text[i - 2] == 'u'));
      bool wide = false;
      ++i;
      while (i < n && text[i] != '"' && text[i] != '\n') {
        if (text[i] == '\\') {
          i += 2;
          continue;
        }
        wide = wide || static_cast<unsigned char>(text[i]) >= 0x80;
        ++i;
      }
      ++i; // the closing quote
      if (wide && !prefixed && text.compare(i, 3, "_sj") != 0) {
        findings.push_back({i, line});
      }
    } else {
      ++i;
    }
  }
  return findings;
}

} // namespace

int main(int argc, char** argv) {
  bool fix = false;
  std::vector<std::filesystem::path> files;
  std::vector<std::filesystem::path> excluded;
  for (int a = 1; a < argc; ++a) {
    if (std::string(argv[a]) == "--exclude" && a + 1 < argc) {
      excluded.push_back(std::filesystem::weakly_canonical(argv[++a]));
    }
  }
  auto isExcluded = [&](const std::filesystem::path& path) {
    const std::filesystem::path full = std::filesystem::weakly_canonical(path);
    for (const std::filesystem::path& folder : excluded) {
      const auto mismatch = std::mismatch(folder.begin(), folder.end(), full.begin(), full.end());
      if (mismatch.first == folder.end()) {
        return true;
      }
    }
    return false;
  };
  for (int a = 1; a < argc; ++a) {
    const std::string argument = argv[a];
    if (argument == "--fix") {
      fix = true;
      continue;
    }
    if (argument == "--exclude") {
      ++a;
      continue;
    }
    std::error_code error;
    if (std::filesystem::is_directory(argument, error)) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(argument)) {
        if (entry.is_regular_file() && isSource(entry.path()) && !isExcluded(entry.path())) {
          files.push_back(entry.path());
        }
      }
    } else if (std::filesystem::is_regular_file(argument, error)) {
      files.push_back(argument);
    } else {
      std::fprintf(stderr, "qm_literal_check: no such file or folder: %s\n", argument.c_str());
      return 2;
    }
  }
  int reported = 0;
  for (const std::filesystem::path& path : files) {
    std::ifstream in(path, std::ios::binary);
    // A source that cannot be read is not a checked one.
    if (!in.is_open()) {
      std::fprintf(stderr, "qm_literal_check: cannot read %s\n", path.string().c_str());
      ++reported;
      continue;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::vector<Finding> findings = scan(text);
    if (findings.empty()) {
      continue;
    }
    if (fix) {
      for (auto it = findings.rbegin(); it != findings.rend(); ++it) {
        text.insert(it->end, "_sj");
      }
      std::string what;
      int error = 0;
      if (!GameLib::FileIO::writeFileAtomically(path.string(), text.data(), text.size(), &what, &error)) {
        std::fprintf(stderr, "qm_literal_check: cannot write %s: %s%s%s\n", path.string().c_str(), what.c_str(),
                     error != 0 ? ": " : "", error != 0 ? std::strerror(error) : "");
        ++reported;
        continue;
      }
      std::printf("%s: %zu literal(s) suffixed\n", path.string().c_str(), findings.size());
      continue;
    }
    for (const Finding& finding : findings) {
      std::fprintf(stderr, "%s:%d: a text outside ASCII needs the _sj suffix (cp932)\n", path.string().c_str(),
                   finding.line);
      ++reported;
    }
  }
  return reported > 0 ? 1 : 0;
}
