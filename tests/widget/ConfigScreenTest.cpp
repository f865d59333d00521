#include "util/text/Cp932.h"
#include "widget/WidgetTestSupport.h"

#include "data/config/Config.h"
#include "sound/SoundEffect.h"
#include "support/PlayedSounds.h"
#include "support/SystemDataServices.h"
#include "widget/ConfigScreen.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace WidgetTest;

constexpr int lineCount = ConfigScreen::lineCount;

class ConfigScreenTest : public WidgetFixture {
protected:
  void SetUp() override {
    WidgetFixture::SetUp();
    QmTest::startSystemData(services); // the screen's sounds
    services.create<Config>().load();
    open();
  }

  void open() {
    screen.reset();
    screen = std::make_unique<ConfigScreen>();
  }

  Config& global() { return services.require<Config>(); }

  // One update with exactly these keys down.
  int step(std::initializer_list<int> keys) {
    press(keys);
    return screen->update();
  }
  // Released for one update, then pressed for one.
  int tap(int key) {
    step({});
    return step({key});
  }
  // Moves the cursor to a line by pressing down.
  void moveTo(int line) {
    while (screen->cursor() != line) {
      tap(keyDown);
    }
  }
  // The texts of the next update, no key down.
  std::vector<std::string> nextTexts() {
    forgetDrawn();
    step({});
    return texts();
  }
  // The value column of a setting row, drawn at x = -80.
  std::string valueShown(int row) {
    forgetDrawn();
    step({});
    const float y = 240.f - static_cast<float>(row + ConfigScreen::commandCount) * 24.f;
    for (const DrawnText& t : drawnTexts()) {
      if (t.x == -80.f && t.y == y) {
        return t.text;
      }
    }
    return "(nothing)";
  }

  std::unique_ptr<ConfigScreen> screen;
};

TEST_F(ConfigScreenTest, TheCommandLinesAndRowsWithTheirValuesAndNotes) {
  forgetDrawn();
  step({});
  const std::vector<DrawnText> lines = drawnTexts();
  auto at = [&](float x, float y) -> std::string {
    for (const DrawnText& t : lines) {
      if (t.x == x && t.y == y) {
        return t.text;
      }
    }
    return "(nothing)";
  };
  const char* commands[] = {"もどる"_sj, "保存"_sj, "デフォルト"_sj, "1Pキー配置"_sj, "2Pキー配置"_sj};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(at(-320.f, 240.f - 24.f * i), commands[i]) << i;
  }
  struct Row {
    const char* label;
    const char* value;
    bool restart;
  };
  const Row rows[ConfigScreen::rowCount] = {
      {"ウィンドウモード"_sj, "ウィンドウ"_sj, true},
      {"ウェイト"_sj, "垂直同期"_sj, true},
      {"FPS表示"_sj, "無効"_sj, false},
      {"画面サイズ"_sj, "800x600", true},
      {"テクスチャフィルター"_sj, "有効"_sj, false},
      {"アンチエイリアス"_sj, "有効"_sj, true},
      {"ピクセルシェーダ"_sj, "有効"_sj, false},
      {"表示軽量化"_sj, "無効"_sj, false},
      {"BGM", "有効"_sj, true},
      {"BGMボリューム"_sj, "3", false},
      {"SEボリューム"_sj, "3", false},
      {"パッド　接続数:0"_sj, "有効"_sj, false},
      {"文字アンチエイリアス"_sj, "有効"_sj, false},
  };
  for (int i = 0; i < ConfigScreen::rowCount; ++i) {
    const float y = 240.f - 24.f * static_cast<float>(i + 5);
    EXPECT_EQ(at(-320.f, y), rows[i].label) << i;
    EXPECT_EQ(at(-80.f, y), rows[i].value) << i;
    EXPECT_EQ(at(80.f, y), rows[i].restart ? "再起動後に反映"_sj : "(nothing)") << i;
  }
}

TEST_F(ConfigScreenTest, TheCursorWrapsOverTheEighteenLines) {
  moveTo(ConfigScreen::keysTwo);
  tap(keyDown);
  EXPECT_EQ(screen->cursor(), 5); // the first setting row
  open();
  tap(keyUp);
  EXPECT_EQ(screen->cursor(), lineCount - 1); // "文字アンチエイリアス"
  EXPECT_EQ(screen->row(lineCount - 1 - 5).label(), "文字アンチエイリアス"_sj);
  tap(keyDown);
  EXPECT_EQ(screen->cursor(), 0);
}

