// The title screen on the sample game's title data, driven by scripted
// input on the recording backend, one logic pass at a time as the game runs
// it: the demo and its end, the creature stream, every road through the
// menus to the flow's choice, the BGM test, and the data errors that halt.

#include "support/SystemDataServices.h"
#include "util/text/Cp932.h"
#include "widget/WidgetTestSupport.h"

#include "battle/world/World.h"
#include "battle/world/WorldRegistry.h"
#include "data/DataTestSupport.h"
#include "data/SystemData.h"
#include "data/campaign/Campaign.h"
#include "data/config/Config.h"
#include "data/save/SaveFile.h"
#include "frontend/Title.h"
#include "sound/BGM.h"
#include "support/HaltCatcher.h"
#include "support/PlayedSounds.h"
#include "support/RecordingBGM.h"
#include "support/SampleData.h"
#include "util/math/RandomUtil.h"
#include "widget/ConfigScreen.h"
#include "widget/Window.h"

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

using namespace WidgetTest;

constexpr int keyMessageSkip = 'c';

class TitleTest : public WidgetFixture {
protected:
  void SetUp() override {
    WidgetFixture::SetUp();
    QmTest::copySampleLists();
    QmTest::copySampleLists({"bgm/bgm.txt"});
    QmTest::copyGameFiles({"arc/scene/title"});
    QmTest::startSystemData(services);
    services.create<GameRandom>(1u);
    services.create<Config>();
    services.adopt<BGM>(new QmTest::RecordingBGM());
    services.create<WorldRegistry>();
    services.create<CurrentSaveSlot>();
  }
  void TearDown() override {
    title.reset();
    services.destroy<WorldRegistry>();
    services.destroy<SystemData>();
    WidgetFixture::TearDown();
  }

  Title& make() {
    title = std::make_unique<Title>();
    return *title;
  }

  // One logic pass with exactly these keys down, as the game runs it.
  int pass(std::initializer_list<int> keys = {}) {
    Testing::setKeysDown(keys);
    input().update();
    renderer().beginFrame();
    const int result = title->update();
    renderer().flushQueues();
    renderer().endFrame();
    Recording::clear();
    return result;
  }
  // A press on released keys: one pass without, one with.
  int tap(int key) {
    pass();
    return pass({key});
  }
  // Decide ends the demo; the passes of the transition; then the main
  // menu's intro, after which it takes input.
  void toMainMenu() {
    pass();
    pass({keyDecide});
    while (title->phase() != Title::Phase::menus) {
      ASSERT_EQ(pass(), 0);
    }
    while (!title->mainMenu().isIntroDone()) {
      pass();
    }
  }
  // The main menu's cursor to a member, by down.
  void select(const char* name) {
    for (int i = 0; i < 8 && !title->mainMenu().isCursorOn(name); ++i) {
      tap(keyDown);
    }
    ASSERT_TRUE(title->mainMenu().isCursorOn(name)) << name;
  }
  // Passes without input until the player-count menu takes input.
  void playerCountIntro() {
    ASSERT_NE(title->playerCountMenu(), nullptr);
    while (!title->playerCountMenu()->isIntroDone()) {
      pass();
    }
  }
  void windowOpening() {
    for (int i = 0; i < Window::openingFrames; ++i) {
      pass();
    }
  }
  // Passes without input until update reports the title finished; their
  // number.
  int passesToTheEnd() {
    for (int n = 1; n <= 100; ++n) {
      if (pass() == 1) {
        return n;
      }
    }
    return -1;
  }
  // A campaign saved in a slot: the prologue done, some money.
  void saveSlot(int slot, int money) {
    Campaign saved;
    saved.setNewGameDefaults();
    saved.flags().findInteger("donePrologue") = 1;
    saved.flags().findInteger("money") = money;
    ASSERT_TRUE(SaveMenu::saveSelected(slot, saved));
    SaveFile::setCurrentSlot(-1);
  }
  const BGMEntry* musicRequested() { return static_cast<QmTest::RecordingBGM&>(services.require<BGM>()).requested(); }

  std::unique_ptr<Title> title;
};

