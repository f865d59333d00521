/*
 * Serves file requests from one indexed archive or, in direct mode, hands them on to a loose-file
 * slot. The constructor reads the entry table once into mEntries, with mIndex mapping names to
 * positions in it; open turns a name into such a position, and getFileSize, allocate and read work
 * from that number. The entries share one stream, and readInto seeks before it reads, so requests
 * may come in any order. sizeProblem judges an entry's sizes for both styles of caller: the
 * loader's path halts on its answer, the reporting readEntry returns it.
 */
#include "data/archive/Archive.h"

#include "file/codec/Compressor.h"

#include "GameLib/GameLib.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

namespace {

// The checks use >, so a buffer of exactly 2147483648 bytes passes; with the one byte added to
// fullSize, the largest fullSize that fits is 2147483647.
constexpr std::uint64_t fileSizeLimit = std::uint64_t(1) << 31;

// Builds the number byte by byte, so the host's byte order does not matter: 01 02 00 00 gives 1 +
// 512 = 513.
std::uint32_t littleEndian32(const unsigned char* b) {
  return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
}

// A stored name decodes to at most 1023 bytes (the buffer keeps room for a
// NUL); a name that fails to decode or needs more halts: the archive is
// damaged beyond what a lookup could trust.
std::string decodeEntryName(const unsigned char* stored, std::size_t storedLength) {
  unsigned char buffer[Archive::nameMax + 1];
  // This is 1024, the whole buffer, one more than Archive::nameMax. A failed decode sets
  // nameLength to it, so the single assert below stops both a failure and a name without room for
  // its NUL.
  const std::size_t nameMax = sizeof buffer;
  std::size_t nameLength = 0;
  if (!Compressor::decompress(buffer, nameMax, stored, storedLength, &nameLength)) {
    nameLength = nameMax;
  }
  STRONG_ASSERT(nameMax > nameLength);
  // The search is bounded by nameLength because the decoded bytes need not contain a NUL; when one
  // is there, the name ends before it.
  const void* nul = std::memchr(buffer, 0, nameLength);
  if (nul) {
    nameLength = static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - buffer);
  }
  return std::string(reinterpret_cast<const char*>(buffer), nameLength);
}

} // namespace

