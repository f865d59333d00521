/*
 * Runs the intermission menu frame by frame and checks what its entries open and how control comes
 * back. Script runners and the options screen come from virtual factory methods, which a derived
 * menu overrides with short substitutes that end after a fixed number of updates; one test keeps
 * the real options screen. While a sub-screen runs, the menu's own window stands still. The
 * fixture's campaign is shared by the menu, its status panel and its sub-screens, so a change made
 * in one can be seen in another.
 */
#include "data/config/Config.h"
#include "frontend/ScreenTestSupport.h"
#include "util/text/Cp932.h"

#include "data/record/Achievements.h"
#include "file/nml/NmlElement.h"
#include "frontend/Intermission.h"
#include "frontend/StatusPanel.h"
#include "frontend/intermission/AchievementList.h"
#include "frontend/intermission/BagManager.h"
#include "frontend/intermission/PartyOrganize.h"
#include "frontend/intermission/WeaponSelect.h"
#include "script/ScriptRunner.h"

#include <functional>
#include <typeinfo>

namespace {

using namespace ScreenTest;

// A script that runs three frames; on its first it does what the test says
// (a purchase, say).
class ScriptedRunner : public ScriptRunner {
public:
  // Sets the inherited mPath, by which a test tells the shop script from the development script.
  ScriptedRunner(const char* path, std::function<void(Campaign&)> action) : mAction(std::move(action)) { mPath = path; }
  bool update(Campaign& campaign) override {
    // Calling an empty std::function throws, and a test that sets no scriptAction passes an empty
    // one.
    if (++mUpdates == 1 && mAction) {
      mAction(campaign);
    }
    return mUpdates >= 3;
  }

private:
  std::function<void(Campaign&)> mAction;
  int mUpdates = 0;
};

// An options screen left on its second frame.
class ScriptedOptions : public Intermission::Screen {
public:
  // Returns 0 once and then 1, the value that ends a screen.
  int update() override { return ++mUpdates >= 2 ? 1 : 0; }

private:
  int mUpdates = 0;
};

// The intermission with the scripts and the options screen above stood in
// for.
class TestIntermission : public Intermission {
public:
  explicit TestIntermission(Campaign& campaign) : Intermission(campaign) {}

