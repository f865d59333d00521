// The real game run headless three times on the sample game, each from the
// same seed: a pad plugged in (an SDL virtual controller, attached by this
// test program) presses decide during the title's demo; the keyboard
// presses decide at the same frame; nothing is pressed. The pad's run shows
// what the keyboard's shows, and not what the untouched run shows.

#include "app/AppTestSupport.h"

#include "app/CommandLine.h"

#include "GameLib/Input/VirtualPad.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using GameLib::Input::Testing::VirtualPad;

// Decide goes down at this frame, for three frames: the demo's end. The
// shot comes while the creature stream crosses the demo.
constexpr int decideFrame = 30;
constexpr int shotFrame = 90;

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> bgr;
};

// The kit's 24-bit BMP: pixel offset at byte 10, width at 18, height at 22
// (positive: bottom row first), rows padded to 4 bytes.
Picture readBmp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Picture picture;
  if (bytes.size() < 54) {
    return picture;
  }
  auto le32 = [&](std::size_t at) {
    return static_cast<int>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8 |
                            static_cast<unsigned char>(bytes[at + 2]) << 16 |
                            static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 3])) << 24);
  };
  const int offset = le32(10);
  picture.width = le32(18);
  picture.height = le32(22);
  const std::size_t row = (static_cast<std::size_t>(picture.width) * 3 + 3) / 4 * 4;
  if (picture.width <= 0 || picture.height <= 0 ||
      bytes.size() < static_cast<std::size_t>(offset) + row * static_cast<std::size_t>(picture.height)) {
    return Picture();
  }
  for (int y = 0; y < picture.height; ++y) {
    const char* start = bytes.data() + offset + row * static_cast<std::size_t>(y);
    picture.bgr.insert(picture.bgr.end(), start, start + picture.width * 3);
  }
  return picture;
}

// The share of pixels whose channels differ by more than 24 (of 255).
double differingShare(const Picture& a, const Picture& b) {
  if (a.bgr.size() != b.bgr.size() || a.bgr.empty()) {
    return 1.0;
  }
  int wrong = 0;
  for (std::size_t i = 0; i + 2 < a.bgr.size(); i += 3) {
    for (std::size_t c = 0; c < 3; ++c) {
      if (std::abs(int(a.bgr[i + c]) - int(b.bgr[i + c])) > 24) {
        ++wrong;
        break;
      }
    }
  }
  return static_cast<double>(wrong) / static_cast<double>(a.bgr.size() / 3);
}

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
    return readBmp(shot);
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
  EXPECT_LE(differingShare(pad, keys), 0.005) << "the shots are in " << folder.path();
  EXPECT_GE(differingShare(pad, untouched), 0.02) << "the shots are in " << folder.path();
}

} // namespace
