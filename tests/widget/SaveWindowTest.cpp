#include "support/PlayedSounds.h"
#include "support/SystemDataServices.h"
#include "util/text/Cp932.h"
#include "widget/WidgetTestSupport.h"

#include "data/DataTestSupport.h"
#include "data/SystemData.h"
#include "data/campaign/Campaign.h"
#include "data/record/Achievements.h"
#include "data/save/SaveFile.h"
#include "support/SampleData.h"
#include "util/math/RandomUtil.h"
#include "widget/AchievementNoticeWindow.h"
#include "widget/SaveWindows.h"

#include <filesystem>

namespace {

using namespace WidgetTest;

// Windows over a campaign: the sample game's lists and the definition lists.
class CampaignWindowTest : public WidgetFixture {
protected:
  void SetUp() override {
    WidgetFixture::SetUp();
    QmTest::copySampleLists();
    QmTest::startSystemData(services);
    services.create<GameRandom>(1u);
    services.create<CurrentSaveSlot>();
    mCampaign = std::make_unique<Campaign>();
    mCampaign->setNewGameDefaults();
  }
  void TearDown() override {
    mCampaign.reset();
    services.destroy<GameRandom>();
    services.destroy<SystemData>();
    WidgetFixture::TearDown();
  }

  // A press of one key on released buttons: two frames of f.
  template <class F>
  int tap(int key, F&& f) {
    release();
    f();
    press({key});
    return f();
  }
  // Frames without input until a window (or the question) just opened
  // takes input.
  template <class F>
  void opening(F&& f) {
    release();
    for (int i = 0; i < Window::openingFrames - 1; ++i) {
      f();
    }
  }
  static std::string slotBytes(int slot) { return QmTest::readDiskFile(SaveFile::path(slot).c_str()); }
  // The system sounds played since the last call.
  static QmTest::SoundNames sounds() { return QmTest::takeSystemSounds(); }

  Campaign& campaign() { return *mCampaign; }