Archive::Archive(const char* fileName) {
  if (!fileName) {
    mDirect = true;
    mLooseFiles = GameLib::FileIO::createLooseFileSlot();
    return;
  }
  mFileName = fileName;
  mStream.reset(std::fopen(fileName, "rb"));
  if (!mStream) {
    // Copied at once, since later library calls may overwrite errno.
    const int error = errno;
    mProblem = error == ENOENT ? std::string("missing") : "unreadable (" + std::string(std::strerror(error)) + ")";
    mOpenError = "can't open archive: " + mFileName;
    GameLib::cout << mOpenError << GameLib::endl;
    return;
  }
  if (fseeko(mStream.get(), 0, SEEK_END) != 0) {
    fail("too small");
    return;
  }
  const off_t end = ftello(mStream.get());
  // ftello gives -1 on failure; that becomes size 0 and is turned away as too small.
  mFileSize = end > 0 ? static_cast<std::uint64_t>(end) : 0;
  if (mFileSize < 8) {
    fail("too small");
    return;
  }
  std::uint32_t tableBlock = 0;
  if (fseeko(mStream.get(), static_cast<off_t>(mFileSize - 8), SEEK_SET) != 0 || !readU32(&mBlockSize) ||
      !readU32(&tableBlock)) {
    fail("too small");
    return;
  }
  // 64-bit arithmetic: the 32-bit product must not wrap into range.
  const std::uint64_t tableStart = std::uint64_t(tableBlock) * mBlockSize;
  // The 12 bytes are the 4 of count and the 8 at the file's end. In a 100-byte file the table may
  // start at 87 at the latest: 88 + 12 reaches 100 and fails.
  if (tableStart + 12 >= mFileSize) {
    fail("wrong table");
    return;
  }
  std::uint32_t count = 0;
  // Bounds count before memory is reserved for it: a 1600-byte file may claim 100 entries at most.
  // An entry's fixed fields alone take 20 bytes, so a count can pass here and still run off the
  // end; the reads in the loop catch that.
  if (fseeko(mStream.get(), static_cast<off_t>(tableStart), SEEK_SET) != 0 || !readU32(&count) ||
      std::uint64_t(count) * 16 > mFileSize) {
    fail("wrong file number");
    return;
  }
  mEntries.reserve(count);
  mIndex.setCapacity(static_cast<int>(count));
  std::vector<unsigned char> storedName;
  for (std::uint32_t i = 0; i < count; ++i) {
    Entry e;
    std::uint32_t nameLength = 0;
    if (!readU32(&e.block) || !readU32(&e.storedSize) || !readU32(&e.fullSize) || !readU32(&e.inPlaceSize) ||
        !readU32(&nameLength)) {
      fail("wrong file number"); // the table runs past the end of the file
      return;
    }
    // Tested before the resize, so a damaged length cannot ask for a huge buffer.
    if (nameLength > storedNameMax) {
      fail("name too long");
      return;
    }
    storedName.resize(nameLength);
    if (nameLength > 0 && std::fread(storedName.data(), 1, nameLength, mStream.get()) != nameLength) {
      fail("wrong file number");
      return;
    }
    e.name = decodeEntryName(storedName.data(), nameLength);
    // Has to come before push_back: the current size is this entry's own position, and the name is
    // still in e until the move.
    mIndex.insert(e.name, static_cast<int>(mEntries.size()));
    mEntries.push_back(std::move(e));
  }
}

Archive::~Archive() = default;

// Also called halfway through the table, so entries already indexed are dropped with the stream;
// open then finds nothing, as with a missing file.
void Archive::fail(const char* reason) {
  mOpenError = "archive size is illegal ( " + std::string(reason) + " ): " + mFileName;
  mProblem = "damaged (archive size is illegal ( " + std::string(reason) + " ))";
  GameLib::cout << mOpenError << GameLib::endl;
  mStream.reset();
  mEntries.clear();
  mIndex.clear();
}

// Advances the stream by four bytes, so the order of calls is the order of the fields. On a short
// read value is left untouched.
bool Archive::readU32(std::uint32_t* value) {
  unsigned char b[4];
  if (std::fread(b, 1, 4, mStream.get()) != 4) {
    return false;
  }
  *value = littleEndian32(b);
  return true;
}

const Archive::Entry& Archive::entry(int index) const {
  STRONG_ASSERT(index >= 0 && index < entryCount());
  return mEntries[static_cast<std::size_t>(index)];
}

int Archive::findEntry(const std::string& storedName) const {
  const int* found = mIndex.find(storedName);
  return found ? *found : -1;
}

GameLib::FileIO::SlotFile Archive::open(const char* name) {
  if (mDirect) {
    return mLooseFiles->open(name);
  }
  GameLib::FileIO::SlotFile file;
  if (!mStream || mEntries.empty()) {
    return file;
  }
  std::string storedName(name);
  // Replacing single bytes is sound for cp932 names, because '/' never occurs as the second byte
  // of a double-byte character.
  std::replace(storedName.begin(), storedName.end(), '/', '\\');
  const int index = findEntry(storedName);
  if (index < 0) {
    return file;
  }
  const Entry& e = mEntries[static_cast<std::size_t>(index)];
  if (fseeko(mStream.get(), static_cast<off_t>(std::uint64_t(e.block) * mBlockSize), SEEK_SET) != 0) {
    return file;
  }
  // The stream is only lent: the archive keeps ownership, and read asserts that it gets this same
  // pointer back.
  file.stream = mStream.get();
  file.entryIndex = index;
  return file;
}

