// The shop and development screens opened by their script commands, with
// the talk guides of the sample game.
#include "frontend/ScreenTestSupport.h"

#include "frontend/ScriptScreens.h"
#include "script/ScriptRunner.h"
#include "script/talk/FaceManager.h"
#include "util/text/Cp932.h"
#include "widget/FrontEnd.h"

namespace {

using namespace ScreenTest;

class ScriptScreensTest : public ScreenFixture {
protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    QmTest::copyGameFiles({"arc/data/script", "arc/face"});
    services.create<FaceManager>();
    services.create<FrontEnd>(); // the talk's balloons
    registerFrontEndScriptCommands();
  }
  void TearDown() override {
    services.destroy<FrontEnd>();
    services.destroy<FaceManager>();
    ScreenFixture::TearDown();
  }
  // Frames of the runner until it is over; false when it still runs after n.
  bool runUntilOver(ScriptRunner& runner, int n, int key = 0) {
    for (int i = 0; i < n; ++i) {
      if (key != 0 && i % 2 == 1) {
        press({key});
      } else {
        release();
      }
      if (runner.update(campaign())) {
        return true;
      }
    }
    return false;
  }
};

TEST_F(ScriptScreensTest, TheShopScriptOpensTheShopUntilThePlayerLeaves) {
  ScriptRunner runner("arc/data/script/shop.txt");
  // Held open while nothing is pressed.
  EXPECT_FALSE(runUntilOver(runner, 60));
  // Cancel leaves the shop (past its guide's talk), and the script ends.
  EXPECT_TRUE(runUntilOver(runner, 2000, keyCancel));
}

TEST_F(ScriptScreensTest, TheDevelopScriptOpensTheDevelopmentScreenUntilThePlayerLeaves) {
  ScriptRunner runner("arc/data/script/make.txt");
  EXPECT_FALSE(runUntilOver(runner, 60));
  // The guide's first line waits to be read: cancel does not leave yet.
  EXPECT_FALSE(runUntilOver(runner, 60, keyCancel));
  // Decide reads it; then cancel leaves.
  EXPECT_FALSE(runUntilOver(runner, 2, keyDecide));
  EXPECT_TRUE(runUntilOver(runner, 2000, keyCancel));
}

} // namespace
