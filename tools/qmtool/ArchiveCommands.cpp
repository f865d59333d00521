// pack, list, unpack: the game's archives; save: the save-file codec.
#include "Commands.h"

#include "data/archive/Archive.h"
#include "file/File.h"
#include "file/codec/Compressor.h"

#include "GameLib/Base/TextEncoding.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace QmTool {
namespace {

// Every failure of these commands is reported as one line and status 1.
struct CommandError {
  std::string message;
};

[[noreturn]] void fail(const std::string& message) { throw CommandError{message}; }

std::vector<unsigned char> readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    fail("cannot read " + path);
  }
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    fail("cannot read " + path);
  }
  return bytes;
}

// Writes a temporary file beside the target, then renames it over the target.
void writeWholeFile(const std::string& path, const void* data, std::size_t size) {
  const fs::path target(path);
  if (target.has_parent_path()) {
    std::error_code ignored;
    fs::create_directories(target.parent_path(), ignored);
  }
  const std::string temporary = path + ".tmp";
  std::FILE* out = std::fopen(temporary.c_str(), "wb");
  if (!out) {
    fail("cannot write " + path + ": " + std::strerror(errno));
  }
  const bool written = (size == 0 || std::fwrite(data, 1, size, out) == size) && std::fflush(out) == 0;
  const bool closed = std::fclose(out) == 0;
  if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    fail("cannot write " + path);
  }
}

void putU32(std::vector<unsigned char>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) {
    out.push_back(static_cast<unsigned char>(v >> (8 * i)));
  }
}

// Archive names are cp932 with '\'; names on disk are UTF-8 with '/'.
std::string displayName(const std::string& storedName) {
  std::string utf8;
  if (!GameLib::cp932ToUtf8(storedName, &utf8)) {
    utf8 = storedName;
  }
  std::replace(utf8.begin(), utf8.end(), '\\', '/');
  return utf8;
}

struct PackedEntry {
  std::uint32_t block;
  std::uint32_t storedSize;
  std::uint32_t fullSize;
  std::uint32_t inPlaceSize;
  std::vector<unsigned char> name;
};

constexpr std::uint32_t packBlockSize = 16;

int pack(const Arguments& args) {
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: qmtool pack OUT.dat DIR\n");
    return 2;
  }
  const std::string outPath = args[0];
  const fs::path dir(args[1]);
  std::error_code error;
  if (!fs::is_directory(dir, error)) {
    fail("not a folder: " + args[1]);
  }
  std::vector<std::string> files;
  for (auto it = fs::recursive_directory_iterator(dir, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error)) {
    std::error_code typeError;
    if (it->is_regular_file(typeError)) {
      files.push_back(it->path().lexically_relative(dir).generic_string());
    }
  }
  if (error) {
    fail("cannot read folder " + args[1] + ": " + error.message());
  }
  if (files.empty()) {
    fail("no files in " + args[1]);
  }
  std::sort(files.begin(), files.end());

  std::vector<unsigned char> archive;
  std::vector<PackedEntry> entries;
  for (const std::string& relative : files) {
    std::string name;
    if (!GameLib::utf8ToCp932(relative, &name)) {
      fail("file name not representable in cp932: " + relative);
    }
    std::replace(name.begin(), name.end(), '/', '\\');
    if (name.size() > Archive::nameMax) {
      fail("file name longer than 1023 bytes: " + relative);
    }
    const std::vector<unsigned char> content = readWholeFile((dir / relative).string());
    if (content.size() >= (std::size_t(1) << 31)) {
      fail("file of 2 GiB or more: " + relative);
    }
    std::size_t inPlaceSize = 0;
    std::vector<unsigned char> compressed = Compressor::compress(content.data(), content.size(), &inPlaceSize);
    PackedEntry e;
    e.fullSize = static_cast<std::uint32_t>(content.size());
    const std::vector<unsigned char>* stored = &content;
    if (compressed.size() < content.size()) {
      stored = &compressed;
      e.inPlaceSize = static_cast<std::uint32_t>(inPlaceSize);
    } else {
      e.inPlaceSize = e.fullSize;
    }
    e.storedSize = static_cast<std::uint32_t>(stored->size());
    archive.resize((archive.size() + packBlockSize - 1) / packBlockSize * packBlockSize);
    if (archive.size() / packBlockSize > UINT32_MAX) {
      fail("archive too large");
    }
    e.block = static_cast<std::uint32_t>(archive.size() / packBlockSize);
    archive.insert(archive.end(), stored->begin(), stored->end());
    e.name = Compressor::compress(reinterpret_cast<const unsigned char*>(name.data()), name.size());
    entries.push_back(std::move(e));
  }
  archive.resize((archive.size() + packBlockSize - 1) / packBlockSize * packBlockSize);
  const std::uint32_t tableBlock = static_cast<std::uint32_t>(archive.size() / packBlockSize);
  putU32(archive, static_cast<std::uint32_t>(entries.size()));
  for (const PackedEntry& e : entries) {
    putU32(archive, e.block);
    putU32(archive, e.storedSize);
    putU32(archive, e.fullSize);
    putU32(archive, e.inPlaceSize);
    putU32(archive, static_cast<std::uint32_t>(e.name.size()));
    archive.insert(archive.end(), e.name.begin(), e.name.end());
  }
  putU32(archive, packBlockSize);
  putU32(archive, tableBlock);
  writeWholeFile(outPath, archive.data(), archive.size());
  std::printf("%s: %zu files, %zu bytes\n", outPath.c_str(), entries.size(), archive.size());
  return 0;
}

