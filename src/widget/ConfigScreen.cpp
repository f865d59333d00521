/*
 * Runs the options screen on private copies until they are saved. ConfigRow steps the entries of
 * ConfigScreen's mConfig in place, through the pointer it got in setUp, while a KeyConfigWindow
 * works on its own KeyConfig and pad number, which ConfigScreen::update takes back when the window
 * returns 1. The save command then hands the config to the global Config and the pads to
 * InputState. While a key window is open, the main list is neither drawn nor given input.
 */
#include "widget/ConfigScreen.h"

#include "data/SystemData.h"
#include "input/InputState.h"
#include "render/SceneRenderer.h"
#include "util/service/Services.h"
#include "util/text/Cp932.h"
#include "util/text/StringUtil.h"
#include "widget/SystemPictures.h"

namespace {

constexpr unsigned itemColor = 0xffc0c0c0u;
constexpr unsigned labelColor = 0xffffff80u;
// Positions start at the top left corner and y falls downwards: the 18 lines of 24 units take 432
// of the 480.
constexpr float left = -320.f;
constexpr float top = 240.f;
constexpr float lineHeight = 24.f;
// Every text of the main list.
constexpr int fontSize = 1;
// Every text of a key window.
constexpr int keyFontSize = 2;
// The pad button number of a key line starts at this byte.
constexpr int padColumn = 32;

void writeText(float x, float y, unsigned argb, const char* text) {
  TextWriter& writer = Services::require<SceneRenderer>().textWriter();
  writer.setSize(fontSize);
  writer.setColor(argb);
  writer.setCursor(x, y);
  writer.draw(text);
}

// The pieces of a list of names written with ',' between them.
std::vector<MyString> splitAtCommas(const char* text) {
  // Empty names between commas are kept, an empty one at the end is not: "a,,b" gives three
  // pieces, "a,b," gives two.
  std::vector<MyString> pieces;
  std::string_view rest(text);
  while (!rest.empty()) {
    const int comma = StringUtil::findByte(rest, ',');
    if (comma < 0) {
      pieces.emplace_back(rest);
      break;
    }
    pieces.emplace_back(rest.substr(0, static_cast<std::size_t>(comma)));
    rest.remove_prefix(static_cast<std::size_t>(comma) + 1);
  }
  return pieces;
}

} // namespace

void ConfigRow::setUp(const char* label, const char* values, bool needsRestart, ConfigEntry& setting) {
  mLabel = label;
  mValues = values ? splitAtCommas(values) : std::vector<MyString>();
  mNeedsRestart = needsRestart;
  // The row edits the entry through this pointer, so the entry must outlive the row.
  // ConfigScreen's rows point into its own mConfig; the rows of a copied screen would still edit
  // the first one's entries.
  mSetting = &setting;
}

bool ConfigRow::step() {
  const PlayerInput& input = Services::require<InputState>().player(-1);
  int step = 0;
  if (input.isRepeat(InputButton::right)) {
    step = 1;
  }
  if (input.isRepeat(InputButton::left)) {
    step = -1;
  }
  if (step == 0) {
    return false;
  }
  mSetting->set(mSetting->value() + step);
  return true;
}

// Names win over the other forms, also for a two-valued setting: value 2 of the screen sizes shows
// "1024x768". A value without a name falls through to the switch words at limit 2 and to the plain
// number otherwise.
MyString ConfigRow::valueText() const {
  const int value = mSetting->value();
  if (!mValues.empty() && value >= 0 && value < static_cast<int>(mValues.size())) {
    return mValues[static_cast<std::size_t>(value)];
  }
  if (mSetting->limit() != 2) {
    return StringUtil::fromInt(value);
  }
  return value != 0 ? "有効"_sj : "無効"_sj;
}

void ConfigRow::draw(float x, float y) const {
  writeText(x, y, labelColor, mLabel.c_str());
  writeText(x + 240.f, y, itemColor, valueText().c_str());
  if (mNeedsRestart) {
    writeText(x + 400.f, y, labelColor, "再起動後に反映"_sj);
  }
}

