#ifndef QM_TESTS_KIT_FILEIO_FILEIOTESTSUPPORT_H
#define QM_TESTS_KIT_FILEIO_FILEIOTESTSUPPORT_H

// Each test runs in a game folder of its own (a fresh subfolder of the test
// home), with the loose-files-only manager and no archive factory.

#include "support/GameFolderTest.h"
#include "GameLib/FileIO/InFile.h"
#include "GameLib/FileIO/Manager.h"
#include "GameLib/FileIO/OutFile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace QmTest {

// A UTF-8 literal as bytes (the tests' own narrow literals are cp932).
inline std::string utf8(const char8_t* text) { return std::string(reinterpret_cast<const char*>(text)); }

inline void writeDiskFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  ASSERT_TRUE(out) << path;
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string readDiskFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

template <class Handle>
void waitFor(const Handle& handle) {
  while (!handle.isFinished()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

inline std::string contentsOf(const GameLib::FileIO::InFile& file) {
  return std::string(file.data(), static_cast<std::size_t>(file.size()));
}

} // namespace QmTest

#endif
