// The screens between battles of the sample game (the intermission menu,
// the stage select, the shop) drawn by the real OpenGL device on a hidden
// SDL window (offscreen driver) and compared with the pictures in
// tests/frontend/reference/ (see support/ScreenshotTest.h). The stage select
// and the shop stand over the intermission's wallpaper, as in the game; the
// shop's guide is silent here (its talk is the talk scenes' own).

#include "data/SystemData.h"
#include "data/campaign/Campaign.h"
#include "data/save/SaveFile.h"
#include "file/nml/NmlElement.h"
#include "frontend/Intermission.h"
#include "frontend/ScreenGuide.h"
#include "frontend/ShopScreen.h"
#include "frontend/StageSelect.h"
#include "sound/BGM.h"
#include "support/ScreenshotTest.h"
#include "util/text/Cp932.h"
#include "widget/Wallpaper.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using QmTest::Picture;

class SilentGuide : public ScreenGuide {
public:
  void playBlock(const char*) override {}
  bool step() override { return true; }
};

class ScreenScreenshot : public QmTest::ScreenshotTest {
protected:
  void SetUp() override {
    ScreenshotTest::SetUp();
    openWindow("screen screenshot");
    if (HasFatalFailure()) {
      return;
    }
    // The sample game's wallpaper and music table.
    QmTest::copySampleLists({"arc/picture/wallpaper/list.txt"});
    QmTest::copyGameFiles({"arc/picture/wallpaper", "bgm/bgm.txt"});
    startScreenServices();
    services.adopt<BGM>(new DummyBGM());
    services.create<CurrentSaveSlot>();
    campaign = std::make_unique<Campaign>();
    campaign->setNewGameDefaults();
    campaign->setPlayerNumber(1);
  }

  void TearDown() override {
    campaign.reset();
    ScreenshotTest::TearDown();
  }

  const Stage& stage(const char* name) { return *services.require<SystemData>().stage.get(name); }
  // The intermission's backdrop, under the screens it opens.
  void drawWallpaper() { Wallpaper::draw(*services.require<SystemData>().wallpaper.get("default")); }

  // Displayed frames of what update draws, no key down; the last one is
  // captured to the test's folder.
  Picture shoot(const std::string& name, int frames, const std::function<void()>& update) {
    return ScreenshotTest::shoot(name, frames, [&] {
      services.require<InputState>().update();
      update();
    });
  }

  void compare(const Picture& shot, const std::string& name) {
    ScreenshotTest::compare(shot, "tests/frontend/reference", name);
  }

  std::unique_ptr<Campaign> campaign;
};

TEST_F(ScreenScreenshot, TheIntermissionMenuOverTheWallpaper) {
  campaign->moneyRef() = 1250;
  campaign->stageRecords().update(stage("1-1-4"), 1, 1, 3000, false);
  Intermission menu(*campaign);
  // The fade-in takes 32 frames.
  const Picture shot = shoot("intermission", 40, [&] { menu.update(); });
  compare(shot, "intermission");
}

TEST_F(ScreenScreenshot, TheStageSelectWithMarksAndRecords) {
  campaign->stageRecords().update(stage("1-1-4"), 1, 1, 3000, true);
  campaign->stageRecords().update(stage("1-1-4"), 1, 2, 4210, false);
  campaign->stageRecords().update(stage("1-2-4"), 1, 1, 5400, false);
  StageSelect select(*campaign);
  const Picture shot = shoot("stage-select", 12, [&] {
    drawWallpaper();
    select.update(*campaign);
  });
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
  const Picture shot = shoot("shop", 12, [&] {
    drawWallpaper();
    shop.update(*campaign);
  });
  compare(shot, "shop");
}

} // namespace
