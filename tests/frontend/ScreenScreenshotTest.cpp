// The screens between battles of the sample game (the intermission menu,
// the stage select, the shop) drawn by the real OpenGL device on a hidden
// SDL window (offscreen driver), captured by the kit's screenshot and
// compared, with a tolerance, with the pictures in tests/frontend/reference/.
// The stage select and the shop stand over the intermission's wallpaper, as
// in the game; the shop's guide is silent here (its talk is the talk
// scenes' own).
//
// When the pictures are meant to change, regenerate them with
//   QM_UPDATE_REFERENCES=1 ctest --test-dir build -R ScreenScreenshot
// and commit the new PNG files.

#include "support/SystemDataServices.h"
#include "util/text/Cp932.h"

#include "data/SystemData.h"
#include "data/campaign/Campaign.h"
#include "data/save/SaveFile.h"
#include "file/nml/NmlElement.h"
#include "frontend/Intermission.h"
#include "frontend/ScreenGuide.h"
#include "frontend/ShopScreen.h"
#include "frontend/StageSelect.h"
#include "frontend/widget/SystemPictures.h"
#include "frontend/widget/Wallpaper.h"
#include "input/InputState.h"
#include "render/SceneRenderer.h"
#include "render/resource/ResourceManager.h"
#include "sound/BGM.h"
#include "support/GameServicesTest.h"
#include "support/HiddenGlWindow.h"
#include "support/Picture.h"
#include "support/SampleData.h"
#include "util/math/RandomUtil.h"

#include "GameLib/Input/Testing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int width = 800;
constexpr int height = 600;

using QmTest::Picture;

class SilentGuide : public ScreenGuide {
public:
  void playBlock(const char*) override {}
  bool step() override { return true; }
};

class ScreenScreenshot : public QmTest::GameServicesTest {
protected:
  void SetUp() override {
    GameServicesTest::SetUp();
    ASSERT_TRUE(gl_.open("screen screenshot", width, height));

    // The sample game's pictures, wallpaper, lists and music table.
    QmTest::copySystemPictures();
    QmTest::copySampleLists();
    QmTest::copySampleLists({"arc/picture/wallpaper/list.txt"});
    QmTest::copyGameFiles({"arc/picture/wallpaper", "bgm/bgm.txt"});
    GameLib::Input::Testing::resetDevices();
    GameLib::Input::Testing::setKeysDown({});
    services.create<InputState>().update();
    services.create<ResourceManager>();
    services.create<SceneRenderer>(width, height);
    services.create<SystemPictures>();
    QmTest::startSystemData(services);
    services.create<GameRandom>(1u);
    services.adopt<BGM>(new DummyBGM());
    // A texture still loading is not drawn.
    const ContainerImpl& frame = *services.require<SystemPictures>().frameParameter().container().get();
    for (int i = 0; i < frame.textures().count(); ++i) {
      frame.textures().at(i)->wait();
    }
    SaveFile::setCurrentSlot(-1);
    campaign = std::make_unique<Campaign>();
    campaign->setNewGameDefaults();
    campaign->setPlayerNumber(1);
  }

  void TearDown() override {
    campaign.reset();
    services.destroyAll();
    GameLib::Input::Testing::resetDevices();
    gl_.close();
    GameServicesTest::TearDown();
  }

  const Stage& stage(const char* name) { return *services.require<SystemData>().stage.get(name); }
  // The intermission's backdrop, under the screens it opens.
  void drawWallpaper() { Wallpaper::draw(*services.require<SystemData>().wallpaper.get("default")); }

  // Displayed frames of what update draws, no key down; the last one is
  // captured to the test's folder.
  template <class F>
  Picture shoot(int frames, F&& update, const std::string& name) {
    SceneRenderer& renderer = services.require<SceneRenderer>();
    return gl_.shoot(fs::current_path() / (name + ".bmp"), frames, [&] {
      services.require<InputState>().update();
      renderer.beginFrame();
      update();
      renderer.flushQueues();
      renderer.endFrame();
    });
  }

  void compare(const Picture& shot, const std::string& name) {
    ASSERT_EQ(shot.width, width) << name << ": no screenshot";
    QmTest::compareWithReference(shot, fs::path(QM_SOURCE_DIR) / "tests" / "frontend" / "reference" / (name + ".png"),
                                 fs::current_path());
  }

  std::unique_ptr<Campaign> campaign;
  QmTest::HiddenGlWindow gl_;
};

TEST_F(ScreenScreenshot, TheIntermissionMenuOverTheWallpaper) {
  campaign->moneyRef() = 1250;
  campaign->stageRecords().update(stage("1-1-4"), 1, 1, 3000, false);
  Intermission menu(*campaign);
  // The fade-in takes 32 frames.
  const Picture shot = shoot(
      40, [&] { menu.update(); }, "intermission");
  compare(shot, "intermission");
}

TEST_F(ScreenScreenshot, TheStageSelectWithMarksAndRecords) {
  campaign->stageRecords().update(stage("1-1-4"), 1, 1, 3000, true);
  campaign->stageRecords().update(stage("1-1-4"), 1, 2, 4210, false);
  campaign->stageRecords().update(stage("1-2-4"), 1, 1, 5400, false);
  StageSelect select(*campaign);
  const Picture shot = shoot(
      12,
      [&] {
        drawWallpaper();
        select.update(*campaign);
      },
      "stage-select");
  compare(shot, "stage-select");
}

TEST_F(ScreenScreenshot, TheShopWithItsLines) {
  campaign->moneyRef() = 300;
  NmlElement root;
  const std::string shopText = std::string("shop{article{name ") + "高速モルタL1"_sj + ";} article{name " +
                               "鉄壁モルタL1"_sj + ";onSale 0;} article{name " + "工具箱"_sj + ";} article{name " +
                               "沼の甲羅"_sj + ";}}";
  ASSERT_TRUE(root.parseText(shopText.c_str()));
  ShopList list;
  list.read(*root.child("shop"), "arc/data/script/shop.txt");
  ShopScreen shop(list, *campaign, campaign->flags(), std::make_unique<SilentGuide>());
  const Picture shot = shoot(
      12,
      [&] {
        drawWallpaper();
        shop.update(*campaign);
      },
      "shop");
  compare(shot, "shop");
}

} // namespace
