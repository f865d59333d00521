// pack, list, unpack: the game's archives; save: the save-file codec.
#include "Commands.h"

#include "data/archive/Archive.h"
#include "data/save/SaveFile.h"
#include "file/codec/Compressor.h"
#include "file/codec/FileCodec.h"

#include "GameLib/Base/TextEncoding.h"
#include "GameLib/FileIO/SafeWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace QmTool {
namespace {

// Every failure of these commands is reported as one line and status 1.
struct CommandError {
  std::string message;
};

// Throws up to runReportingErrors, so destructors run on the way and a StagingFolder removes
// itself. A raw descriptor has no destructor, which is why readWholeFile closes its own before
// each call to this.
[[noreturn]] void fail(const std::string& message) { throw CommandError{message}; }

// Gives an empty string for error 0, so callers can append the result without testing whether the
// system supplied a reason.
std::string systemError(int error) { return error != 0 ? std::string(": ") + std::strerror(error) : std::string(); }

// The whole of a regular file; a folder or an unreadable file is an error.
std::vector<unsigned char> readWholeFile(const std::string& path) {
  const int descriptor = ::open(path.c_str(), O_RDONLY);
  if (descriptor < 0) {
    fail("cannot read " + path + systemError(errno));
  }
  struct stat info;
  // The check is made on the open descriptor, not the path, so it concerns the very file that is
  // read below. A folder can be opened read-only, so open alone would not refuse it.
  if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(descriptor);
    fail(path + " is not a file");
  }
  std::vector<unsigned char> bytes;
  unsigned char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
    // A signal interrupted the read before any data came; nothing is lost by trying again.
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      // Saved first because close may overwrite errno.
      const int error = errno;
      ::close(descriptor);
      fail("cannot read " + path + systemError(error));
    }
    if (got == 0) {
      break;
    }
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
  ::close(descriptor);
  return bytes;
}

// Through the kit's safe writer: the old file stays when the write fails.
void writeWholeFile(const std::string& path, const void* data, std::size_t size) {
  std::string what;
  int error = 0;
  if (!GameLib::FileIO::writeFileAtomically(path, data, size, &what, &error)) {
    fail("cannot write " + path + ": " + what + systemError(error));
  }
}

// Appends the low byte first whatever the host's byte order: 0x00012345 becomes 45 23 01 00.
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
  // Done after the conversion because the second byte of a cp932 character can be 0x5C, the code
  // of '\'. In UTF-8 that byte is only ever a real backslash.
  std::replace(utf8.begin(), utf8.end(), '\\', '/');
  return utf8;
}

// One record of the table at the end of the archive. The block field is an offset counted in units
// of packBlockSize, and name holds the compressed cp932 name, not readable text.
struct PackedEntry {
  std::uint32_t block;
  std::uint32_t storedSize;
  std::uint32_t fullSize;
  std::uint32_t inPlaceSize;
  std::vector<unsigned char> name;
};

constexpr std::uint32_t packBlockSize = 16;

// Files an author keeps beside the data but never ships: hidden files and
// folders (.git, editor swap files) and editor backups ("name~", "#name#").
bool leftOutOfPacks(const fs::path& relative) {
  // Every component is tested, so "arc/.git/config" is left out because of its folder. The size
  // test keeps a file named just "#", which is both the front and the back of its name.
  for (const fs::path& part : relative) {
    const std::string name = part.string();
    if (name.empty()) {
      continue;
    }
    if (name[0] == '.' || name.back() == '~' || (name.size() > 1 && name.front() == '#' && name.back() == '#')) {
      return true;
    }
  }
  return false;
}

int pack(const Arguments& givenArgs) {
  Arguments args = givenArgs;
  bool force = false;
  if (!args.empty() && args[0] == "--force") {
    force = true;
    args.erase(args.begin());
  }
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: qmtool pack [--force] OUT.dat DIR\n");
    return 2;
  }
  const std::string outPath = args[0];
  const fs::path dir(args[1]);
  std::error_code error;
  if (!fs::is_directory(dir, error)) {
    fail("not a folder: " + args[1]);
  }
  // Entries are named by their path from DIR ("arc\data\shell.txt"), so DIR
  // is the folder that holds arc/ or bgm/; another folder is most likely a
  // mistake (the game would find none of its files).
  if (!force && !fs::is_directory(dir / "arc", error) && !fs::is_directory(dir / "bgm", error)) {
    fail(args[1] + " holds no arc/ or bgm/ folder, so the game would find none of its entries; pack the folder "
                   "that holds them, or add --force");
  }
  const fs::path output = fs::weakly_canonical(fs::absolute(outPath, error), error);
  std::vector<std::string> files;
  for (auto it = fs::recursive_directory_iterator(dir, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error)) {
    const fs::path relative = it->path().lexically_relative(dir);
    if (leftOutOfPacks(relative)) {
      std::error_code typeError;
      if (it->is_directory(typeError)) {
        it.disable_recursion_pending();
      }
      continue;
    }
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) {
      continue;
    }
    std::error_code same;
    if (fs::equivalent(it->path(), output, same)) {
      continue; // the archive being replaced
    }
    files.push_back(relative.generic_string());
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
  // The game asks only for names under arc/ and bgm/: anything else in the
  // archive is most likely a file packed by mistake.
  for (const std::string& relative : files) {
    if (relative.rfind("arc/", 0) != 0 && relative.rfind("bgm/", 0) != 0) {
      std::fprintf(stderr,
                   "qmtool: warning: packed %s, which is outside arc/ and bgm/ (the game reads its data only "
                   "from those)\n",
                   relative.c_str());
    }
  }
  std::printf("%s: %zu files, %zu bytes\n", outPath.c_str(), entries.size(), archive.size());
  return 0;
}

