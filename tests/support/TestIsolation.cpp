// Makes every test program headless and gives every test a working folder
// of its own, the same under CTest and when a program is run by hand.
//
// Headless: SDL's offscreen video (real OpenGL through Mesa's software
// renderer) and dummy audio, unless the environment already asks otherwise.
//
// Halts: a test program never shows the halt's message box, which would
// wait for someone to close it (tests of the box put in their own).
//
// Folders: CTest runs the tests of one
// program in parallel, all started in the program's folder; a test that
// writes "config.ini" or "savedata/" there would race with its neighbours.
// Before each test: QM_TEST_HOME/cases/<suite>.<test>/ is emptied, becomes the
// current folder and the new QM_TEST_HOME; after it, the program returns to
// its folder.

#include "GameLib/GameLib.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class PerTestFolder : public ::testing::EmptyTestEventListener {
public:
  void OnTestStart(const ::testing::TestInfo& info) override {
    namespace fs = std::filesystem;
    if (mBase.empty()) {
      const char* home = std::getenv("QM_TEST_HOME");
      mBase = home ? home : QM_TEST_PROGRAM_HOME;
    }
    std::string name = std::string(info.test_suite_name()) + "." + info.name();
    for (char& c : name) {
      if (c == '/' || c == '\\') {
        c = '_';
      }
    }
    const fs::path folder = fs::path(mBase) / "cases" / name;
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    fs::create_directories(folder);
    fs::current_path(folder);
    setenv("QM_TEST_HOME", folder.c_str(), 1);
  }

  void OnTestEnd(const ::testing::TestInfo&) override {
    std::error_code ignored;
    std::filesystem::current_path(mBase, ignored);
    setenv("QM_TEST_HOME", mBase.c_str(), 1);
  }

private:
  std::string mBase;
};

[[gnu::constructor]] void installPerTestFolder() {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  GameLib::setHaltShowsMessageBox(false);
  std::filesystem::create_directories(QM_TEST_PROGRAM_HOME);
  ::testing::UnitTest::GetInstance()->listeners().Append(new PerTestFolder);
}

} // namespace

// Read by the sanitizers at start-up, when the program is built with them.
extern "C" const char* __asan_default_options() { return "detect_leaks=1:abort_on_error=0"; }
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1"; }
// ThreadSanitizer's: tests/support/ThreadSanitizerOptions.cpp.