void Archive::getFileSize(const GameLib::FileIO::SlotFile& file, std::size_t* storedSize, std::size_t* fullSize) {
  if (mDirect) {
    const int entryIndex = file.entryIndex;
    STRONG_ASSERT(entryIndex == -1);
    mLooseFiles->getFileSize(file, storedSize, fullSize);
    return;
  }
  const int entryIndex = file.entryIndex;
  STRONG_ASSERT(entryIndex >= 0);
  STRONG_ASSERT(entryIndex < entryCount());
  const Entry& e = mEntries[static_cast<std::size_t>(entryIndex)];
  *storedSize = e.storedSize;
  *fullSize = e.fullSize;
}

// For an archive entry the fullSize argument is not used; the size comes from the entry's own
// fields. With fullSize 100 and inPlaceSize 108 the buffer gets 108 bytes, with inPlaceSize 100 it
// gets 101.
std::vector<unsigned char> Archive::allocate(std::size_t fullSize, int entryIndex) {
  if (mDirect) {
    STRONG_ASSERT(entryIndex == -1);
    return mLooseFiles->allocate(fullSize, entryIndex);
  }
  STRONG_ASSERT(entryIndex >= 0);
  STRONG_ASSERT(entryIndex < entryCount());
  const Entry& e = mEntries[static_cast<std::size_t>(entryIndex)];
  // The sizes are checked against what the archive holds before anything is
  // allocated: a forged size field must not make a buffer of gigabytes.
  checkEntryFits(e);
  // Sizes in 64 bits: fullSize + 1 must not wrap.
  const std::uint64_t size = std::max<std::uint64_t>(std::uint64_t(e.fullSize) + 1, e.inPlaceSize);
  // A plain entry leaves sizeProblem before the limit is tested there, so this test covers it.
  if (size > fileSizeLimit) {
    const std::string message = "file of 2 GiB or more: " + mFileName + " : " + e.name;
    HALT(message.c_str());
  }
  return std::vector<unsigned char>(static_cast<std::size_t>(size));
}

const char* Archive::sizeProblem(const Entry& e) const {
  const std::uint64_t start = std::uint64_t(e.block) * mBlockSize;
  if (start + e.storedSize > mFileSize) {
    return "data past the end";
  }
  // Equal sizes mark plain data, to which the limits on compressed streams below do not apply.
  if (e.storedSize == e.fullSize) {
    return nullptr;
  }
  // A compressed stream cannot decode to more than its longest match per
  // two bytes, and its in-place buffer never needs more than the decoded
  // bytes and the stream side by side.
  const std::uint64_t largestDecoded = std::uint64_t(e.storedSize) * Compressor::maxExpansion;
  if (e.fullSize > largestDecoded) {
    return "full size larger than the stored bytes can decode to";
  }
  // readInto subtracts storedSize from inPlaceSize to place the stream; without this test the
  // unsigned result could wrap.
  if (e.inPlaceSize < e.storedSize) {
    return "in-place size below stored size";
  }
  if (e.inPlaceSize > std::uint64_t(e.fullSize) + e.storedSize) {
    return "in-place size larger than the entry";
  }
  if (std::max<std::uint64_t>(std::uint64_t(e.fullSize) + 1, e.inPlaceSize) > fileSizeLimit) {
    return "file of 2 GiB or more";
  }
  return nullptr;
}

void Archive::checkEntryFits(const Entry& e) const {
  if (const char* problem = sizeProblem(e)) {
    readError(e, problem);
  }
}

void Archive::readError(const Entry& e, const char* reason) const {
  const std::string message = "archive read error ( " + std::string(reason) + " ): " + mFileName + " : " + e.name;
  HALT(message.c_str());
}

