// The battle result window of the sample game over its wallpaper, drawn by
// the real OpenGL device on a hidden SDL window (offscreen driver) and
// compared with the picture in tests/battle/reference/ (see
// support/ScreenshotTest.h).

#include "battle/result/BattleResult.h"
#include "data/SystemData.h"
#include "data/campaign/Campaign.h"
#include "data/record/BattleSpoils.h"
#include "support/ScreenshotTest.h"
#include "util/text/Cp932.h"
#include "widget/Window.h"

#include <gtest/gtest.h>

namespace {

using QmTest::Picture;

class BattleResultScreenshot : public QmTest::ScreenshotTest {
protected:
  void SetUp() override {
    ScreenshotTest::SetUp();
    openWindow("result screenshot");
    if (HasFatalFailure()) {
      return;
    }
    // The wallpaper the window is drawn over.
    QmTest::copySampleLists({"arc/picture/wallpaper/list.txt", "arc/picture/wallpaper/default.txt"});
    startScreenServices();
  }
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
  const Picture shot = shoot("battle-result", Window::openingFrames + 1, [&] { window.update(); });
  compare(shot, "tests/battle/reference", "battle-result");
}

} // namespace