// Turns an archive that did not open into a command error; list and unpack call it before they ask
// for any entry.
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
  // Using <= lets a trailing slash be seen: for "a/" the second pass starts at 2, the size, finds
  // an empty part and refuses the name. For "a/b" start goes 0, 2, 4 and the loop ends. Names must
  // already use '/', since a backslash is not treated as a separator here.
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

// A folder made beside the target and renamed to it at the end, or removed
// with what it holds when the unpack fails.
class StagingFolder {
public:
  explicit StagingFolder(const fs::path& target) {
    const fs::path parent = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    std::error_code error;
    // The error is not tested here; if the parent could not be made, mkdtemp fails next and
    // reports it.
    fs::create_directories(parent, error);
    // The folder lies in the target's own parent, so the final rename normally stays within one
    // file system, where it needs no copying. mkdtemp overwrites the X's in this string, which
    // then holds the real path.
    std::string pattern = (parent / ("." + target.filename().string() + ".unpack-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) {
      fail("cannot make a folder beside " + target.string() + systemError(errno));
    }
    mPath = pattern;
  }
  ~StagingFolder() {
    if (!mPath.empty()) {
      // The error_code form keeps a failed removal from throwing filesystem_error while a
      // CommandError may already be unwinding.
      std::error_code ignored;
      fs::remove_all(mPath, ignored);
    }
  }
  StagingFolder(const StagingFolder&) = delete;
  StagingFolder& operator=(const StagingFolder&) = delete;

  const fs::path& path() const { return mPath; }
  void renameTo(const fs::path& target) {
    std::error_code error;
    // On POSIX a rename may replace an empty folder, which is why unpack accepts one as its
    // target. When it fails, mPath stays set and the destructor deletes the files; clearing it
    // gives up ownership.
    fs::rename(mPath, target, error);
    if (error) {
      fail("cannot rename the unpacked files to " + target.string() + ": " + error.message());
    }
    mPath.clear();
  }

private:
  fs::path mPath;
};

// All or nothing: every entry is checked and extracted into a staging
// folder, which becomes DIR only when all of them were written.
int unpack(const Arguments& args) {
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: qmtool unpack ARCHIVE DIR\n");
    return 2;
  }
  Archive archive(args[0].c_str());
  requireOpen(archive);
  std::vector<std::string> names;
  // All names are checked before anything is created on disk. Each entry adds one name, duplicates
  // included, so names and the archive share the same index in the second loop.
  for (int i = 0; i < archive.entryCount(); ++i) {
    const std::string& stored = archive.entry(i).name;
    std::string utf8;
    if (!GameLib::cp932ToUtf8(stored, &utf8)) {
      fail("entry name is not cp932: entry " + std::to_string(i));
    }
    std::replace(utf8.begin(), utf8.end(), '\\', '/');
    // A NUL would cut the path short when it is passed as a C string, so the file written would
    // not have the name that was checked.
    if (!staysInside(utf8) || utf8.find('\0') != std::string::npos) {
      fail("entry name leaves the folder: " + utf8);
    }
    names.push_back(utf8);
  }
  const fs::path dir(args[1]);
  std::error_code error;
  if (fs::exists(dir, error) && !(fs::is_directory(dir, error) && fs::is_empty(dir, error))) {
    fail(args[1] + " already exists; unpack into a new or empty folder");
  }
  StagingFolder staging(dir);
  int written = 0;
  for (int i = 0; i < archive.entryCount(); ++i) {
    // A later entry of the same name is never looked up; the first one wins.
    if (archive.findEntry(archive.entry(i).name) != i) {
      continue;
    }
    std::vector<unsigned char> content;
    std::string problem;
    const std::string& name = names[static_cast<std::size_t>(i)];
    if (!archive.readEntry(i, content, &problem)) {
      fail("entry " + name + " of " + args[0] + " is damaged (" + problem + "); nothing was unpacked");
    }
    writeWholeFile((staging.path() / name).string(), content.data(), content.size());
    ++written;
  }
  staging.renameTo(dir);
  std::printf("%s: %d files\n", args[1].c_str(), written);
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
  if (input.size() + fileTrailerSize >= maxDecodedFileSize) {
    fail("text too long for a save file: " + args[1]);
  }
  // A save the game would refuse to load is no use to write.
  std::string problem;
  if (!SaveFile::isLoadableText(reinterpret_cast<const char*>(input.data()), input.size(), &problem)) {
    fail("the game would not load " + args[1] + " as a save: " + problem);
  }
  const std::vector<unsigned char> encoded =
      encodeFile(std::string_view(reinterpret_cast<const char*>(input.data()), input.size()));
  writeWholeFile(args[2], encoded.data(), encoded.size());
  return 0;
}

// The boundary for the exceptions thrown by the commands above; a status they return, such as 2
// for usage, passes unchanged. Other exceptions go on to the caller, among them the one
// runCatchingHalts uses for halts, so that type must not be caught here.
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