TEST_F(TitleTest, TheDemoRunsItsLengthOrUntilDecideThenTheCreaturesCross) {
  struct Case {
    const char* what;
    int decideAt; // pass of the press; 0: none
    int transitionAt;
  };
  const Case cases[] = {{"played through", 0, Title::demoLength}, {"cut short by decide", 10, 10}};
  for (const Case& c : cases) {
    make();
    ASSERT_EQ(title->phase(), Title::Phase::demo) << c.what;
    int n = 0;
    while (title->phase() == Title::Phase::demo) {
      ++n;
      ASSERT_EQ(pass(n == c.decideAt ? std::initializer_list<int>{keyDecide} : std::initializer_list<int>{}), 0);
      ASSERT_LE(n, Title::demoLength) << c.what;
    }
    EXPECT_EQ(n, c.transitionAt) << c.what;
    EXPECT_EQ(title->demoClock(), c.transitionAt) << c.what;
    // 400 creatures and the late roller, all waiting or flying.
    int active = 0;
    for (int i = 0; i < World::objectCapacity; ++i) {
      active += title->world()->object(i).isActive() ? 1 : 0;
    }
    EXPECT_EQ(active, Title::creatureCount + 1) << c.what;
    for (int i = 0; i <= Title::transitionLength; ++i) {
      ASSERT_EQ(title->phase(), Title::Phase::transition) << c.what << " " << i;
      pass();
    }
    EXPECT_EQ(title->phase(), Title::Phase::menus) << c.what;
    // The stream flies on over the title scene.
    EXPECT_TRUE(title->world()->object(Title::creatureCount - 1).isActive()) << c.what;
  }
}

TEST_F(TitleTest, TheMainMenuTakesInputOnlyAfterItsIntro) {
  make();
  EXPECT_EQ(musicRequested()->name, "タイトル"_sj);
  EXPECT_EQ(renderer().camera().mode, Camera::orthographic);
  pass();
  pass({keyDecide});
  while (title->phase() != Title::Phase::menus) {
    pass();
  }
  const int intro = title->mainMenu().demoTime();
  ASSERT_GT(intro, 1);
  for (int i = 1; i < intro; ++i) {
    pass(i % 2 ? std::initializer_list<int>{keyDecide} : std::initializer_list<int>{keyDown});
  }
  EXPECT_EQ(title->playerCountMenu(), nullptr);
  EXPECT_TRUE(title->mainMenu().isCursorOn("start"));
  tap(keyDecide);
  EXPECT_NE(title->playerCountMenu(), nullptr);
}

TEST_F(TitleTest, WithoutASaveContinueIsOffAndTheCursorPassesOverIt) {
  make();
  toMainMenu();
  EXPECT_TRUE(title->mainMenu().isCursorOn("start"));
  EXPECT_FALSE(title->mainMenu().member(1).enabled);
  tap(keyDown);
  EXPECT_TRUE(title->mainMenu().isCursorOn("config"));
  tap(keyUp);
  EXPECT_TRUE(title->mainMenu().isCursorOn("start"));
}

// A new game for one player (down on "1" stays there) and for two; the
// player-count menu opens on "2" with two pads.
TEST_F(TitleTest, ANewGameForOneOrTwoPlayers) {
  struct Case {
    const char* what;
    int pads;
    bool pressDown;
    int players;
  };
  const Case cases[] = {
      {"one player", 0, false, 1},
      {"two players", 0, true, 2},
      {"two pads: the menu opens on 2", 2, false, 2},
  };
  for (const Case& c : cases) {
    Testing::setJoysticks(c.pads);
    make();
    toMainMenu();
    tap(keyDecide);
    playerCountIntro();
    EXPECT_TRUE(title->playerCountMenu()->isCursorOn(c.pads > 1 ? "2" : "1")) << c.what;
    if (c.pressDown) {
      tap(keyDown);
    }
    QmTest::forgetSystemSounds();
    EXPECT_EQ(tap(keyDecide), 0) << c.what;
    EXPECT_EQ(QmTest::takeSystemSounds(), QmTest::SoundNames{"cursorOk"}) << c.what;
    EXPECT_TRUE(title->isClosing()) << c.what;
    EXPECT_EQ(passesToTheEnd(), 32) << c.what; // the 32nd pass after the decision
    EXPECT_EQ(title->choice(), Title::Play) << c.what;
    Campaign campaign;
    EXPECT_EQ(title->startGame(campaign), Title::Start::ready) << c.what;
    EXPECT_EQ(campaign.playerNumber(), c.players) << c.what;
    EXPECT_EQ(campaign.flags().findInteger("donePrologue"), 0) << c.what;
    Testing::resetDevices();
  }
}