KeyConfigWindow::KeyConfigWindow(const KeyConfig& keys, int player, int pad) : mKeys(keys), mPlayer(player), mPad(pad) {
  mWindow.setTopLeft(left, top);
  MyString caption = StringUtil::fromInt(player + 1);
  caption += "P設定"_sj;
  mWindow.setTitle(caption.c_str(), keyFontSize);
  fill();
}

void KeyConfigWindow::fill() {
  mWindow.clear();
  MyString padLine;
  if (mPad < 0) {
    padLine = "パッド割り当てなし"_sj;
  } else {
    padLine = "使用パッド　"_sj;
    StringUtil::appendInt(padLine, mPad);
  }
  mWindow.addLabel(padLine.c_str(), keyFontSize, labelColor);
  mWindow.addItem("戻る"_sj, keyFontSize, itemColor, backId);
  mWindow.addItem("パッドを使わない"_sj, keyFontSize, itemColor, noPadId);
  mWindow.layout().advance(0.f, 16.f);
  const InputMap& map = Services::require<InputState>().player(mPlayer).map();
  for (int i = 0; i < InputButton::configurableCount; ++i) {
    const KeyConfig::Pair& pair = mKeys.pair(i);
    MyString line = "・"_sj;
    StringUtil::appendText(line, buttonName(pair.button));
    // Padding counts bytes, which equal columns in cp932 text, so the numbers line up as long as
    // the name part stays within 32 bytes.
    StringUtil::padRight(line, padColumn);
    StringUtil::appendInt(line, pair.padButton);
    line += "  ";
    line += keyName(pair.button, map);
    mWindow.addItem(line.c_str(), keyFontSize, itemColor, firstButtonId + i);
  }
}

int KeyConfigWindow::update() {
  InputState& input = Services::require<InputState>();
  // On a button line the pad's buttons are being given out: they must not
  // also decide or cancel.
  if (mWindow.selectedId() >= firstButtonId) {
    input.clearActionButtons();
  }
  const int result = mWindow.update(true, false);
  mWindow.draw();
  // Read after the window's update, so a cursor move of this frame already decides which line acts
  // below.
  const int selected = mWindow.selectedId();
  if (selected == backId) {
    return result == 1 ? 1 : 0;
  }
  if (selected == noPadId) {
    if (result == 1) {
      mPad = -1;
      fill();
    }
    return 0;
  }
  const int pairIndex = selected - firstButtonId;
  // Undoes the id offset of fill: id 4 is pair 2. A negative index is ignored.
  if (pairIndex >= 0 && pairIndex < InputButton::configurableCount) {
    bool found = false;
    int button = 0;
    int pad = 0;
    input.capturePadButton(&found, &button, &pad);
    if (found) {
      mKeys.setPadButton(mKeys.pair(pairIndex).button, button);
      // One press sets both the button number and the player's pad, so a press on another pad
      // moves the player to it; fill then rebuilds the lines from both.
      mPad = pad;
      fill();
    }
  }
  return 0;
}

ConfigScreen::ConfigScreen() {
  mConfig.assign(Services::require<Config>());
  const InputState& input = Services::require<InputState>();
  mPads[0] = input.padIndex(0);
  mPads[1] = input.padIndex(1);

  MyString padLabel = "パッド　接続数:"_sj;
  StringUtil::appendInt(padLabel, input.joystickCount());
  // The table borrows padLabel's characters, so padLabel has to live until the rows are set up.
  // rowCount follows Config::SettingCount: a setting added there without a line here would leave a
  // zeroed definition with a null label.
  struct RowDefinition {
    const char* label;
    const char* values;
    bool needsRestart;
    Config::Setting setting;
  };
  const RowDefinition definitions[rowCount] = {
      {"ウィンドウモード"_sj, "ウィンドウ,フルスクリーン"_sj, true, Config::FullScreen},
      {"ウェイト"_sj, "タイマー,垂直同期"_sj, true, Config::VSync},
      {"FPS表示"_sj, nullptr, false, Config::Fps},
      {"画面サイズ"_sj, "640x480,800x600,1024x768,1280x960", true, Config::WindowSize},
      {"テクスチャフィルター"_sj, nullptr, false, Config::TextureFilter},
      {"アンチエイリアス"_sj, nullptr, true, Config::Antialias},
      {"ピクセルシェーダ"_sj, nullptr, false, Config::PixelShader},
      {"表示軽量化"_sj, nullptr, false, Config::Omit},
      {"BGM", nullptr, true, Config::Bgm},
      {"BGMボリューム"_sj, nullptr, false, Config::BgmVolume},
      {"SEボリューム"_sj, nullptr, false, Config::SeVolume},
      {padLabel.c_str(), nullptr, false, Config::Pad},
      {"文字アンチエイリアス"_sj, nullptr, false, Config::TextAntialias},
  };
  for (int i = 0; i < rowCount; ++i) {
    mRows[i].setUp(definitions[i].label, definitions[i].values, definitions[i].needsRestart,
                   mConfig.entry(definitions[i].setting));
  }
}

