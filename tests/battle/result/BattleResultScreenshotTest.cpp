// The battle result window of the sample game over its wallpaper, drawn by
// the real OpenGL device on a hidden SDL window (offscreen driver),
// captured by the kit's screenshot and compared, with a tolerance, with the
// picture in tests/battle/reference/.
//
// When the picture is meant to change, regenerate it with
//   QM_UPDATE_REFERENCES=1 ctest --test-dir build -R BattleResultScreenshot
// and commit the new PNG file.

#include "battle/result/BattleResult.h"
#include "support/SystemDataServices.h"
#include "util/text/Cp932.h"

#include "data/SystemData.h"
#include "data/campaign/Campaign.h"
#include "data/record/BattleSpoils.h"
#include "frontend/widget/SystemPictures.h"
#include "input/InputState.h"
#include "render/SceneRenderer.h"
#include "render/resource/ResourceManager.h"
#include "support/GameServicesTest.h"
#include "support/HiddenGlWindow.h"
#include "support/Picture.h"
#include "support/SampleData.h"
#include "util/math/RandomUtil.h"

#include "GameLib/Input/Testing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int width = 800;
constexpr int height = 600;

using QmTest::Picture;

class BattleResultScreenshot : public QmTest::GameServicesTest {
protected:
  void SetUp() override {
    GameServicesTest::SetUp();
    ASSERT_TRUE(mGl.open("result screenshot", width, height));

    // The sample game's system pictures, lists and wallpaper.
    QmTest::copySystemPictures();
    QmTest::copySampleLists();
    QmTest::copySampleLists({"arc/picture/wallpaper/list.txt", "arc/picture/wallpaper/default.txt"});
    GameLib::Input::Testing::resetDevices();
    GameLib::Input::Testing::setKeysDown({});
    services.create<InputState>().update();
    services.create<ResourceManager>();
    services.create<SceneRenderer>(width, height);
    services.create<SystemPictures>();
    QmTest::startSystemData(services);
    services.create<GameRandom>(1u);
    // A texture still loading is not drawn.
    const ContainerImpl& frame = *services.require<SystemPictures>().frameParameter().container().get();
    for (int i = 0; i < frame.textures().count(); ++i) {
      frame.textures().at(i)->wait();
    }
  }

  void TearDown() override {
    services.destroyAll();
    GameLib::Input::Testing::resetDevices();
    mGl.close();
    GameServicesTest::TearDown();
  }

  // Displayed frames of window updates (each draws the wallpaper and the
  // window); the last one is captured to the test's folder.
  Picture shoot(BattleResult& window, int frames, const std::string& name) {
    SceneRenderer& renderer = services.require<SceneRenderer>();
    return mGl.shoot(fs::current_path() / (name + ".bmp"), frames, [&] {
      renderer.beginFrame();
      window.update();
      renderer.flushQueues();
      renderer.endFrame();
    });
  }

  void compare(const Picture& shot, const std::string& name) {
    ASSERT_EQ(shot.width, width) << name << ": no screenshot";
    QmTest::compareWithReference(shot, fs::path(QM_SOURCE_DIR) / "tests" / "battle" / "reference" / (name + ".png"),
                                 fs::current_path());
  }

  QmTest::HiddenGlWindow mGl;
};

TEST_F(BattleResultScreenshot, ANewRecordWithShieldsAndArticles) {
  Campaign campaign;
  campaign.setNewGameDefaults();
  const Database<Article>& articles = services.require<SystemData>().article;
  BattleSpoils spoils;
  spoils.money = 180;
  spoils.levelPoints[0] = 2;
  spoils.addArticle(*articles.get("沼の甲羅"_sj));
  spoils.addArticle(*articles.get("葦の繊維"_sj));
  spoils.addArticle(*articles.get("モルタリーL1"_sj));
  BattleResult window(campaign, spoils, 5432, true);
  // Past the opening: the whole window is drawn.
  const Picture shot = shoot(window, Window::openingFrames + 1, "battle-result");
  compare(shot, "battle-result");
}

} // namespace
