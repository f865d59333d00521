// The battle's head-up display on the sample game's nest (1-2-4), drawn by
// the real OpenGL device on a hidden SDL window (offscreen driver): the
// radar with the blips of the player, the nest, its crabs and the boss, the
// player's gauges, the clear time of a stage cleared before and the boss's
// HP bar; captured by the kit's screenshot and compared, with a tolerance,
// with the picture in tests/battle/reference/.
//
// When the picture is meant to change, regenerate it with
//   QM_UPDATE_REFERENCES=1 ctest --test-dir build -R BattleHudScreenshot
// and commit the new PNG file.

#include "battle/BattleTestSupport.h"
#include "render/container/ContainerImpl.h"
#include "support/HiddenGlWindow.h"
#include "support/Picture.h"

#include <filesystem>
#include <string>

using namespace BattleTest;

namespace {

namespace fs = std::filesystem;

class BattleHudScreenshot : public BattleFixture {
protected:
  void startGraphics() override { ASSERT_TRUE(mGl.open("battle hud screenshot", 800, 600)); }
  void TearDown() override {
    BattleFixture::TearDown();
    mGl.close();
  }

  QmTest::HiddenGlWindow mGl;
};

// A record of the stage at NORMAL shows the clear time; the prologue is
// skipped in the first frame, then the player walks north-east holding fire
// while the nest sends out its first crabs.
TEST_F(BattleHudScreenshot, TheNestWithItsBossBarAndClearTime) {
  const Stage& nest = stage("1-2-4");
  campaign->stageRecords().update(nest, 1, 1, 60u * 60u * 3u, false);
  Battle& battle = makeBattle(nest);
  ASSERT_TRUE(battle.clearedBefore());
  SceneRenderer& renderer = Services::require<SceneRenderer>();
  InputState& input = Services::require<InputState>();
  constexpr int frames = 200;
  int frame = 0;
  const fs::path file = fs::current_path() / "battle-hud.bmp";
  const QmTest::Picture shot = mGl.shoot(file, frames, [&] {
    if (frame == 0) {
      GameLib::Input::Testing::setKeysDown({keySkip});
    } else if (frame < 60) {
      GameLib::Input::Testing::setKeysDown({keyFire, keyUp, keyRight});
    } else {
      GameLib::Input::Testing::setKeysDown({keyFire});
    }
    renderer.beginFrame();
    input.update();
    lastResult = battle.update(*campaign);
    renderer.flushQueues();
    renderer.endFrame();
    ++FrameCounter;
    ++frame;
  });
  EXPECT_EQ(lastResult, 0);
  EXPECT_FALSE(battle.hasPhase());
  EXPECT_EQ(battle.bosses().size(), 1u);
  EXPECT_EQ(battle.frameCount(), frames - 1);
  ASSERT_EQ(shot.width, 800) << "no screenshot";
  QmTest::compareWithReference(shot, fs::path(QM_SOURCE_DIR) / "tests" / "battle" / "reference" / "battle-hud.png",
                               fs::current_path());
}

} // namespace
