/*
 * Moves test data between memory, disk and the game's file layer, and captures debug output.
 * makeEntry() prepares an archive entry, a test may then damage its fields, and buildArchive()
 * lays the entries out as aligned data, a table and an eight-byte trailer. The bytes can be put on
 * disk with writeDiskFile() and a file read back through the file manager with loadThroughKit().
 */
#ifndef QM_TESTS_DATA_DATATESTSUPPORT_H
#define QM_TESTS_DATA_DATATESTSUPPORT_H

// The loose-files-only manager in the test's own folder, and helpers to write
// files and build archives byte by byte (also damaged ones).

#include "file/codec/Compressor.h"
#include "support/GameServicesTest.h"

#include "GameLib/FileIO/InFile.h"
#include "GameLib/FileIO/Manager.h"
#include "GameLib/FileIO/Slot.h"
#include "GameLib/GameLib.h"
#include "GameLib/Threading/Thread.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace QmTest {

// The stored bytes of the codec without their scrambling, and back.
inline std::vector<unsigned char> descrambled(const std::vector<unsigned char>& stored) {
  std::vector<unsigned char> plain(stored.size());
  Compressor::descramble(plain.data(), stored.data(), stored.size());
  return plain;
}
inline std::vector<unsigned char> scrambled(const std::vector<unsigned char>& plain) {
  std::vector<unsigned char> stored(plain.size());
  Compressor::scramble(stored.data(), plain.data(), plain.size());
  return stored;
}

inline std::vector<unsigned char> bytesOf(const std::string& s) {
  return std::vector<unsigned char>(s.begin(), s.end());
}

inline void writeDiskFile(const std::filesystem::path& path, const std::string& bytes) {
  // A bare file name has an empty parent path, so there is no folder to create.
  if (path.has_parent_path()) {
    std::filesystem::create_directories(path.parent_path());
  }
  // Binary mode keeps line ends as given, and truncation drops all earlier content.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline void writeDiskFile(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
  writeDiskFile(path, std::string(bytes.begin(), bytes.end()));
}

// A file that cannot be opened gives an empty string, just as an empty file does.
inline std::string readDiskFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

inline std::string loadThroughKit(const char* name) {
  GameLib::FileIO::InFile file = GameLib::FileIO::InFile::create(name);
  // Polls until the read is finished; there is no time limit.
  while (!file.isFinished()) {
    GameLib::Threading::sleep(1);
  }
  // The explicit size keeps NUL bytes in the result.
  return std::string(file.data(), static_cast<std::size_t>(file.size()));
}

// Collects the debug lines written while it lives.
class DebugLines {
public:
  DebugLines() {
    // The sink holds a pointer to this object and does not pass lines on to the previous sink.
    // Nested collectors must therefore end in reverse order of creation. The lock is there because
    // lines may arrive from other threads.
    mPrevious = GameLib::setDebugSink([this](const std::string& line) {
      std::lock_guard<std::mutex> lock(mMutex);
      mLines.push_back(line);
    });
  }
  ~DebugLines() { GameLib::setDebugSink(mPrevious); }
  // Returns a copy made under the lock, so the caller can walk it while new lines arrive.
  std::vector<std::string> lines() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mLines;
  }
  // Matches part of a line. It takes no lock itself, since lines() does and std::mutex cannot be
  // locked twice by one thread.
  bool contains(const std::string& text) {
    for (const std::string& l : lines()) {
      if (l.find(text) != std::string::npos) {
        return true;
      }
    }
    return false;
  }

private:
  GameLib::DebugSink mPrevious;
  std::mutex mMutex;
  std::vector<std::string> mLines;
};

// One archive entry as the builder writes it; the fields may be set to
// damaged values after makeEntry.
struct ArchiveEntry {
  std::string name;                // stored form, '\' separated
  std::vector<unsigned char> data; // stored bytes
  std::uint32_t storedSize = 0;
  std::uint32_t fullSize = 0;
  std::uint32_t inPlaceSize = 0;
  std::uint32_t block = 0; // filled by buildArchive unless keepBlock
  bool keepBlock = false;
  std::vector<unsigned char> storedName; // empty: compress name
};

// Both forms record the content's length as fullSize. Uncompressed data uses that length for
// inPlaceSize too, while compressed data takes the figure compress() reports.
inline ArchiveEntry makeEntry(const std::string& name, const std::string& content, bool compress) {
  ArchiveEntry e;
  e.name = name;
  e.fullSize = static_cast<std::uint32_t>(content.size());
  if (compress) {
    std::size_t inPlace = 0;
    e.data = Compressor::compress(reinterpret_cast<const unsigned char*>(content.data()), content.size(), &inPlace);
    e.inPlaceSize = static_cast<std::uint32_t>(inPlace);
  } else {
    e.data = bytesOf(content);
    e.inPlaceSize = e.fullSize;
  }
  e.storedSize = static_cast<std::uint32_t>(e.data.size());
  return e;
}

inline void putU32(std::vector<unsigned char>& out, std::uint32_t v) {
  // Lowest byte first: 0x01020304 is written as 04 03 02 01.
  for (int i = 0; i < 4; ++i) {
    out.push_back(static_cast<unsigned char>(v >> (8 * i)));
  }
}

// Blocks of 4 bytes; count overrides the entry count written when >= 0.
inline std::vector<unsigned char> buildArchive(std::vector<ArchiveEntry> entries, std::int64_t count = -1) {
  const std::uint32_t blockSize = 4;
  std::vector<unsigned char> out;
  for (ArchiveEntry& e : entries) {
    // Pads with zeros to the next block. With data of 5 and 3 bytes, the first entry gets block 0;
    // the size 5 is rounded up to 8, so the second gets block 2; the end at 11 is rounded up to
    // 12, which puts the table at block 3.
    out.resize((out.size() + blockSize - 1) / blockSize * blockSize);
    // With keepBlock the table gets the caller's number, while the data still goes to its regular
    // place.
    if (!e.keepBlock) {
      e.block = static_cast<std::uint32_t>(out.size() / blockSize);
    }
    out.insert(out.end(), e.data.begin(), e.data.end());
  }
  out.resize((out.size() + blockSize - 1) / blockSize * blockSize);
  const std::uint32_t tableBlock = static_cast<std::uint32_t>(out.size() / blockSize);
  // The 64-bit parameter leaves room for -1 as "not given" next to every 32-bit count. An override
  // changes only this number, not the rows that follow.
  putU32(out, count >= 0 ? static_cast<std::uint32_t>(count) : static_cast<std::uint32_t>(entries.size()));
  for (const ArchiveEntry& e : entries) {
    std::vector<unsigned char> name = e.storedName;
    if (name.empty()) {
      name = Compressor::compress(reinterpret_cast<const unsigned char*>(e.name.data()), e.name.size());
    }
    putU32(out, e.block);
    putU32(out, e.storedSize);
    putU32(out, e.fullSize);
    putU32(out, e.inPlaceSize);
    putU32(out, static_cast<std::uint32_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
  }
  // The trailer: block size and table block are the last eight bytes, and their product is the
  // byte offset of the table.
  putU32(out, blockSize);
  putU32(out, tableBlock);
  return out;
}

} // namespace QmTest

#endif