  // Made once the lists are there.
  std::unique_ptr<Campaign> mCampaign;
};

TEST_F(CampaignWindowTest, TheLoadWindowClosesOnlyOnAValidSave) {
  ASSERT_TRUE(SaveMenu::saveSelected(2, campaign()));
  QmTest::writeDiskFile(SaveFile::path(3).c_str(), std::string("damaged{;"));
  SaveFile::setCurrentSlot(-1);

  Window window;
  SaveMenu::initSlotWindow(window);
  ASSERT_EQ(window.itemCount(), SaveFile::slotCount);
  EXPECT_EQ(window.left(0.f), -320.f);
  EXPECT_EQ(window.top(0.f), 240.f);
  EXPECT_EQ(window.selectedId(), 2); // the newest save
  const auto line = [&](int slot) { return static_cast<const Widget::Text&>(*window.item(slot).widget).text(); };
  EXPECT_EQ(line(3), "3   無効なファイル"_sj);
  EXPECT_EQ(line(4), "4   ------");
  EXPECT_EQ(line(2).substr(0, 4), "2   ");

  const auto update = [&] { return SaveMenu::updateLoadWindow(window); };
  opening(update);
  tap(keyDown, update);
  ASSERT_EQ(window.selectedId(), 3);
  EXPECT_EQ(tap(keyDecide, update), 0); // damaged: the window stays
  tap(keyDown, update);
  EXPECT_EQ(tap(keyDecide, update), 0); // empty: the window stays
  tap(keyUp, update);
  tap(keyUp, update);
  EXPECT_EQ(tap(keyDecide, update), 1);
  Campaign loaded;
  bool success = false;
  SaveMenu::loadSelected(window, loaded, &success);
  EXPECT_TRUE(success);
  EXPECT_EQ(SaveFile::currentSlot(), 2);

  QmTest::forgetSystemSounds();
  EXPECT_EQ(tap(keyCancel, update), 2);
  EXPECT_EQ(sounds(), QmTest::SoundNames{"cursorCancel"});
}

TEST_F(CampaignWindowTest, DecidingOnASlotSavesAtOnceOverAFileToo) {
  ASSERT_TRUE(SaveMenu::saveSelected(1, campaign()));
  const std::string old = slotBytes(1);
  campaign().moneyRef() = 777;

  Window window;
  SaveMenu::initSlotWindow(window);
  ASSERT_EQ(window.selectedId(), 1);
  const auto update = [&] { return SaveMenu::updateSaveWindow(window, campaign()); };
  opening(update);
  QmTest::forgetSystemSounds();
  EXPECT_EQ(tap(keyDecide, update), 0);
  EXPECT_EQ(sounds(), QmTest::SoundNames{"saved"});
  EXPECT_NE(slotBytes(1), old);
  Campaign reread;
  ASSERT_TRUE(SaveMenu::loadSelected(1, reread));
  EXPECT_EQ(reread.money(), 777);
  // No question opens over the list: the next frame shows its lines only.
  forgetDrawn();
  release();
  update();
  EXPECT_EQ(texts().size(), static_cast<size_t>(SaveFile::slotCount));

  // A free slot: written at once, and its line shows the save in place.
  tap(keyDown, update);
  QmTest::forgetSystemSounds();
  tap(keyDecide, update);
  EXPECT_EQ(sounds(), QmTest::SoundNames{"saved"});
  EXPECT_TRUE(SaveFile::exists(2));
  EXPECT_EQ(SaveFile::currentSlot(), 2);
  EXPECT_EQ(window.selectedId(), 2);
  EXPECT_NE(static_cast<const Widget::Text&>(*window.item(2).widget).text(), "2   ------");
  EXPECT_GE(window.openCounter(), Window::openingFrames); // refilled, not reopened

  EXPECT_EQ(tap(keyCancel, update), 1);
}

TEST_F(CampaignWindowTest, AFailedSavePlaysCancelAndKeepsTheOldFile) {
  ASSERT_TRUE(SaveMenu::saveSelected(4, campaign()));
  const std::string old = slotBytes(4);
  campaign().appendLog("閉じ}る"_sj);                             // would not read back: refused
  std::filesystem::create_directories(SaveFile::path(5).c_str()); // a folder where slot 5 would go

  Window window;
  SaveMenu::initSlotWindow(window);
  const auto update = [&] { return SaveMenu::updateSaveWindow(window, campaign()); };
  opening(update);
  QmTest::forgetSystemSounds();
  tap(keyDecide, update);
  EXPECT_EQ(sounds(), QmTest::SoundNames{"cursorCancel"});
  EXPECT_EQ(slotBytes(4), old);

  // A folder in the slot's place shows as a damaged file; saving over it fails.
  campaign().clearLog();
  tap(keyDown, update);
  ASSERT_EQ(window.selectedId(), 5);
  EXPECT_EQ(static_cast<const Widget::Text&>(*window.item(5).widget).text(), "5   無効なファイル"_sj);
  QmTest::forgetSystemSounds();
  tap(keyDecide, update);
  EXPECT_EQ(sounds(), QmTest::SoundNames{"cursorCancel"});
  EXPECT_EQ(window.selectedId(), 5); // the cursor stays on the chosen slot
  EXPECT_EQ(SaveFile::currentSlot(), 4);
}

TEST_F(CampaignWindowTest, ANoticeOpensWaitsItsEightFramesAndClosesOnDecide) {
  Database<Achievement>& list = services.require<SystemData>().achievement;
  ASSERT_GE(list.count(), 2);
  Achievements& achievements = campaign().achievements();
  achievements.record(list.at(0));
  achievements.record(list.at(1));
  achievements.record(list.at(0)); // once only
  ASSERT_EQ(achievements.notices().size(), 2u);

  AchievementNoticeWindow notices;
  // Decide on every second frame of the first eight: none closes it.
  for (int frame = 1; frame <= 8; ++frame) {
    press(frame % 2 == 0 ? std::initializer_list<int>{keyDecide} : std::initializer_list<int>{});
    EXPECT_EQ(notices.update(achievements), 0) << frame;
    if (frame == 1) {
      EXPECT_TRUE(QmTest::takeSound("実績解除"_sj));
    }
  }
  EXPECT_EQ(achievements.notices().size(), 2u);
  forgetDrawn();
  release();
  notices.update(achievements);
  EXPECT_EQ(texts(), (std::vector<std::string>{"実績解除！"_sj, list.at(0).name, list.at(0).help}));
  press({keyDecide});
  notices.update(achievements);
  EXPECT_EQ(achievements.notices().size(), 1u);

  // The next notice opens anew and waits as long.
  release();
  notices.update(achievements);
  EXPECT_EQ(notices.window().openCounter(), 1);
  for (int frame = 2; frame <= 7; ++frame) {
    notices.update(achievements);
  }
  press({keyDecide}); // its eighth frame
  notices.update(achievements);
  EXPECT_EQ(achievements.notices().size(), 1u);
  release();
  notices.update(achievements);
  press({keyDecide});
  EXPECT_EQ(notices.update(achievements), 0);
  EXPECT_TRUE(achievements.notices().empty());
  EXPECT_EQ(notices.update(achievements), 1);
}

} // namespace
