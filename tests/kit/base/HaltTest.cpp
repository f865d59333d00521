#include "internal/HaltMessageBox.h"
#include "support/HaltCatcher.h"
#include "GameLib/GameLib.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

TEST(Halt, FormatsFileLineAndMessage) {
  EXPECT_EQ(GameLib::formatHaltMessage("src/a.cpp", 12, "x > 0"), "src/a.cpp:12 : x > 0");
}

TEST(Halt, HookTurnsHaltIntoCatchableFailure) {
  const std::string message = QmTest::haltMessageOf([] { HALT("something broke"); });
  EXPECT_NE(message.find("something broke"), std::string::npos);
  EXPECT_NE(message.find("HaltTest.cpp:"), std::string::npos);
}

TEST(Halt, AssertCarriesCheckText) {
  const int n = 3;
  const std::string message = QmTest::haltMessageOf([&] { STRONG_ASSERT(n > 5); });
  EXPECT_NE(message.find(" : n > 5"), std::string::npos);
  EXPECT_EQ(QmTest::haltMessageOf([&] { STRONG_ASSERT(n == 3); }), "");
}

// Also while debug lines stay off standard error (the default).
TEST(HaltDeathTest, EndsProcessWithMessageOnStandardError) {
  EXPECT_EXIT(HALT("fatal data error"), ::testing::ExitedWithCode(3), "Critical Error!.*fatal data error");
}

TEST(HaltDeathTest, WorksFromAnotherThread) {
  EXPECT_EXIT(
      {
        std::thread worker([] { HALT("from the loader thread"); });
        worker.join();
      },
      ::testing::ExitedWithCode(3), "from the loader thread");
}

TEST(DebugStream, SinkSeesEachFinishedLine) {
  std::vector<std::string> lines;
  auto previous = GameLib::setDebugSink([&](const std::string& line) { lines.push_back(line); });
  GameLib::cout << "can't open archive: "
                << "kpw.dat" << GameLib::endl;
  GameLib::cout << 42 << ' ' << 1.5 << GameLib::endl;
  GameLib::setDebugSink(previous);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "can't open archive: kpw.dat");
  EXPECT_EQ(lines[1], "42 1.5");
}

// Heard while a sink is installed or standard error gets the lines.
TEST(DebugStream, HeardOnlyWhileSomethingListens) {
  const GameLib::DebugSink previous = GameLib::setDebugSink(nullptr);
  GameLib::setDebugToStandardError(false);
  EXPECT_FALSE(GameLib::isDebugStreamHeard());
  GameLib::setDebugToStandardError(true);
  EXPECT_TRUE(GameLib::isDebugStreamHeard());
  GameLib::setDebugToStandardError(false);
  GameLib::setDebugSink([](const std::string&) {});
  EXPECT_TRUE(GameLib::isDebugStreamHeard());
  GameLib::setDebugSink(nullptr);
  EXPECT_FALSE(GameLib::isDebugStreamHeard());
  GameLib::setDebugSink(previous);
}

// The halt's message box: shown whenever a display exists, before any
// window too; never without a display, never for a halt a hook has seen,
// never in a test program unless a test asks for it.
namespace {

// A box that ends the death test with status 7, saying what it showed.
void reportBox(const char* title, const char* text) {
  std::fprintf(stderr, "box: %s | %s\n", title, text);
  std::fflush(stderr);
  std::_Exit(7);
}

// A machine with an X display on which SDL has not started; halts may show
// their box (test programs start with it off), through reportBox.
void pretendADisplay() {
  setenv("DISPLAY", ":99", 1);
  unsetenv("SDL_VIDEODRIVER");
  GameLib::Internal::setHaltMessageBox(reportBox);
  GameLib::setHaltShowsMessageBox(true);
}

} // namespace

TEST(HaltMessageBoxDeathTest, ShownWithoutAWindowWhenADisplayExists) {
  EXPECT_EXIT(
      {
        pretendADisplay();
        HALT("no window yet");
      },
      ::testing::ExitedWithCode(7), "box: Critical Error! \\| .*HaltTest.cpp:[0-9]+ : no window yet");
}

TEST(HaltMessageBoxDeathTest, NeverWithoutADisplay) {
  EXPECT_EXIT(
      {
        pretendADisplay();
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        HALT("no display");
      },
      ::testing::ExitedWithCode(3), "Critical Error!.*no display");
  EXPECT_EXIT(
      {
        pretendADisplay();
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        HALT("offscreen asked for");
      },
      ::testing::ExitedWithCode(3), "offscreen asked for");
  // SDL's video started on a driver that shows nothing, as a headless run's.
  EXPECT_EXIT(
      {
        pretendADisplay();
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
          std::_Exit(5);
        }
        unsetenv("SDL_VIDEODRIVER");
        HALT("video on the dummy driver");
      },
      ::testing::ExitedWithCode(3), "video on the dummy driver");
}

TEST(HaltMessageBoxDeathTest, NeverForAHaltAHookHasSeen) {
  EXPECT_EXIT(
      {
        pretendADisplay();
        GameLib::setHaltHook([](const std::string&) {}); // returns: the halt goes on
        HALT("seen by the hook");
      },
      ::testing::ExitedWithCode(3), "Critical Error!.*seen by the hook");
}

TEST(HaltMessageBoxDeathTest, NeverInATestProgramUnlessAsked) {
  EXPECT_EXIT(
      {
        pretendADisplay();
        GameLib::setHaltShowsMessageBox(false); // as every test program starts
        HALT("in a test");
      },
      ::testing::ExitedWithCode(3), "in a test");
  EXPECT_FALSE(GameLib::setHaltShowsMessageBox(false));
}

TEST(DebugStream, StandardErrorGetsLinesOnlyWhenAsked) {
  std::vector<std::string> lines;
  auto previous = GameLib::setDebugSink([&](const std::string& line) { lines.push_back(line); });
  ::testing::internal::CaptureStderr();
  GameLib::cout << "quiet line" << GameLib::endl;
  GameLib::setDebugToStandardError(true);
  GameLib::cout << "asked-for line" << GameLib::endl;
  GameLib::setDebugToStandardError(false);
  GameLib::cout << "quiet again" << GameLib::endl;
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "asked-for line\n");
  GameLib::setDebugSink(previous);
  EXPECT_EQ(lines, (std::vector<std::string>{"quiet line", "asked-for line", "quiet again"}));
}
