#include "FileIOInternal.h"

#include "GameLib/FileIO/Slot.h"

#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>

namespace GameLib::FileIO {
namespace {

// One conversion descriptor per thread: iconv state is not shareable.
class Cp932Converter {
public:
  Cp932Converter() : mDescriptor(iconv_open("UTF-8", "CP932")) {}
  ~Cp932Converter() {
    if (mDescriptor != invalidDescriptor()) {
      iconv_close(mDescriptor);
    }
  }
  Cp932Converter(const Cp932Converter&) = delete;
  Cp932Converter& operator=(const Cp932Converter&) = delete;

  // Leaves *out alone on failure, which is a missing converter or bytes that iconv rejects.
  bool convert(const char* text, std::size_t length, std::string* out) {
    if (mDescriptor == invalidDescriptor()) {
      return false;
    }
    iconv(mDescriptor, nullptr, nullptr, nullptr, nullptr); // reset the shift state
    // A cp932 character (one or two bytes) becomes at most three UTF-8 bytes.
    std::string result(length * 3 + 4, '\0');
    char* in = const_cast<char*>(text);
    std::size_t inLeft = length;
    char* outPointer = result.data();
    std::size_t outLeft = result.size();
    if (iconv(mDescriptor, &in, &inLeft, &outPointer, &outLeft) == static_cast<std::size_t>(-1)) {
      return false;
    }
    result.resize(result.size() - outLeft);
    *out = std::move(result);
    return true;
  }

private:
  static iconv_t invalidDescriptor() { return reinterpret_cast<iconv_t>(-1); }
  iconv_t mDescriptor;
};

bool isDotDot(const char* begin, const char* end) { return end - begin == 2 && begin[0] == '.' && begin[1] == '.'; }

// Opens a regular file; a folder or anything else counts as missing. The
// open does not block, so a FIFO in a file's place (which would wait for a
// writer) is seen and refused like a device or a folder.
std::FILE* openRegularFile(const char* path) {
  const int descriptor = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) {
    return nullptr;
  }
  struct stat info;
  const int flags = fcntl(descriptor, F_GETFL);
  if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) || flags < 0 ||
      fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(descriptor);
    return nullptr;
  }
  std::FILE* stream = fdopen(descriptor, "rb");
  if (!stream) {
    ::close(descriptor);
  }
  return stream;
}

class LooseFileSlot : public Slot {
public:
  SlotFile open(const char* name) override {
    SlotFile file;
    file.stream = openLooseFile(name);
    return file;
  }

  // Loose files are stored as they are, so both sizes are equal. A failing fstat gives 0, like an
  // empty file.
  void getFileSize(const SlotFile& file, std::size_t* storedSize, std::size_t* fullSize) override {
    struct stat info;
    std::size_t size = 0;
    if (file.stream && fstat(fileno(file.stream), &info) == 0 && info.st_size > 0) {
      size = static_cast<std::size_t>(info.st_size);
    }
    *storedSize = size;
    *fullSize = size;
  }

  // The extra byte is for the '\0' that the loader writes at index fullSize.
  std::vector<unsigned char> allocate(std::size_t fullSize, int) override {
    return std::vector<unsigned char>(fullSize + 1);
  }

  // Returns true on failure. A short read counts as a failure, while a stored size of 0 succeeds
  // without reading.
  bool read(std::vector<unsigned char>& buffer, std::size_t storedSize, const SlotFile& file) override {
    if (!file.stream || buffer.size() < storedSize) {
      return true;
    }
    if (storedSize == 0) {
      return false;
    }
    return std::fread(buffer.data(), 1, storedSize, file.stream) != storedSize;
  }

  void close(const SlotFile& file) override {
    if (file.stream) {
      std::fclose(file.stream);
    }
  }
};

} // namespace

namespace {

// Created on first use, so it is ready even when called during static initialization in another
// source file.
std::mutex& playerFolderMutex() {
  static std::mutex m;
  return m;
}

std::string& playerFolderPath() {
  static std::string folder;
  return folder;
}

} // namespace

void setPlayerFolder(const std::string& folder) {
  std::lock_guard<std::mutex> lock(playerFolderMutex());
  std::string& path = playerFolderPath();
  path = folder;
  // "/home/p//" is kept as "/home/p", because playerFolderPrefix expects the '/' to follow the
  // stored folder.
  while (path.size() > 1 && path.back() == '/') {
    path.pop_back();
  }
}

std::size_t playerFolderPrefix(const char* name) {
  std::lock_guard<std::mutex> lock(playerFolderMutex());
  const std::string& folder = playerFolderPath();
  // With the folder "/home/p", the name "/home/p/a.dat" gives 8, while "/home/player/a.dat" gives
  // 0 because 'l' stands where the '/' must be. The index is in range, since strncmp has already
  // matched that many characters.
  if (folder.empty() || std::strncmp(name, folder.c_str(), folder.size()) != 0 || name[folder.size()] != '/') {
    return 0;
  }
  return folder.size() + 1;
}

bool leavesGameFolder(const char* name) {
  if (name[0] == '/' || name[0] == '\\') {
    return true;
  }
  const char* componentStart = name;
  const char* p = name;
  while (*p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    // A lead byte takes the next byte with it, so a trail byte 0x5C is no
    // separator; a '/' after it still is, since the file system sees it so.
    if (c >= 0x80 && p[1] != '\0' && p[1] != '/') {
      p += 2;
      continue;
    }
    if (c == '/' || c == '\\') {
      // In "a/../b" the first '/' moves componentStart to 2, and the one at index 4 then finds
      // ".." between them. A name such as "a..b" passes, as the whole component must be "..".
      if (isDotDot(componentStart, p)) {
        return true;
      }
      componentStart = p + 1;
    }
    ++p;
  }
  // The last component has no separator behind it, so "a/.." is caught here.
  return isDotDot(componentStart, p);
}

bool convertCp932ToUtf8(const char* name, std::string* utf8) {
  const std::size_t length = std::strlen(name);
  bool ascii = true;
  for (std::size_t i = 0; i < length; ++i) {
    if (static_cast<unsigned char>(name[i]) >= 0x80) {
      ascii = false;
      break;
    }
  }
  // Pure ASCII names skip iconv and stay byte for byte the same, which openLooseFile relies on
  // when it compares the two forms.
  if (ascii) {
    utf8->assign(name, length);
    return true;
  }
  // Opened at a thread's first non-ASCII name and reused for its later ones.
  thread_local Cp932Converter converter;
  return converter.convert(name, length, utf8);
}

std::FILE* openLooseFile(const char* name) {
  if (!name || !*name) {
    return nullptr;
  }
  // A name in the player folder: the folder is a path as it stands, the rest
  // a name under the same rules as in the game folder.
  const std::size_t prefix = playerFolderPrefix(name);
  const std::string folder(name, prefix);
  const char* rest = name + prefix;
  if (!*rest || leavesGameFolder(rest)) {
    return nullptr;
  }
  std::string utf8;
  const bool converted = convertCp932ToUtf8(rest, &utf8);
  if (converted) {
    if (std::FILE* stream = openRegularFile((folder + utf8).c_str())) {
      return stream;
    }
    // Both forms are the same path, so a second try could not find anything else.
    if (utf8 == rest) {
      return nullptr;
    }
  }
  // Reached when the name is not valid cp932 or no file has its UTF-8 form; a file whose name on
  // disk holds the raw bytes is found here.
  return openRegularFile(name);
}

std::unique_ptr<Slot> createLooseFileSlot() { return std::make_unique<LooseFileSlot>(); }

} // namespace GameLib::FileIO