TEST_F(ConfigScreenTest, LeftAndRightStepARowWithWrapAround) {
  struct Case {
    int row;
    int key;
    int taps;
    const char* shown;
  };
  const Case cases[] = {
      {9, keyRight, 7, "10"},       // BGMボリューム 3 → 10
      {9, keyRight, 8, "0"},        // ... and round to 0
      {9, keyLeft, 4, "10"},        // 3 down past 0 to 10
      {2, keyRight, 1, "有効"_sj},  // FPS表示
      {2, keyLeft, 2, "無効"_sj},   // two steps of a switch: back
      {3, keyRight, 2, "1280x960"}, // 画面サイズ from its list
      {3, keyLeft, 2, "1280x960"},  // 800x600 down past 640x480
      {0, keyRight, 1, "フルスクリーン"_sj},
  };
  for (const Case& c : cases) {
    open();
    moveTo(5 + c.row);
    EXPECT_FALSE(screen->changed());
    for (int i = 0; i < c.taps; ++i) {
      tap(c.key);
    }
    EXPECT_EQ(valueShown(c.row), c.shown) << c.row << " " << c.taps;
    EXPECT_TRUE(screen->changed());
  }
  // The copy changed, the global Config did not.
  EXPECT_EQ(global().value(Config::FullScreen), 0);
  EXPECT_EQ(global().value(Config::BgmVolume), 3);
}

TEST_F(ConfigScreenTest, BackLeavesAndDropsTheChangesCancelDoesNothing) {
  moveTo(5 + 9);
  tap(keyRight);
  EXPECT_EQ(tap(keyCancel), 0);
  EXPECT_EQ(screen->cursor(), 5 + 9);
  const std::vector<std::string> lines = nextTexts();
  EXPECT_EQ(lines.at(0), "保存せずもどる"_sj);
  moveTo(ConfigScreen::back);
  EXPECT_EQ(tap(keyDecide), 1);
  EXPECT_EQ(global().value(Config::BgmVolume), 3);
  EXPECT_FALSE(std::filesystem::exists("config.ini"));
}

TEST_F(ConfigScreenTest, DefaultsMarkTheCopyChangedAndSaveWritesAppliesAndClears) {
  QmTest::writeText("config.ini", "SEVolume 9;BGMVolume 7;");
  global().load();
  open();
  moveTo(ConfigScreen::defaults);
  QmTest::forgetSystemSounds();
  EXPECT_EQ(tap(keyDecide), 0);
  EXPECT_EQ(QmTest::takeSystemSounds(), QmTest::SoundNames{"cursorOk"});
  EXPECT_TRUE(screen->changed());
  EXPECT_EQ(screen->config().value(Config::SeVolume), 3);
  EXPECT_EQ(nextTexts().at(0), "保存せずもどる"_sj);
  EXPECT_EQ(global().value(Config::SeVolume), 9);

  moveTo(ConfigScreen::save);
  EXPECT_EQ(tap(keyDecide), 0);
  EXPECT_EQ(QmTest::takeSystemSounds(), QmTest::SoundNames{"saved"});
  EXPECT_FALSE(screen->changed());
  EXPECT_EQ(nextTexts().at(0), "もどる"_sj);
  EXPECT_EQ(global().value(Config::SeVolume), 3);
  EXPECT_EQ(global().value(Config::BgmVolume), 3);
  EXPECT_FLOAT_EQ(SoundEffect::masterVolume, 0.3f); // applied
  EXPECT_EQ(QmTest::readText("config.ini"), global().text());
}

