#ifndef QM_TESTS_KIT_FILEIO_FILEIOTESTSUPPORT_H
#define QM_TESTS_KIT_FILEIO_FILEIOTESTSUPPORT_H

// Each test runs in a game folder of its own (a fresh subfolder of the test
// home), with the loose-files-only manager and no archive factory.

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
inline std::string utf8(const char8_t* text) {
  return std::string(reinterpret_cast<const char*>(text));
}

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

class GameFolderTest : public ::testing::Test {
protected:
  void SetUp() override {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string folderName = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : folderName) {
      if (c == '/') {
        c = '_';
      }
    }
    home_ = std::filesystem::current_path();
    folder_ = home_ / "games" / folderName;
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    std::filesystem::current_path(folder_);
    GameLib::FileIO::setArchiveFactory(nullptr);
    GameLib::FileIO::restartManager({}, 1);
  }
  void TearDown() override {
    GameLib::FileIO::setArchiveFactory(nullptr);
    GameLib::FileIO::restartManager({}, 1);
    std::filesystem::current_path(home_);
  }

  std::filesystem::path home_;
  std::filesystem::path folder_;
};

} // namespace QmTest

#endif