  std::vector<std::string> scriptsRun;
  // Copied into a runner when the runner is created, so it must be set before the entry is chosen.
  std::function<void(Campaign&)> scriptAction;

protected:
  std::unique_ptr<ScriptRunner> createScriptRunner(const char* path) override {
    scriptsRun.push_back(path);
    return std::make_unique<ScriptedRunner>(path, scriptAction);
  }
  std::unique_ptr<Screen> createConfigScreen() override { return std::make_unique<ScriptedOptions>(); }
};

class IntermissionTest : public ScreenFixture {
protected:
  // A clear of 1-1-4 brings the development entry into the menu, and one of 1-2-4 the hire entry.
  // The tests record it before they build the menu.
  void recordClear(const char* stageName) { campaign().stageRecords().update(stage(stageName), 1, 1, 3000, false); }
  // The menu's first frames, which take no input.
  void openMenu(Intermission& menu) {
    opening([&] { menu.update(); });
  }
  // Puts the menu's cursor on an entry and decides it.
  void choose(Intermission& menu, int entry) {
    // By id, not by row: rows move when the two conditional entries appear, ids do not.
    menu.selectById(entry);
    tap(keyDecide, [&] { return menu.update(); });
  }
  static std::string labelText(const Window& window, int i) { return textItem(window, i).text(); }
};

TEST_F(IntermissionTest, ANewCampaignShowsSevenEntriesWithFixedIds) {
  TestIntermission menu(campaign());
  EXPECT_EQ(itemTexts(menu), (std::vector<std::string>{"ステージ選択"_sj, "持ち物"_sj, "武器選択"_sj, "ペルク編成"_sj,
                                                       "実績"_sj, "セーブ"_sj, "設定"_sj}));
  // Ids 4 and 5, the hire and development entries, are left out, and the entries after them keep
  // their numbers.
  EXPECT_EQ(enabledIds(menu), (std::vector<int>{0, 1, 2, 3, 6, 7, 8}));
  EXPECT_EQ(textItem(menu, 5).color(), Window::disabledColor); // "セーブ" is grey but can be chosen
  // The music is requested by the constructor, as no update() has run yet. The cast relies on the
  // fixture's BGM service being the recording one.
  EXPECT_EQ(static_cast<QmTest::RecordingBGM&>(services.require<BGM>()).requested()->name, "インターミッション"_sj);

  // The menu hangs under the status panel, the frame's gap below it.
  const Window& panel = menu.statusPanel().window();
  EXPECT_EQ(panel.left(0.f), -320.f);
  EXPECT_EQ(panel.top(0.f), 240.f);
  EXPECT_EQ(menu.left(0.f), -320.f);
  // top(1.f) is the panel's lower edge and y grows upward, so the menu begins 4 below it.
  EXPECT_FLOAT_EQ(menu.top(0.f), panel.top(1.f) - 4.f);

  recordClear("1-1-4");
  TestIntermission withDevelopment(campaign());
  EXPECT_EQ(enabledIds(withDevelopment), (std::vector<int>{0, 1, 2, 3, 5, 6, 7, 8}));
  recordClear("1-2-4");
  TestIntermission withBoth(campaign());
  EXPECT_EQ(enabledIds(withBoth), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(IntermissionTest, TheStatusPanelShowsMoneyCharactersAndPadsByPlayerNumber) {
  const int neroHP = campaign().slots().findByKind(0)->maxHP();
  const int mabeHP = campaign().slots().findByKind(1)->maxHP();
  // Name and HP are padded to 12 bytes so that the weapons line up; "ネロ HP" takes 7 of them before
  // the digits.
  const auto characterLine = [](const char* name, int hp, const char* weapon) {
    MyString line = name + std::to_string(hp);
    line.resize(12, ' ');
    return line + weapon;
  };
  campaign().moneyRef() = 1234;

  StatusPanel panel;
  panel.init(campaign(), StatusPanel::MoneyLine | StatusPanel::CharacterLines);
  // The amount is a text of its own, right-aligned in 8 columns, so 1234 has 4 blanks before it.
  EXPECT_EQ(itemTexts(panel.window()),
            (std::vector<std::string>{"所持金　　"_sj, "    1234", characterLine("ネロ HP"_sj, neroHP, "レーザー"_sj),
                                      characterLine("マベ HP"_sj, mabeHP, "ニードルガン"_sj)}));
  // The money follows its label on the same line.
  EXPECT_EQ(panel.window().item(0).widget->y, panel.window().item(1).widget->y);
  EXPECT_GT(panel.window().item(1).widget->x, 0.f);
  EXPECT_EQ(enabledIds(panel.window()), std::vector<int>{});

  // Two players: the pads from column 40; a character without weapon shows
  // nothing after its blanks.
  campaign().setPlayerNumber(2);
  // Pad index 1 is shown as "pad:1", and -1 as "不使用".
  input().setPadIndex(0, 1);
  input().setPadIndex(1, -1);
  campaign().slots().findByKind(1)->weapon = nullptr;
  // A second init() replaces the earlier lines; the flags pick which ones are built, so the money
  // line is gone here.
  panel.init(campaign(), StatusPanel::CharacterLines);
  MyString nero = characterLine("ネロ HP"_sj, neroHP, "レーザー"_sj);
  nero.resize(40, ' ');
  MyString mabe = characterLine("マベ HP"_sj, mabeHP, "");
  mabe.resize(40, ' ');
  EXPECT_EQ(itemTexts(panel.window()), (std::vector<std::string>{nero + "pad:1", mabe + "不使用"_sj}));

  // The clear-count line only once a round has been finished.
  panel.init(campaign(), StatusPanel::ClearCountLine);
  EXPECT_EQ(panel.window().itemCount(), 0);
  campaign().incrementClearCount();
  panel.init(campaign(), StatusPanel::ClearCountLine);
  EXPECT_EQ(itemTexts(panel.window()), (std::vector<std::string>{"クリア数　       1"_sj}));
}

TEST_F(IntermissionTest, TheMoneyLineFollowsTheCampaignAtOnceWithoutReopening) {
  TestIntermission menu(campaign());
  idle(10, [&] { menu.update(); });
  const Window& panel = menu.statusPanel().window();
  // Kept to show that a new amount does not reopen the panel: its counter goes on by 1 instead of
  // starting over.
  const int opened = panel.openCounter();
  EXPECT_EQ(labelText(panel, 1), "       0");

  campaign().moneyRef() += 300;
  menu.update();
  EXPECT_EQ(labelText(panel, 1), "     300");
  EXPECT_EQ(panel.openCounter(), opened + 1);
}

TEST_F(IntermissionTest, AnAchievementNoticeHoldsTheMenuUntilDismissed) {
  campaign().achievements().record(data().achievement.at(0));
  TestIntermission menu(campaign());
  idle(20, [&] { menu.update(); });
  EXPECT_EQ(menu.openCounter(), 0);
  EXPECT_TRUE(QmTest::takeSound("実績解除"_sj));

  press({keyDecide});
  menu.update();
  EXPECT_TRUE(campaign().achievements().notices().empty());
  release();
  // The update that took the dismissing press did not pass it on. The menu's first frame is this
  // one, with the key up, so the press cannot choose an entry.
  menu.update();
  EXPECT_EQ(menu.openCounter(), 1);
}

TEST_F(IntermissionTest, EachEntryOpensItsScreenAndReturnsToTheMenuOnItsCursor) {
  // Without these two clears the hire and development entries would not be in the menu to choose.
  recordClear("1-1-4");
  recordClear("1-2-4");
  struct Case {
    int entry;
    const char* opens;
    bool cancels; // left by cancel; else the screen ends by itself
  };
  // Four sub-screens share one pointer, phase(), and are told apart by type name. Scripts are
  // known by their path, the rest by which accessor is set.
  const Case cases[] = {
      {Intermission::StageSelectEntry, "stage select", true},
      {Intermission::BagEntry, typeid(IntermissionStuff::BagManager).name(), true},
      {Intermission::WeaponEntry, typeid(IntermissionStuff::WeaponSelect).name(), true},
      {Intermission::PartyEntry, typeid(IntermissionStuff::PartyOrganize).name(), true},
      {Intermission::HireEntry, Intermission::shopScriptPath, false},
      {Intermission::DevelopEntry, Intermission::developScriptPath, false},
      {Intermission::AchievementEntry, typeid(IntermissionStuff::AchievementList).name(), true},
      {Intermission::SaveEntry, "save window", true},
      {Intermission::ConfigEntry, "options", false},
  };
  TestIntermission menu(campaign());
  openMenu(menu);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opens);
    choose(menu, c.entry);
    std::string opened = "nothing";
    if (menu.stageSelect()) {
      opened = "stage select";
    } else if (menu.phase()) {
      // Dereferencing makes typeid name the class of the object itself, not that of the pointer.
      opened = typeid(*menu.phase()).name();
    } else if (menu.scriptRunner()) {
      opened = menu.scriptRunner()->path();
    } else if (menu.saveWindow()) {
      opened = "save window";
    } else if (menu.configScreen()) {
      opened = "options";
    }
    ASSERT_EQ(opened, c.opens);

    // While it runs the menu neither updates nor draws.
    const auto running = [&] {
      return menu.stageSelect() || menu.phase() || menu.scriptRunner() || menu.saveWindow() || menu.configScreen();
    };
    const int menuFrames = menu.openCounter();
    forgetDrawn();
    // A screen left by cancel has to finish opening first. The scripts and the options screen end
    // by themselves within the updates below.
    if (c.cancels) {
      opening([&] { menu.update(); });
      tap(keyCancel, [&] { return menu.update(); });
    }
    // The limit lets a screen that does not end fail the check below instead of looping for ever.
    for (int i = 0; i < 20 && running(); ++i) {
      release();
      menu.update();
    }
    EXPECT_EQ(menu.openCounter(), menuFrames);
    // The first entry's label would be among the texts if the menu had been drawn under the
    // sub-screen.
    for (const std::string& text : texts()) {
      EXPECT_NE(text, "ステージ選択"_sj);
    }

    EXPECT_FALSE(running());
    release();
    EXPECT_EQ(menu.update(), 0);
    EXPECT_EQ(menu.openCounter(), menuFrames + 1); // back, and not opening again
    EXPECT_EQ(menu.selectedId(), c.entry);
  }
  EXPECT_EQ(menu.scriptsRun, (std::vector<std::string>{Intermission::shopScriptPath, Intermission::developScriptPath}));
}

TEST_F(IntermissionTest, APurchaseInTheShopScriptShowsInTheMoneyLineOnReturn) {
  recordClear("1-2-4");
  TestIntermission menu(campaign());
  menu.scriptAction = [](Campaign& c) { c.moneyRef() = 450; };
  openMenu(menu);
  choose(menu, Intermission::HireEntry);
  idle(3, [&] { menu.update(); });
  ASSERT_EQ(menu.scriptRunner(), nullptr);
  // The panel takes the new amount in the menu's own update, and this is the first one after the
  // script has ended.
  menu.update();
  EXPECT_EQ(labelText(menu.statusPanel().window(), 1), "     450");
}

TEST_F(IntermissionTest, ChoosingAStageAndDifficultyEndsTheIntermissionWithThem) {
  TestIntermission menu(campaign());
  openMenu(menu);
  choose(menu, Intermission::StageSelectEntry);
  const auto frame = [&] { return menu.update(); };
  opening(frame);
  tap(keyDecide, frame); // 1-1-4, the only open stage
  ASSERT_NE(menu.stageSelect()->difficultyWindow(), nullptr);
  opening(frame);
  tap(keyDown, frame); // NORMAL -> HARD
  tap(keyDecide, frame);
  ASSERT_TRUE(menu.stageSelect()->isClosing());
  // Counted from after the deciding tap: closingFrames updates return 0 and the next returns 1.
  // The limit of 100 stops the loop if the menu does not end.
  int frames = 0;
  int result = 0;
  while (result == 0 && frames < 100) {
    result = frame();
    ++frames;
  }
  EXPECT_EQ(result, 1);
  EXPECT_EQ(frames, StageSelect::closingFrames + 1);
  // The stage screen is still there after update() has returned 1, so the choice can be read from
  // it. HARD is difficulty 2.
  EXPECT_EQ(menu.stageSelect()->selectedStage(), &stage("1-1-4"));
  EXPECT_EQ(menu.stageSelect()->selectedDifficulty(), 2);
}

TEST_F(IntermissionTest, SavingFromTheIntermissionLoadsBackIntoAnEqualCampaign) {
  // Changes money, bag, party, records and last stage from a new campaign's, so that a part lost
  // in saving or loading can show.
  campaign().moneyRef() = 777;
  campaign().bag().add(2, article("沼の甲羅"_sj));
  campaign().party().remove(0);
  recordClear("1-1-4");
  campaign().setLastStage(1);
  TestIntermission menu(campaign());
  openMenu(menu);
  choose(menu, Intermission::SaveEntry);
  const auto frame = [&] { return menu.update(); };
  opening(frame);
  ASSERT_EQ(menu.saveWindow()->selectedId(), 0); // no save yet: the first slot
  // Drops earlier sounds, so that the list taken below holds those of the save alone.
  QmTest::forgetSystemSounds();
  tap(keyDecide, frame); // a free slot is written at once
  EXPECT_TRUE(SaveFile::exists(0));
  EXPECT_EQ(QmTest::takeSystemSounds(), QmTest::SoundNames{"saved"});
  tap(keyCancel, frame);
  EXPECT_EQ(menu.saveWindow(), nullptr);

  Campaign loaded;
  ASSERT_TRUE(SaveMenu::loadSelected(0, loaded));
  // The campaigns are compared as written NML text, which covers what write() stores. A value
  // write() left out would be missing from both texts alike, so the money is also checked by
  // itself.
  NmlElement saved;
  NmlElement reloaded;
  campaign().write(saved);
  loaded.write(reloaded);
  MyString savedText;
  MyString reloadedText;
  NmlElement::write(savedText, saved, false);
  NmlElement::write(reloadedText, reloaded, false);
  EXPECT_EQ(reloadedText, savedText);
  EXPECT_EQ(loaded.money(), 777);
}

} // namespace

namespace {

// "設定" opens the game's own options screen; its "もどる" (the first line)
// comes back to the menu.
TEST_F(IntermissionTest, TheSettingsEntryOpensTheOptionsScreen) {
  // This test uses Intermission itself, whose createConfigScreen() is not replaced, and creates
  // the Config service before the real options screen is opened.
  services.create<Config>();
  Intermission menu(campaign());
  openMenu(menu);
  choose(menu, Intermission::ConfigEntry);
  ASSERT_NE(menu.configScreen(), nullptr);
  // Release and press alternate so that decide goes down anew on odd passes; the first pass lets
  // go of the key that chose the entry. The limit of 200 allows 100 presses.
  for (int i = 0; i < 200 && menu.configScreen(); ++i) {
    if (i % 2 == 1) {
      press({keyDecide});
    } else {
      release();
    }
    menu.update();
  }
  EXPECT_EQ(menu.configScreen(), nullptr);
}

} // namespace