// The key window of player two: two pads, the second one's button 5 held on
// the "攻撃" line gives attack button 5 and pad 1; "パッドを使わない" takes
// the pad away; "戻る" hands both to the screen's copy.
TEST_F(ConfigScreenTest, AKeyWindowTakesTheHeldPadButtonAndThePad) {
  Testing::setJoysticks(2);
  input().assignPads();
  open();
  moveTo(ConfigScreen::keysTwo);
  tap(keyDecide);
  ASSERT_NE(screen->keyConfigWindow(), nullptr);
  EXPECT_TRUE(screen->changed());
  const KeyConfigWindow& keys = *screen->keyConfigWindow();
  EXPECT_EQ(keys.player(), 1);
  EXPECT_EQ(keys.pad(), 1);
  EXPECT_EQ(keys.window().caption(), "2P設定"_sj);
  for (int i = 0; i < Window::openingFrames; ++i) {
    step({});
  }
  // Lines: the pad, 戻る, パッドを使わない, then the nine buttons; 攻撃 is the
  // fourth button (id 5).
  while (keys.window().selectedId() != KeyConfigWindow::firstButtonId + 3) {
    tap(keyDown);
  }
  // The pad's decide button held there is taken for attack, and decides
  // nothing: the action buttons are cleared for the frame.
  Testing::setJoystickButton(1, 1, true);
  EXPECT_EQ(step({}), 0);
  EXPECT_FALSE(input().player(-1).isDown(InputButton::decide));
  EXPECT_EQ(keys.keys().padButton(InputButton::attack), 1);
  Testing::setJoystickButton(1, 1, false);
  Testing::setJoystickButton(1, 5, true);
  step({});
  Testing::setJoystickButton(1, 5, false);
  EXPECT_EQ(keys.keys().padButton(InputButton::attack), 5);
  EXPECT_EQ(keys.pad(), 1);
  forgetDrawn();
  step({});
  const std::vector<std::string> lines = texts();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "使用パッド　1"_sj), lines.end());
  std::string attackLine = "・攻撃"_sj;
  attackLine.resize(32, ' ');
  attackLine += "5  "; // player two has no keys
  EXPECT_NE(std::find(lines.begin(), lines.end(), attackLine), lines.end());
  EXPECT_EQ(screen->keyConfigWindow(), &keys);

  while (keys.window().selectedId() != KeyConfigWindow::noPadId) {
    tap(keyUp);
  }
  tap(keyDecide);
  EXPECT_EQ(keys.pad(), -1);
  forgetDrawn();
  step({});
  EXPECT_EQ(texts().at(1), "パッド割り当てなし"_sj);
  tap(keyUp);
  tap(keyDecide);
  EXPECT_EQ(screen->keyConfigWindow(), nullptr);
  EXPECT_EQ(screen->config().keyConfig(1).padButton(InputButton::attack), 5);
  EXPECT_EQ(screen->config().keyConfig(0).padButton(InputButton::attack), 3);
  EXPECT_EQ(screen->pad(1), -1);
  EXPECT_EQ(input().padIndex(1), 1); // until saved
}

// Player one's attack moved to pad button 6, saved, and the game started
// again as the program starts it (InputState, then Config read from
// config.ini, pads assigned, the settings applied): button 6 attacks.
TEST_F(ConfigScreenTest, AChangedKeySavedIsInEffectAfterARestart) {
  Testing::setJoysticks(1);
  input().assignPads();
  open();
  moveTo(ConfigScreen::keysOne);
  tap(keyDecide);
  const KeyConfigWindow& keys = *screen->keyConfigWindow();
  for (int i = 0; i < Window::openingFrames; ++i) {
    step({});
  }
  while (keys.window().selectedId() != KeyConfigWindow::firstButtonId + 3) {
    tap(keyDown);
  }
  Testing::setJoystickButton(0, 6, true);
  step({});
  Testing::setJoystickButton(0, 6, false);
  while (keys.window().selectedId() != KeyConfigWindow::backId) {
    tap(keyUp);
  }
  tap(keyDecide);
  moveTo(ConfigScreen::save);
  tap(keyDecide);
  ASSERT_FALSE(screen->changed());
  screen.reset();
  Testing::setKeysDown({});

  services.destroy<Config>();
  services.destroy<InputState>();
  services.create<InputState>();
  services.create<Config>().load();
  input().assignPads();
  global().apply();
  EXPECT_EQ(global().keyConfig(0).padButton(InputButton::attack), 6);
  Testing::setJoystickButton(0, 6, true);
  input().update();
  EXPECT_TRUE(input().player(0).isTriggered(InputButton::attack));
  EXPECT_FALSE(input().player(0).isDown(InputButton::decide));
  Testing::setJoystickButton(0, 6, false);
  Testing::setJoystickButton(0, 3, true); // the old attack button
  input().update();
  EXPECT_FALSE(input().player(0).isDown(InputButton::attack));
}

// "保存" in a game folder the player may not write: config.ini keeps its
// bytes, "saved" is not played and the screen still counts as changed. A
// folder's permissions do not stop root, so the save runs as "nobody" then,
// in a process of its own.
TEST_F(ConfigScreenTest, ASaveIntoAReadOnlyFolderKeepsTheOldFile) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string before = "SEVolume 9;\r\n";
  QmTest::writeText("config.ini", before);
  global().load();
  open();
  moveTo(5 + 10);
  tap(keyLeft); // SEボリューム 9 → 8
  moveTo(ConfigScreen::save);
  const std::string folder = std::filesystem::current_path().string();
  EXPECT_EXIT(
      {
        chmod(folder.c_str(), 0555);
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
          _exit(10);
        }
        QmTest::forgetSystemSounds();
        tap(keyDecide);
        const bool kept = QmTest::readText("config.ini") == before;
        const bool noSaved = QmTest::takeSystemSounds() == QmTest::SoundNames{"cursorCancel"};
        _exit(kept && noSaved && screen->changed() ? 0 : 11);
      },
      ::testing::ExitedWithCode(0), "");
  chmod(folder.c_str(), 0755);
  EXPECT_EQ(QmTest::readText("config.ini"), before);
}

} // namespace
