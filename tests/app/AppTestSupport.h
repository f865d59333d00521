/*
 * Gives a test its own working folder and helpers to write and read whole files by relative name.
 * FreshFolder switches the process's working directory when built and switches it back when
 * destroyed, so file access by relative name must fall within its lifetime.
 */
#ifndef QM_TESTS_APP_APPTESTSUPPORT_H
#define QM_TESTS_APP_APPTESTSUPPORT_H

// A fresh working folder per test (config.ini, snapshot/ are written there),
// the recording graphics backend and scripted input devices.

#include "GameLib/Graphics/Manager.h"
#include "GameLib/Input/Testing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace QmTest {

class FreshFolder {
public:
  FreshFolder() {
    const char* home = std::getenv("QM_TEST_HOME");
    // Null outside a running test, so build this inside a test or as a fixture member.
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name) {
      // Parameterized test names contain slashes, which would nest folders.
      if (c == '/') {
        c = '_';
      }
    }
    mPrevious = std::filesystem::current_path();
    mPath = std::filesystem::path(home ? home : std::filesystem::temp_directory_path().string()) / "cases" / name;
    // Clears what an earlier run left; the destructor deletes nothing.
    std::filesystem::remove_all(mPath);
    std::filesystem::create_directories(mPath);
    std::filesystem::current_path(mPath);
  }
  ~FreshFolder() { std::filesystem::current_path(mPrevious); }

  const std::filesystem::path& path() const { return mPath; }

private:
  std::filesystem::path mPrevious;
  std::filesystem::path mPath;
};

inline void writeText(const std::string& name, const std::string& text) {
  std::filesystem::path p(name);
  if (p.has_parent_path()) {
    std::filesystem::create_directories(p.parent_path());
  }
  std::ofstream out(name, std::ios::binary);
  out << text;
}

// A file that cannot be opened reads as empty text.
inline std::string readText(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace QmTest

#endif
