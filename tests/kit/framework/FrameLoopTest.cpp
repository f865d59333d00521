// The frame loop through GameLib::run, headless: callback order, the three
// ways a run ends, settings, and start-up failures.

#include "kit/framework/RunTestSupport.h"
#include "support/HaltCatcher.h"
#include "GameLib/Framework.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

using GameLib::Framework;
using namespace FrameworkTest;

TEST(FrameLoop, RunsSixtyFramesHeadlessAfterOneConfigure) {
  std::vector<unsigned> frameNumbers;
  std::vector<bool> endSeen;
  bool sawContext = false;
  // The first callback is the configure step, the second runs once a frame. They write to locals
  // by reference, which works because run() returns only after the last update.
  install({[] {
             Framework::setWidth(320);
             Framework::setHeight(240);
             Framework::setFrameRate(60);
           },
           [&](int) {
             frameNumbers.push_back(Framework::frameNumber());
             endSeen.push_back(Framework::isEndRequested());
             // Game code draws from its update, so a GL context must be current there even without
             // a window on screen.
             sawContext = SDL_GL_GetCurrentContext() != nullptr;
             EXPECT_TRUE(Framework::isHeadless());
             EXPECT_EQ(Framework::width(), 320);
             EXPECT_EQ(Framework::height(), 240);
             // Unpaced runs report the nominal rate, whatever the machine.
             EXPECT_EQ(Framework::frameRate(), 60);
           }});
  EXPECT_EQ(GameLib::run(headlessOptions(60)), 0);

  EXPECT_EQ(log().configureCalls, 1);
  // Separate from the call count: one configure that came after the first update would still count
  // as one.
  EXPECT_EQ(log().updatesBeforeConfigure, 0);
  ASSERT_EQ(log().updateCalls, 60);
  EXPECT_TRUE(sawContext);
  // Frame numbers start at 0, so a limit of 60 ends with frame 59.
  for (unsigned i = 0; i < 60; ++i) {
    EXPECT_EQ(frameNumbers[i], i);
    // The frame limit asks for the end in the last frame, so the game sees it.
    EXPECT_EQ(endSeen[i], i == 59) << "frame " << i;
  }
}

// A request made by the game lets the running update finish and allows no further one. Updates 0
// to 10 make 11 calls.
TEST(FrameLoop, EndRequestedByTheGameStopsAfterThatFrame) {
  install({{}, [](int update) {
             if (update == 10) {
               Framework::requestEnd();
               EXPECT_TRUE(Framework::isEndRequested());
             }
           }});
  EXPECT_EQ(GameLib::run(headlessOptions()), 0);
  EXPECT_EQ(log().updateCalls, 11);
}

// Unlike requestEnd(), a close from outside arrives between updates. Pushed in update 5, it is
// picked up before update 6, which sees the end flag and can still react, for example by saving.
// Updates 0 to 6 make 7 calls.
TEST(FrameLoop, WindowCloseGivesExactlyOneMoreUpdate) {
  // Both ways the window asks to close: the application quit and the
  // window's own close event.
  for (bool windowEvent : {false, true}) {
    SCOPED_TRACE(windowEvent ? "window close event" : "quit event");
    std::vector<bool> endSeen;
    // Installing again also starts the log over, as both passes expect the same count of 7.
    install({{}, [&](int update) {
               endSeen.push_back(Framework::isEndRequested());
               if (update == 5) {
                 SDL_Event event{};
                 if (windowEvent) {
                   event.type = SDL_WINDOWEVENT;
                   event.window.event = SDL_WINDOWEVENT_CLOSE;
                   // SDL events name their window by ID, so the close has to carry the ID of the
                   // window this run opened.
                   event.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
                 } else {
                   event.type = SDL_QUIT;
                 }
                 SDL_PushEvent(&event);
               }
               ASSERT_LT(update, 50) << "the close was not noticed";
             }});
    EXPECT_EQ(GameLib::run(headlessOptions()), 0);
    ASSERT_EQ(log().updateCalls, 7);
    // The event is only queued during update 5, so the flag must still be clear there.
    EXPECT_FALSE(endSeen[5]);
    EXPECT_TRUE(endSeen[6]);
  }
}

