#ifndef QM_WIDGET_CONFIGSCREEN_H
#define QM_WIDGET_CONFIGSCREEN_H

// The options screen: the thirteen settings of config.ini and both players'
// pad buttons, edited on a copy of the global Config. Its owner (the title,
// the intermission, the battle's pause menu) makes one, calls update once per
// logic pass (it reads input and draws itself) and deletes it when update
// returns 1:
//
//   OwnerPtr<ConfigScreen> options;  ...  options = new ConfigScreen();
//   if (options && options->update() == 1) options.reset();
//
// Five command lines head the screen: "もどる" leaves and drops what was not
// saved; "保存" makes the copy the global Config, applies it, writes
// config.ini and gives the players the pads chosen here; "デフォルト" puts
// the defaults into the copy; "1Pキー配置" and "2Pキー配置" open a player's
// pad-button window (KeyConfigWindow). Then one line per setting, stepped by
// left and right with wrap-around. Cancel does nothing here. What Config::apply
// does not act on ("再起動後に反映") is read at the next start.

#include "data/config/Config.h"
#include "util/container/MyString.h"
#include "util/container/OwnerPtr.h"
#include "widget/Window.h"

#include <vector>

// One setting line: its label, the names of its values (empty: the number,
// or "有効"/"無効" for a switch) and the entry of the edited copy.
class ConfigRow {
public:
  void setUp(const char* label, const char* values, bool needsRestart, ConfigEntry& setting);

  // Right repeating steps +1, left repeating -1 (left wins), wrapping at the
  // setting's limit; true when a step was taken.
  bool step();
  // The label at (x, y), the value at x + 240 and the restart note at
  // x + 400.
  void draw(float x, float y) const;
  // The text the value column shows.
  MyString valueText() const;

  const MyString& label() const { return mLabel; }
  bool needsRestart() const { return mNeedsRestart; }
  const ConfigEntry& setting() const { return *mSetting; }

private:
  MyString mLabel;
  std::vector<MyString> mValues;
  bool mNeedsRestart = false;
  ConfigEntry* mSetting = nullptr;
};

// One player's pad buttons: the nine configurable buttons, each set by
// holding the pad button to give it while the cursor is on its line, and the
// pad the player uses (-1: none).
class KeyConfigWindow {
public:
  KeyConfigWindow(const KeyConfig& keys, int player, int pad);

  // The lines again, the cursor kept.
  void fill();
  // One frame: 1 when "戻る" was decided, else 0.
  int update();

  const KeyConfig& keys() const { return mKeys; }
  int player() const { return mPlayer; }
  int pad() const { return mPad; }
  const Window& window() const { return mWindow; }

  // The item ids of the window's lines.
  static constexpr int backId = 0;
  static constexpr int noPadId = 1;
  static constexpr int firstButtonId = 2;

private:
  KeyConfig mKeys;
  Window mWindow;
  int mPlayer;
  int mPad;
};

class ConfigScreen {
public:
  static constexpr int commandCount = 5;
  static constexpr int rowCount = Config::SettingCount;
  static constexpr int lineCount = commandCount + rowCount;
  // The command lines, in cursor order.
  enum Command : int { back, save, defaults, keysOne, keysTwo };

  // Copies the global Config and the players' pads.
  ConfigScreen();
  ConfigScreen(const ConfigScreen&) = delete;
  ConfigScreen& operator=(const ConfigScreen&) = delete;

  // One frame of input and drawing; 1 when the screen is left, else 0.
  int update();

  // The copy differs from what was last saved or loaded.
  bool changed() const { return mChanged; }
  // 0 to 4 the command lines, 5 + i setting row i.
  int cursor() const { return mCursor; }
  const Config& config() const { return mConfig; }
  int pad(int player) const { return mPads[player]; }
  const ConfigRow& row(int i) const { return mRows[i]; }
  const KeyConfigWindow* keyConfigWindow() const { return mKeyConfigWindow.get(); }

private:
  // Acts on a decision on a command line; true when the screen is left.
  bool decideCommand(int command);

  bool mChanged = false;
  int mCursor = 0;
  CursorMotion mCursorMotion;
  Config mConfig;
  int mPads[2] = {-1, -1};
  ConfigRow mRows[rowCount];
  OwnerPtr<KeyConfigWindow> mKeyConfigWindow;
};

#endif