void requireOpen(const Archive& archive) {
  if (!archive.isOpen()) {
    fail(archive.openError());
  }
}

int list(const Arguments& args) {
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: qmtool list ARCHIVE\n");
    return 2;
  }
  Archive archive(args[0].c_str());
  requireOpen(archive);
  for (int i = 0; i < archive.entryCount(); ++i) {
    const Archive::Entry& e = archive.entry(i);
    std::printf("%10u %10u %s %s\n", e.fullSize, e.storedSize, e.storedSize != e.fullSize ? "lz" : "--",
                displayName(e.name).c_str());
  }
  return 0;
}

// A name may not leave the target folder: no absolute path, no "..", no
// empty or "." component.
bool staysInside(const std::string& name) {
  if (name.empty() || name[0] == '/') {
    return false;
  }
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string::npos) {
      end = name.size();
    }
    const std::string part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") {
      return false;
    }
    start = end + 1;
  }
  return true;
}

int unpack(const Arguments& args) {
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: qmtool unpack ARCHIVE DIR\n");
    return 2;
  }
  Archive archive(args[0].c_str());
  requireOpen(archive);
  std::vector<std::string> names;
  for (int i = 0; i < archive.entryCount(); ++i) {
    const std::string& stored = archive.entry(i).name;
    std::string utf8;
    if (!GameLib::cp932ToUtf8(stored, &utf8)) {
      fail("entry name is not cp932: entry " + std::to_string(i));
    }
    std::replace(utf8.begin(), utf8.end(), '\\', '/');
    if (!staysInside(utf8) || utf8.find('\0') != std::string::npos) {
      fail("entry name leaves the folder: " + utf8);
    }
    names.push_back(utf8);
  }
  const fs::path dir(args[1]);
  for (int i = 0; i < archive.entryCount(); ++i) {
    // A later entry of the same name is never looked up; the first one wins.
    if (archive.findEntry(archive.entry(i).name) != i) {
      continue;
    }
    const std::vector<unsigned char> content = archive.readEntry(i);
    writeWholeFile((dir / names[static_cast<std::size_t>(i)]).string(), content.data(), content.size());
  }
  std::printf("%s: %d files\n", args[1].c_str(), archive.entryCount());
  return 0;
}

int save(const Arguments& args) {
  if (args.size() != 3 || (args[0] != "decode" && args[0] != "encode")) {
    std::fprintf(stderr, "usage: qmtool save decode IN.sav OUT.txt | save encode IN.txt OUT.sav\n");
    return 2;
  }
  const std::vector<unsigned char> input = readWholeFile(args[1]);
  if (args[0] == "decode") {
    std::vector<char> text;
    const std::size_t result = decodeFile(input.data(), input.size(), text);
    if (result == 0) {
      fail(text.empty() ? "not an encoded save file: " + args[1]
                        : "check bytes do not match (damaged save): " + args[1]);
    }
    writeWholeFile(args[2], text.data(), result - 1);
    return 0;
  }
  if (input.size() + 6 >= maxDecodedFileSize) {
    fail("text too long for a save file: " + args[1]);
  }
  const std::vector<unsigned char> encoded =
      encodeFile(std::string_view(reinterpret_cast<const char*>(input.data()), input.size()));
  writeWholeFile(args[2], encoded.data(), encoded.size());
  return 0;
}

int runReportingErrors(int (*command)(const Arguments&), const Arguments& args) {
  try {
    return command(args);
  } catch (const CommandError& e) {
    if (!e.message.empty()) {
      std::fprintf(stderr, "qmtool: %s\n", e.message.c_str());
    }
    return 1;
  } catch (const fs::filesystem_error& e) {
    std::fprintf(stderr, "qmtool: %s\n", e.what());
    return 1;
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "qmtool: out of memory\n");
    return 1;
  }
}

} // namespace

int packCommand(const Arguments& args) { return runReportingErrors(pack, args); }
int listCommand(const Arguments& args) { return runReportingErrors(list, args); }
int unpackCommand(const Arguments& args) { return runReportingErrors(unpack, args); }
int saveCommand(const Arguments& args) { return runReportingErrors(save, args); }

} // namespace QmTool