// size must be the storedSize that getFileSize reported. For an archive entry a failure never
// comes back as a return value, since readError halts.
bool Archive::read(std::vector<unsigned char>& buffer, std::size_t size, const GameLib::FileIO::SlotFile& file) {
  if (mDirect) {
    const int entryIndex = file.entryIndex;
    STRONG_ASSERT(entryIndex == -1);
    return mLooseFiles->read(buffer, size, file);
  }
  const int entryIndex = file.entryIndex;
  const std::FILE* stream = file.stream;
  STRONG_ASSERT(entryIndex >= 0);
  STRONG_ASSERT(entryIndex < entryCount());
  STRONG_ASSERT(stream == mStream.get());
  const Entry& e = mEntries[static_cast<std::size_t>(entryIndex)];
  STRONG_ASSERT(e.storedSize == size);

  // A damaged entry is a data error: halt naming the archive and the entry.
  if (const char* problem = readInto(buffer, e)) {
    readError(e, problem);
  }
  return false;
}

const char* Archive::readInto(std::vector<unsigned char>& buffer, const Entry& e) {
  if (const char* problem = sizeProblem(e)) {
    return problem;
  }
  const std::size_t size = e.storedSize;
  const bool compressed = e.storedSize != e.fullSize;
  // A compressed entry is read to the buffer's tail and decoded to its start.
  const std::size_t offset = compressed ? e.inPlaceSize - e.storedSize : 0;
  // For storedSize 60, fullSize 100 and inPlaceSize 108, offset is 48: the stream fills bytes 48
  // to 107, the decoded data bytes 0 to 99, so 108 bytes are needed. A plain entry has offset 0.
  if (buffer.size() < offset + size || (!compressed && buffer.size() < std::size_t(e.fullSize))) {
    return "buffer too small";
  }
  const std::uint64_t start = std::uint64_t(e.block) * mBlockSize;
  if (fseeko(mStream.get(), static_cast<off_t>(start), SEEK_SET) != 0) {
    return "data past the end";
  }
  if (size > 0 && std::fread(buffer.data() + offset, 1, size, mStream.get()) != size) {
    return "short read";
  }
  if (compressed) {
    std::size_t decoded = 0;
    // Source and destination overlap in one buffer, so decoding overwrites stored bytes as it
    // goes; the gap of offset bytes in front of the stream is its head start.
    const bool ok = Compressor::decompress(buffer.data(), buffer.size(), buffer.data() + offset, size, &decoded);
    // A stream that decodes cleanly but to another length than fullSize also counts as damaged.
    if (!ok || decoded != e.fullSize) {
      GameLib::cout << "Decompression Failed!" << GameLib::endl;
      return "decompression failed";
    }
  }
  return nullptr;
}

void Archive::close(const GameLib::FileIO::SlotFile& file) {
  if (mDirect) {
    mLooseFiles->close(file);
  }
  // An archive keeps its one stream open for the next request.
}

bool Archive::readEntry(int index, std::vector<unsigned char>& content, std::string* problem) {
  const Entry& e = entry(index);
  const char* found = sizeProblem(e);
  if (!found) {
    // Sized by the same formula as allocate, and only after sizeProblem has accepted the entry, so
    // no halt is needed here.
    content.assign(static_cast<std::size_t>(std::max<std::uint64_t>(std::uint64_t(e.fullSize) + 1, e.inPlaceSize)), 0);
    found = readInto(content, e);
  }
  if (found) {
    content.clear();
    if (problem) {
      *problem = found;
    }
    return false;
  }
  // Cuts off the spare byte and any leftover of the stored stream behind the decoded data.
  content.resize(e.fullSize);
  return true;
}

std::vector<unsigned char> Archive::readEntry(int index) {
  const Entry& e = entry(index);
  GameLib::FileIO::SlotFile file;
  // Fills in by hand what open would return; no seek is needed, as readInto does its own.
  file.stream = mStream.get();
  file.entryIndex = index;
  std::vector<unsigned char> buffer = allocate(e.fullSize, index);
  read(buffer, e.storedSize, file);
  buffer.resize(e.fullSize);
  return buffer;
}
