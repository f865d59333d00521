// A halt in a headless run never shows the halt's message box, not even on
// a machine with a display, whether it halts before the window (in
// configure) or in a frame; the run leaves the caller's setting as it was.

#include "internal/HaltMessageBox.h"
#include "kit/framework/RunTestSupport.h"
#include "GameLib/Framework.h"
#include "GameLib/GameLib.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <stdexcept>

using namespace FrameworkTest;

namespace {

void reportBox(const char* title, const char* text) {
  std::fprintf(stderr, "box: %s | %s\n", title, text);
  std::fflush(stderr);
  std::_Exit(7);
}

// A display to show boxes on, and boxes allowed, as on a player's machine.
void pretendADisplay() {
  setenv("DISPLAY", ":99", 1);
  GameLib::Internal::setHaltMessageBox(reportBox);
  GameLib::setHaltShowsMessageBox(true);
}

class HaltInRunDeathTest : public ::testing::Test {
protected:
  // The run starts threads; the child re-runs the program instead of
  // forking one that has them.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

} // namespace

TEST_F(HaltInRunDeathTest, HeadlessHaltsNeverShowTheBox) {
  EXPECT_EXIT(
      {
        pretendADisplay();
        install({[] { HALT("bad setting in configure"); }, {}});
        GameLib::run(headlessOptions(3));
      },
      ::testing::ExitedWithCode(3), "Critical Error!.*bad setting in configure");
  EXPECT_EXIT(
      {
        pretendADisplay();
        install({{}, [](int update) {
                   if (update == 1) {
                     HALT("bad data in a frame");
                   }
                 }});
        GameLib::run(headlessOptions(3));
      },
      ::testing::ExitedWithCode(3), "Critical Error!.*bad data in a frame");
}

// Nothing above the callbacks would catch it: without the kit's catch the
// process would end in std::terminate, with no "Critical Error!".
TEST_F(HaltInRunDeathTest, AnExceptionOutOfACallbackHaltsWithItsText) {
  EXPECT_EXIT(
      {
        install({[] { throw std::out_of_range("no window size 7"); }, {}});
        GameLib::run(headlessOptions(3));
      },
      ::testing::ExitedWithCode(3),
      "Critical Error!.*Run.cpp:[0-9]+ : uncaught exception in Framework::configure: no window size 7");
  EXPECT_EXIT(
      {
        install({{}, [](int update) {
                   if (update == 1) {
                     throw std::bad_alloc();
                   }
                 }});
        GameLib::run(headlessOptions(3));
      },
      ::testing::ExitedWithCode(3), "Critical Error!.*uncaught exception in Framework::update: std::bad_alloc");
}

TEST(HaltInRun, TheCallersSettingIsBackAfterTheRun) {
  for (bool setting : {true, false}) {
    GameLib::setHaltShowsMessageBox(setting);
    install({{}, [](int) {}});
    ASSERT_EQ(GameLib::run(headlessOptions(1)), 0);
    EXPECT_EQ(GameLib::setHaltShowsMessageBox(false), setting);
  }
}