TEST_F(TitleTest, CancelInThePlayerCountMenuGoesBackToWhereItWasOpened) {
  saveSlot(4, 10);
  make();
  toMainMenu();
  EXPECT_TRUE(title->mainMenu().isCursorOn("continue")); // a save exists
  select("start");
  tap(keyDecide);
  playerCountIntro();
  QmTest::forgetSystemSounds();
  tap(keyCancel);
  EXPECT_EQ(QmTest::takeSystemSounds(), QmTest::SoundNames{"cursorCancel"});
  EXPECT_EQ(title->playerCountMenu(), nullptr);
  EXPECT_EQ(title->loadWindow(), nullptr);
  EXPECT_TRUE(title->mainMenu().isCursorOn("start"));

  select("continue");
  tap(keyDecide);
  ASSERT_NE(title->loadWindow(), nullptr);
  windowOpening();
  EXPECT_EQ(title->loadWindow()->selectedId(), 4);
  tap(keyDecide);
  playerCountIntro();
  tap(keyCancel);
  EXPECT_EQ(title->playerCountMenu(), nullptr);
  ASSERT_NE(title->loadWindow(), nullptr); // back at the slot window
  tap(keyCancel);
  EXPECT_EQ(title->loadWindow(), nullptr);
  EXPECT_FALSE(title->isClosing());
}

TEST_F(TitleTest, AValidSlotLoadsADamagedOneIsNotTaken) {
  saveSlot(1, 250);
  QmTest::writeDiskFile(SaveFile::path(3).c_str(), std::string("damaged{;"));
  make();
  toMainMenu();
  tap(keyDecide); // continue
  windowOpening();
  ASSERT_EQ(title->loadWindow()->selectedId(), 1);
  tap(keyDown);
  tap(keyDown);
  ASSERT_EQ(title->loadWindow()->selectedId(), 3);
  tap(keyDecide);
  EXPECT_EQ(title->playerCountMenu(), nullptr);
  EXPECT_NE(title->loadWindow(), nullptr);

  tap(keyUp);
  tap(keyUp);
  tap(keyDecide);
  playerCountIntro();
  tap(keyDecide);
  EXPECT_EQ(passesToTheEnd(), 32);
  EXPECT_EQ(title->choice(), Title::Play);
  Campaign campaign;
  ASSERT_EQ(title->startGame(campaign), Title::Start::ready);
  EXPECT_EQ(campaign.flags().findInteger("money"), 250);
  EXPECT_EQ(campaign.flags().findInteger("donePrologue"), 1);
  EXPECT_EQ(campaign.playerNumber(), 1);
  EXPECT_EQ(SaveFile::currentSlot(), 1);
}

// The slot was valid when chosen and is damaged before the flow loads it:
// the title stays, back at its slot window, which shows the slot as it is.
TEST_F(TitleTest, ASlotThatNoLongerLoadsKeepsTheTitleAtItsSlotWindow) {
  saveSlot(2, 40);
  make();
  toMainMenu();
  tap(keyDecide);
  windowOpening();
  tap(keyDecide);
  playerCountIntro();
  tap(keyDecide);
  ASSERT_EQ(passesToTheEnd(), 32);
  QmTest::writeDiskFile(SaveFile::path(2).c_str(), std::string("damaged{;"));
  Campaign campaign;
  EXPECT_EQ(title->startGame(campaign), Title::Start::loadFailed);
  EXPECT_EQ(title->choice(), Title::Undecided);
  EXPECT_FALSE(title->isClosing());
  EXPECT_EQ(title->playerCountMenu(), nullptr);
  ASSERT_NE(title->loadWindow(), nullptr);
  const auto& line = static_cast<const Widget::Text&>(*title->loadWindow()->item(2).widget);
  EXPECT_EQ(line.text(), "2   無効なファイル"_sj);
  for (int i = 0; i < 40; ++i) {
    ASSERT_EQ(pass(), 0);
  }
  EXPECT_FLOAT_EQ(title->fade().value(), 1.f); // faded in again
}

TEST_F(TitleTest, OptionsOpenAndBackReturnsToTheMainMenu) {
  make();
  toMainMenu();
  select("config");
  tap(keyDecide);
  ASSERT_NE(title->configScreen(), nullptr);
  EXPECT_EQ(title->configScreen()->cursor(), ConfigScreen::back);
  tap(keyDecide);
  EXPECT_EQ(title->configScreen(), nullptr);
  EXPECT_TRUE(title->mainMenu().isCursorOn("config"));
  tap(keyDecide);
  EXPECT_NE(title->configScreen(), nullptr);
}

