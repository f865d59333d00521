/*
 * Loads a file through the shared cache or a direct request, polls until it has arrived and
 * optionally decodes it. data and size pick the decoded bytes when there are some and the
 * request's bytes otherwise, and byteAt and readIntLE build on that pair. The lock covers open,
 * release and isFinished; the reading methods do not take it, so they must not overlap an open or
 * release on another thread. The free functions below write files whole and probe or read them
 * through POSIX descriptors.
 */
#include "file/File.h"

#include "file/FileCache.h"
#include "file/codec/FileCodec.h"
#include "util/service/Services.h"

#include "GameLib/FileIO/OutFile.h"
#include "GameLib/GameLib.h"
#include "GameLib/Threading/Thread.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

// Unlocks on every way out of a scope, including the early return in open.
struct Locker {
  explicit Locker(const GameLib::Threading::Mutex& m) : mutex(m) { mutex.lock(); }
  ~Locker() { mutex.unlock(); }
  const GameLib::Threading::Mutex& mutex;
};

} // namespace

File::File() : mLock(GameLib::Threading::Mutex::create()) {}

File::~File() { release(); }

void File::open(const char* name, Options options) {
  // release takes mLock itself, so it has to come before the Locker. It also hands the previous
  // request back before mRequest is overwritten.
  release();
  Locker locker(mLock);
  mName = name;
  FileCache* cache = Services::find<FileCache>();
  if (options.fromCache && cache) {
    mRequest = cache->acquire(name);
    // Remembers the route taken, because only a request acquired from the cache may be given back
    // to it.
    mFromCache = true;
  } else {
    mRequest = GameLib::FileIO::InFile::create(name);
    mFromCache = false;
  }
  if (!options.wait) {
    return;
  }
  // The lock stays held during the wait, so isFinished or release on another thread blocks until
  // the load and any decoding end.
  while (!mRequest.isFinished()) {
    GameLib::Threading::sleep(1);
  }
  if (options.decode && mRequest.size() > 0) {
    std::vector<char> decoded;
    // Only a stored file whose trailer matches counts as decoded; otherwise
    // the loaded bytes stand (a plain-text save still reads).
    if (decodeFile(reinterpret_cast<const unsigned char*>(mRequest.data()), static_cast<std::size_t>(mRequest.size()),
                   decoded) != 0) {
      mDecoded = std::move(decoded);
    }
  }
}

// The caller must hold mLock.
void File::releaseLocked() {
  if (mFromCache && mRequest) {
    if (FileCache* cache = Services::find<FileCache>()) {
      // Must precede mRequest.release(), which gives up the handle the cache needs here.
      cache->release(mRequest);
    }
  }
  mRequest.release();
  mFromCache = false;
  mDecoded.clear();
  mDecoded.shrink_to_fit();
}

void File::release() {
  Locker locker(mLock);
  releaseLocked();
}

bool File::isFinished() const {
  Locker locker(mLock);
  return mRequest && mRequest.isFinished();
}

// A decoded text counts its NUL, so even an empty one leaves mDecoded non-empty.
bool File::isDecoded() const { return !mDecoded.empty(); }

const char* File::data() const {
  if (!mDecoded.empty()) {
    return mDecoded.data();
  }
  // Without a request this gives "", matching the 0 from size.
  return mRequest ? mRequest.data() : "";
}

int File::size() const {
  if (!mDecoded.empty()) {
    return static_cast<int>(mDecoded.size());
  }
  return mRequest ? mRequest.size() : 0;
}

unsigned char File::byteAt(int position) const {
  if (position < 0 || position >= size()) {
    const std::string message = "read past the end of " + mName + " at byte " + std::to_string(position);
    HALT(message.c_str());
  }
  return static_cast<unsigned char>(data()[position]);
}

unsigned File::readIntLE(int offset, int byteCount) const {
  if (byteCount < 1 || byteCount > 4) {
    const std::string message = "readIntLE of " + std::to_string(byteCount) + " bytes: " + mName;
    HALT(message.c_str());
  }
  unsigned value = 0;
  // Goes from the highest byte down: for bytes 34 12 (hex) and byteCount 2, value is 0x12 and then
  // 0x1234. Each byte passes byteAt, so a number reaching past the end halts.
  for (int i = byteCount - 1; i >= 0; --i) {
    value = value << 8 | byteAt(offset + i);
  }
  return value;
}

bool writeFile(bool encode, std::string_view text, const char* fileName) {
  GameLib::FileIO::OutFile out;
  if (encode) {
    // The trailer counts towards the limit, and the check comes before any encoding, so a refused
    // text leaves the file untouched.
    if (text.size() + fileTrailerSize >= maxDecodedFileSize) {
      GameLib::cout << "file too long to encode: " << fileName << GameLib::endl;
      return false;
    }
    const std::vector<unsigned char> bytes = encodeFile(text);
    out = GameLib::FileIO::OutFile::create(fileName, reinterpret_cast<const char*>(bytes.data()), bytes.size());
  } else {
    out = GameLib::FileIO::OutFile::create(fileName, text.data(), text.size());
  }
  while (!out.isFinished()) {
    GameLib::Threading::sleep(1);
  }
  return !out.isError();
}

namespace {

// Opens for reading without waiting: a FIFO would otherwise block the open
// until some writer came.
int openForReading(const char* name) { return ::open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC); }

struct DescriptorCloser {
  int descriptor;
  ~DescriptorCloser() { ::close(descriptor); }
};

} // namespace

ConfigIniRead readConfigIni(const std::string& path, std::string& text) {
  // Opening first and then asking fstat about the descriptor makes the checks and the reading
  // concern the same file, even if the path is replaced meanwhile.
  const int descriptor = openForReading(path.c_str());
  if (descriptor < 0) {
    return ConfigIniRead::absent;
  }
  DescriptorCloser closer{descriptor};
  struct stat info;
  if (fstat(descriptor, &info) != 0) {
    return ConfigIniRead::absent;
  }
  if (!S_ISREG(info.st_mode)) {
    GameLib::cout << path << " is not a regular file; the default settings are used" << GameLib::endl;
    return ConfigIniRead::absent;
  }
  // A file of exactly 1048576 bytes is still read; one byte more is too large.
  if (static_cast<std::uint64_t>(info.st_size) > maxConfigIniSize) {
    return ConfigIniRead::tooLarge;
  }
  // Read to the end, but never past the bound: the file may have grown
  // since its size was taken.
  std::string content;
  char chunk[16384];
  for (;;) {
    const ssize_t got = ::read(descriptor, chunk, sizeof chunk);
    // A signal interrupted the read before any data came, so it is tried again.
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      return ConfigIniRead::absent;
    }
    if (got == 0) {
      break;
    }
    // Checked before appending, so content never grows past the bound.
    if (content.size() + static_cast<std::size_t>(got) > maxConfigIniSize) {
      return ConfigIniRead::tooLarge;
    }
    content.append(chunk, static_cast<std::size_t>(got));
  }
  // The caller's text changes only here; every other result leaves it as it was.
  text = std::move(content);
  return ConfigIniRead::read;
}

// Existing here means that it opens for reading: a file without read permission gives false, a
// folder that can be read gives true.
bool fileExists(const char* name) {
  const int descriptor = openForReading(name);
  if (descriptor < 0) {
    return false;
  }
  ::close(descriptor);
  return true;
}