bool ConfigScreen::decideCommand(int command) {
  InputState& input = Services::require<InputState>();
  switch (command) {
  case back:
    return true;
  case save: {
    Config& global = Services::require<Config>();
    global.assign(mConfig);
    global.apply();
    // Config::save plays "saved" or, when the file cannot be written,
    // "cursorCancel"; what was not written still counts as changed.
    if (global.save()) {
      mChanged = false;
    }
    // The pads take effect whether or not the file was written; until this point a choice lives in
    // mPads alone.
    input.setPadIndex(0, mPads[0]);
    input.setPadIndex(1, mPads[1]);
    return false;
  }
  case defaults:
    SystemResources::playCursorOk();
    mConfig.setDefaults();
    // Pads have no default here: unsaved choices fall back to the pads InputState holds now.
    mPads[0] = input.padIndex(0);
    mPads[1] = input.padIndex(1);
    mChanged = true;
    return false;
  case keysOne:
  case keysTwo: {
    const int player = command == keysOne ? 0 : 1;
    mKeyConfigWindow = new KeyConfigWindow(mConfig.keyConfig(player), player, mPads[player]);
    // Set on opening already, because closing the window writes its keys and pad back without
    // comparing them.
    mChanged = true;
    return false;
  }
  default:
    return false;
  }
}

int ConfigScreen::update() {
  if (mKeyConfigWindow) {
    if (mKeyConfigWindow->update() == 1) {
      const int player = mKeyConfigWindow->player();
      mConfig.keyConfig(player) = mKeyConfigWindow->keys();
      mPads[player] = mKeyConfigWindow->pad();
      mKeyConfigWindow.reset();
    }
    // The list gets no turn on the closing frame either; otherwise the decide that closed the
    // window could act on the key command still under the cursor and open it again.
    return 0;
  }

  SceneRenderer& renderer = Services::require<SceneRenderer>();
  renderer.flush();
  Services::require<SystemPictures>().frameParameter().drawBox(left, top, 640.f, 480.f, 0xffffffffu);

  const char* commands[commandCount] = {
      mChanged ? "保存せずもどる"_sj : "もどる"_sj, "保存"_sj, "デフォルト"_sj, "1Pキー配置"_sj, "2Pキー配置"_sj,
  };
  for (int i = 0; i < commandCount; ++i) {
    writeText(left, top - static_cast<float>(i) * lineHeight, itemColor, commands[i]);
  }
  const PlayerInput& input = Services::require<InputState>().player(-1);
  // Commands are decided before the rows are drawn, so leaving skips the rest of the frame. A key
  // window opened here first appears in the next call.
  if (mCursor < commandCount && input.isTriggered(InputButton::decide) && decideCommand(mCursor)) {
    return 1;
  }

  for (int i = 0; i < rowCount; ++i) {
    mRows[i].draw(left, top - static_cast<float>(i + commandCount) * lineHeight);
  }
  if (mCursor >= commandCount && mRows[mCursor - commandCount].step()) {
    mChanged = true;
  }

  if (input.isRepeat(InputButton::up)) {
    mCursor = (mCursor + lineCount - 1) % lineCount;
  }
  if (input.isRepeat(InputButton::down)) {
    mCursor = (mCursor + 1) % lineCount;
  }
  mCursorMotion.target = GameLib::Math::Vector2(left, top - static_cast<float>(mCursor) * lineHeight);
  mCursorMotion.step();
  drawCursor(mCursorMotion.current.x, mCursorMotion.current.y);
  return 0;
}
