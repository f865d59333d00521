#include "internal/CaughtException.h"
#include "internal/HaltMessageBox.h"
#include "support/HaltCatcher.h"
#include "GameLib/GameLib.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// This program's narrow literals are cp932; u8 ones are UTF-8.
std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

} // namespace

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

// The kit's catch sites: an exception halts with its text, unless it is the
// one a test's halt hook threw, which goes on unchanged.
TEST(Halt, CaughtExceptionsHaltWithTheirTextAndHookFailuresPassThrough) {
  const auto caughtAt = [](auto&& body) {
    return QmTest::haltMessageOf([&] {
      try {
        body();
      } catch (...) {
        GameLib::Internal::haltOnCaughtException("site.cpp", 7, "the test's callback");
      }
    });
  };
  EXPECT_EQ(caughtAt([] { throw std::out_of_range("index 9 of 3"); }),
            "site.cpp:7 : uncaught exception in the test's callback: index 9 of 3");
  EXPECT_EQ(caughtAt([] { throw 42; }), "site.cpp:7 : uncaught exception in the test's callback: not a std::exception");
  const std::string passed = caughtAt([] { HALT("bad data"); });
  EXPECT_EQ(passed.find("uncaught"), std::string::npos) << passed;
  EXPECT_NE(passed.find(" : bad data"), std::string::npos) << passed;
  // Only that very exception passes: one thrown after it halts.
  EXPECT_NE(caughtAt([] { throw std::runtime_error("later"); }).find("uncaught exception"), std::string::npos);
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
      ::testing::ExitedWithCode(7), "box: Critical Error! \\| no window yet");
}

// The box is for the player: the advice first, no source position, no
// "(check: ...)"; standard error keeps the whole line.
TEST(HaltMessageBoxDeathTest, ShowsTheAdviceFirstAndStandardErrorEverything) {
  EXPECT_EXIT(
      {
        pretendADisplay();
        GameLib::halt("src/x.cpp", 9, "config.ini is damaged (check: c, byte 4).", "Deleting it helps.");
      },
      ::testing::ExitedWithCode(7),
      "Critical Error! src/x.cpp:9 : config.ini is damaged \\(check: c, byte 4\\). Deleting it helps.\n"
      "box: Critical Error! \\| Deleting it helps.\n\nconfig.ini is damaged.\n");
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

// Standard error reads as text in the locale's encoding (UTF-8 here); the
// sink and the hook see the game's cp932 as it was written.
TEST(HaltDeathTest, StandardErrorGetsTheNamesInTheLocalesEncoding) {
  EXPECT_EXIT(HALT("no face \"ネロ\""), ::testing::ExitedWithCode(3),
              "Critical Error! .*HaltTest.cpp:[0-9]+ : no face \"" + utf8(u8"ネロ") + "\"");
  const std::string seen = QmTest::haltMessageOf([] { HALT("no face \"ネロ\""); });
  EXPECT_NE(seen.find(" : no face \"ネロ\""), std::string::npos) << seen;
}

TEST(HaltMessageBox, TextIsWrappedUtf8WithoutTheProgramsDetails) {
  struct Case {
    const char* what;
    std::string message;
    std::string advice;
    std::string expected;
  };
  const Case cases[] = {
      {"advice first, the check and its byte left out",
       "the settings file is damaged: /home/player/.local/share/quillmarsh/config.ini, line 3, column 7: a value "
       "without a name (check: name.size() > 0, byte 41).",
       "Deleting /home/player/.local/share/quillmarsh/config.ini restores the default settings.",
       "Deleting /home/player/.local/share/quillmarsh/config.ini\n"
       "restores the default settings.\n"
       "\n"
       "the settings file is damaged:\n"
       "/home/player/.local/share/quillmarsh/config.ini, line 3, column\n"
       "7: a value without a name."},
      {"nested parentheses in the check", "bad (check: f(x) > 0) and more", "", "bad and more"},
      {"nothing but a check: shown whole", "(check: x > 0)", "", "(check: x > 0)"},
      {"cp932 names in UTF-8", "no face ネロ in arc/face/face.txt", "", utf8(u8"no face ネロ in arc/face/face.txt")},
      {"a word longer than a line is cut", "arc/" + std::string(70, 'a'), "",
       "arc/" + std::string(60, 'a') + "\n" + std::string(10, 'a')},
      {"text without blanks, wide characters counting two",
       std::string(40, 'x') + " " +
           [] {
             std::string s;
             for (int i = 0; i < 40; ++i) {
               s += "ネ";
             }
             return s;
           }(),
       "",
       std::string(40, 'x') + " " +
           [] {
             std::string s;
             for (int i = 0; i < 11; ++i) {
               s += utf8(u8"ネ");
             }
             s += "\n";
             for (int i = 0; i < 29; ++i) {
               s += utf8(u8"ネ");
             }
             return s;
           }()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GameLib::Internal::haltBoxText(c.message, c.advice), c.expected) << c.what;
  }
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

  // In the locale's encoding on standard error, as written in the sink.
  lines.clear();
  previous = GameLib::setDebugSink([&](const std::string& line) { lines.push_back(line); });
  ::testing::internal::CaptureStderr();
  GameLib::setDebugToStandardError(true);
  GameLib::cout << "no sound \"カットイン\"" << GameLib::endl;
  GameLib::setDebugToStandardError(false);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), utf8(u8"no sound \"カットイン\"\n"));
  GameLib::setDebugSink(previous);
  EXPECT_EQ(lines, std::vector<std::string>{"no sound \"カットイン\""});
}
