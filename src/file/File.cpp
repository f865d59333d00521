/*
 * Loads a file through one asynchronous request, shared through the cache or created directly, and
 * serves either the loaded bytes or the text decoded from them. Opening drops the previous request
 * first, then by default polls the new one to its end before decoding. The accessors pick the
 * decoded text whenever there is some, so byte and integer reads work the same on both forms. The
 * free functions write, read or probe files without a File object.
 */
#include "file/File.h"

#include "file/FileCache.h"
#include "util/service/Services.h"

#include "GameLib/FileIO/OutFile.h"
#include "GameLib/GameLib.h"
#include "GameLib/Threading/Thread.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

constexpr std::size_t trailerSize = 6;

struct Locker {
  explicit Locker(const GameLib::Threading::Mutex& m) : mutex(m) { mutex.lock(); }
  ~Locker() { mutex.unlock(); }
  const GameLib::Threading::Mutex& mutex;
};

} // namespace

File::File() : mLock(GameLib::Threading::Mutex::create()) {}

File::~File() { release(); }

void File::open(const char* name, Options options) {
  // Runs before the Locker below because release takes mLock itself.
  release();
  Locker locker(mLock);
  mName = name;
  FileCache* cache = Services::find<FileCache>();
  if (options.fromCache && cache) {
    mRequest = cache->acquire(name);
    mFromCache = true;
  } else {
    mRequest = GameLib::FileIO::InFile::create(name);
    mFromCache = false;
  }
  // Without wait the decode step is skipped too, so data() gives the loaded bytes even if decode
  // was set.
  if (!options.wait) {
    return;
  }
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

void File::releaseLocked() {
  // The cache must get its request back before mRequest.release() clears the handle, and a direct
  // request never goes to the cache.
  if (mFromCache && mRequest) {
    if (FileCache* cache = Services::find<FileCache>()) {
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

// An encoded empty text still decodes to one NUL, so an empty mDecoded can only mean that nothing
// was decoded.
bool File::isDecoded() const { return !mDecoded.empty(); }

const char* File::data() const {
  if (!mDecoded.empty()) {
    return mDecoded.data();
  }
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
  // Starts at the highest byte, so each shift makes room for the next lower one: bytes 34 12 (hex)
  // give 0x12, then 0x1234.
  for (int i = byteCount - 1; i >= 0; --i) {
    value = value << 8 | byteAt(offset + i);
  }
  return value;
}

bool writeFile(bool encode, std::string_view text, const char* fileName) {
  GameLib::FileIO::OutFile out;
  if (encode) {
    // Matches the decoder's largest buffer, maxDecodedFileSize - 1 bytes: the longest text
    // accepted is 16777209 bytes, which with its trailer fills 16777215.
    if (text.size() + trailerSize >= maxDecodedFileSize) {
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

bool readConfigIni(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return false;
  }
  std::ostringstream content;
  content << in.rdbuf();
  // An empty file sets the fail state of content, not the bad state of in, so it still succeeds
  // with an empty text. On failure text keeps its old value.
  if (in.bad()) {
    return false;
  }
  text = content.str();
  return true;
}

bool fileExists(const char* name) {
  std::FILE* f = std::fopen(name, "rb");
  if (!f) {
    return false;
  }
  std::fclose(f);
  return true;
}