TEST_F(TitleTest, QuitFadesOutWithoutASoundAndEndsThe32ndPassAfter) {
  make();
  toMainMenu();
  select("quit");
  QmTest::forgetSystemSounds();
  EXPECT_EQ(tap(keyDecide), 0);
  EXPECT_TRUE(title->isClosing());
  EXPECT_EQ(QmTest::takeSystemSounds(), QmTest::SoundNames{});
  EXPECT_EQ(passesToTheEnd(), 32);
  EXPECT_EQ(title->choice(), Title::Quit);
  EXPECT_FLOAT_EQ(title->fade().value(), 0.f);
}

TEST_F(TitleTest, HoldingLeftCancelAndMessageSkipOpensTheBgmTest) {
  make();
  toMainMenu();
  const std::initializer_list<int> hold = {keyLeft, keyCancel, keyMessageSkip};
  // A release on the way starts the count again.
  for (int i = 0; i < 20; ++i) {
    pass(hold);
  }
  pass({keyLeft, keyCancel});
  for (int i = 0; i < Title::bgmTestHold; ++i) {
    pass(hold);
    ASSERT_EQ(title->bgmTestWindow(), nullptr) << i;
  }
  pass(hold);
  ASSERT_NE(title->bgmTestWindow(), nullptr);

  const Window& window = *title->bgmTestWindow();
  const BGM& bgm = services.require<BGM>();
  ASSERT_EQ(window.itemCount(), bgm.entryCount());
  const auto text = [&](int i) -> const Widget::Text& {
    return static_cast<const Widget::Text&>(*window.item(i).widget);
  };
  EXPECT_EQ(text(0).text(), "01");
  EXPECT_EQ(text(3).text(), "04");
  EXPECT_EQ(text(0).sizeIndex(), 1);
  windowOpening();
  tap(keyDown);
  tap(keyDecide);
  EXPECT_EQ(musicRequested(), &bgm.entry(1));
  EXPECT_EQ(text(1).sizeIndex(), 2);
  EXPECT_EQ(text(0).sizeIndex(), 1);
  EXPECT_EQ(window.selectedId(), 1);
  EXPECT_EQ(window.openCounter() > Window::openingFrames, true); // not opened again
  tap(keyCancel);
  EXPECT_EQ(title->bgmTestWindow(), nullptr);
  // Closed with the keys still held, it does not open again at once.
  pass(hold);
  EXPECT_EQ(title->bgmTestWindow(), nullptr);
}

TEST_F(TitleTest, AnEmptyBgmListGivesAnEmptyBgmTest) {
  QmTest::writeText("bgm/empty.txt", "");
  services.destroy<BGM>();
  services.adopt<BGM>(new DummyBGM("bgm/empty.txt"));
  make();
  toMainMenu();
  for (int i = 0; i <= Title::bgmTestHold; ++i) {
    pass({keyLeft, keyCancel, keyMessageSkip});
  }
  ASSERT_NE(title->bgmTestWindow(), nullptr);
  EXPECT_EQ(title->bgmTestWindow()->itemCount(), 0);
  windowOpening();
  tap(keyDecide);
  EXPECT_EQ(tap(keyCancel), 0);
  EXPECT_EQ(title->bgmTestWindow(), nullptr);
}

TEST_F(TitleTest, DataTheTitleNeedsHaltsNamingItsFile) {
  // A player-count member that is no count, decided.
  std::ofstream(std::filesystem::path(u8"arc/scene/title/人数選択layout.txt"), std::ios::binary)
      << "member{name 3;active{file menu.txt;model oneOn;}passive{file menu.txt;model oneOff;}}";
  make();
  toMainMenu();
  tap(keyDecide);
  playerCountIntro();
  std::string message = QmTest::haltMessageOf([this] { tap(keyDecide); });
  EXPECT_NE(message.find("人数選択layout.txt"_sj), std::string::npos) << message;
  title.reset();

  // The creature missing from the folding-container list.
  QmTest::writeText("arc/picture/foldingContainer/list.txt", "member{name 影;file 影;}"_sj);
  services.destroy<WorldRegistry>();
  services.destroy<SystemData>();
  services.create<SystemData>();
  services.create<WorldRegistry>();
  message = QmTest::haltMessageOf([this] { make(); });
  EXPECT_NE(message.find("arc/picture/foldingContainer/list.txt"), std::string::npos) << message;
  EXPECT_NE(message.find("モルタリー"_sj), std::string::npos) << message;
}

} // namespace