TEST(FrameLoop, SettersAreIgnoredOnceTheWindowIsOpen) {
  install({[] {
             Framework::setWidth(400);
             Framework::setHeight(300);
           },
           [](int) {
             // Too late by now: the values from configure must stay, both in the getters and in
             // the real window.
             Framework::setWidth(1234);
             Framework::setHeight(999);
             EXPECT_EQ(Framework::width(), 400);
             EXPECT_EQ(Framework::height(), 300);
             int w = 0, h = 0;
             // Asks SDL rather than the kit, so that a setter changing the window but not the
             // stored size would be caught too.
             SDL_GL_GetDrawableSize(SDL_GL_GetCurrentWindow(), &w, &h);
             EXPECT_EQ(w, 400);
             EXPECT_EQ(h, 300);
           }});
  EXPECT_EQ(GameLib::run(headlessOptions(3)), 0);
  EXPECT_EQ(log().updateCalls, 3);
}

TEST(FrameLoop, WindowGetsTitleFromCp932AndMultisamplingWhenAntiAliased) {
  std::string title;
  // Starts at a value no query gives, so an attribute that was never read cannot pass.
  int samples = -1;
  install({[] {
             Framework::setTitle("ネロ ver1.02"); // cp932 bytes in this program
             Framework::enableAntiAlias(true);
           },
           [&](int) {
             // Title and sample count are read inside the update, while the window and its context
             // exist.
             title = SDL_GetWindowTitle(SDL_GL_GetCurrentWindow());
             SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples);
           }});
  EXPECT_EQ(GameLib::run(headlessOptions(1)), 0);
  // SDL keeps titles in UTF-8, so the cp932 bytes must have been converted. The cast is there
  // because a u8 literal may have its own character type.
  EXPECT_EQ(title, reinterpret_cast<const char*>(u8"ネロ ver1.02"));
  EXPECT_EQ(samples, 4);
}

TEST(FrameLoop, RunReturnsToTheCallersFolder) {
  auto before = std::filesystem::current_path();
  std::filesystem::create_directories(testHome() + "/elsewhere");
  std::filesystem::path inside;
  install({{}, [&](int) { inside = std::filesystem::current_path(); }});
  GameLib::RunOptions options = headlessOptions(1);
  options.gameDirectory = testHome() + "/elsewhere";
  EXPECT_EQ(GameLib::run(options), 0);
  // The working directory comes back with symbolic links resolved, so the expected path is made
  // canonical before comparing.
  EXPECT_EQ(inside, std::filesystem::canonical(testHome() + "/elsewhere"));
  EXPECT_EQ(std::filesystem::current_path(), before);
}

TEST(FrameLoop, BadSettingsHaltNamingTheSetter) {
  struct Case {
    void (*call)();
    const char* expected;
  };
  // The values sit just outside what is allowed, or plainly below it. With 2 archives the valid
  // indexes are 0 and 1, so index 2 is the first one refused.
  const Case cases[] = {
      {[] { Framework::setFrameRate(0); }, "Framework::setFrameRate"},
      {[] { Framework::setWidth(-5); }, "Framework::setWidth"},
      {[] {
         Framework::setArchiveNumber(2);
         Framework::setArchiveName(2, "x.dat");
       },
       "index 2 is outside the archive number 2"},
      {[] { Framework::setExtraThreadNumber(-1); }, "Framework::setExtraThreadNumber"},
  };
  for (const Case& c : cases) {
    // Only a part of the message is compared, so its wording can change as long as the setter or
    // the index is still named.
    EXPECT_NE(QmTest::haltMessageOf(c.call).find(c.expected), std::string::npos) << c.expected;
  }
}

TEST(FrameLoop, StartFailuresGiveStatusTwoBeforeConfigure) {
  // Installed once for both runs, so the zero counts at the end show that neither failure got as
  // far as configure.
  install({{}, {}});
  GameLib::RunOptions missingFolder = headlessOptions(1);
  missingFolder.gameDirectory = testHome() + "/no-such-folder";
  testing::internal::CaptureStderr();
  EXPECT_EQ(GameLib::run(missingFolder), 2);
  std::string message = testing::internal::GetCapturedStderr();
  EXPECT_NE(message.find("no-such-folder is not a folder"), std::string::npos) << message;

  // Without --headless, a driver that draws nowhere is no display.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  GameLib::RunOptions windowed = headlessOptions(1);
  // Only this flag differs from a normal test run; the offscreen driver would otherwise be
  // acceptable.
  windowed.headless = false;
  testing::internal::CaptureStderr();
  EXPECT_EQ(GameLib::run(windowed), 2);
  message = testing::internal::GetCapturedStderr();
  EXPECT_NE(message.find("run with --headless"), std::string::npos) << message;
  // One newline means one line of output: the player gets the reason and no trail of follow-up
  // errors.
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;

  EXPECT_EQ(log().configureCalls, 0);
  EXPECT_EQ(log().updateCalls, 0);
}
