// The real game run headless three times on the sample game, each from the
// same seed: a pad plugged in (an SDL virtual controller, attached by this
// test program) presses decide during the title's demo; the keyboard
// presses decide at the same frame; nothing is pressed. The pad's run shows
// what the keyboard's shows, and not what the untouched run shows.

#include "app/AppTestSupport.h"

#include "app/CommandLine.h"
#include "support/Picture.h"

#include "GameLib/Input/VirtualPad.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using GameLib::Input::Testing::VirtualPad;
using QmTest::Picture;

// Decide goes down at this frame, for three frames: the demo's end. The
// shot comes while the creature stream crosses the demo.
constexpr int decideFrame = 30;
constexpr int shotFrame = 90;

class PadOnTheTitleRun : public ::testing::Test {
protected:
  void SetUp() override {
    GameLib::Input::Testing::resetDevices();
    fs::copy(QM_GAME_DIR, "game", fs::copy_options::recursive);
  }
  void TearDown() override { GameLib::Input::Testing::resetDevices(); }

  // The game on the copy of the sample game, with its shot of shotFrame.
  Picture runGame(const std::string& shot, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> words = {"quillmarsh", "--data",
                                      "game",       "--headless",
                                      "--seed",     "7",
                                      "--frames",   std::to_string(shotFrame + 1),
                                      "--shot",     std::to_string(shotFrame) + ":" + shot};
    words.insert(words.end(), extra.begin(), extra.end());
    std::vector<const char*> argv;
    for (const std::string& w : words) {
      argv.push_back(w.c_str());
    }
    EXPECT_EQ(CommandLine::main(static_cast<int>(argv.size()), argv.data(), "game"), 0) << shot;
    return QmTest::readPicture(shot);
  }

  QmTest::FreshFolder folder;
};

TEST_F(PadOnTheTitleRun, APadsDecideOnTheTitleDoesWhatTheKeyboardsDoes) {
  Picture pad;
  {
    // Player one's decide is joystick button 1: a controller's B.
    VirtualPad controller = VirtualPad::attach(VirtualPad::Layout::GAME_CONTROLLER, "Title Test Pad");
    controller.setEachFrame([](VirtualPad& p) {
      const int frame = static_cast<int>(GameLib::Framework::frameNumber());
      p.setButton(SDL_CONTROLLER_BUTTON_B, frame >= decideFrame && frame < decideFrame + 3);
      p.setAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
      p.setAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
    });
    pad = runGame("pad.bmp");
  }
  QmTest::writeText("keys.txt", std::to_string(decideFrame) + " z\n" + std::to_string(decideFrame + 3) + "\n");
  const Picture keys = runGame("keys.bmp", {"--input", "keys.txt"});
  const Picture untouched = runGame("untouched.bmp");

  ASSERT_EQ(pad.width, 800);
  ASSERT_EQ(keys.width, 800);
  ASSERT_EQ(untouched.width, 800);
  EXPECT_TRUE(QmTest::looksLike(pad, keys)) << "the shots are in " << folder.path();
  // The untouched run still shows the demo: most of the screen differs.
  EXPECT_GE(QmTest::differingPixels(pad, untouched), 800 * 600 / 50) << "the shots are in " << folder.path();
}

} // namespace
