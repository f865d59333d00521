/*
 * Holds the player's settings between config.ini and the running game. Defaults from a table fill
 * the entries first; load then parses the file, and read overlays only values that pass their
 * range check, so a bad or missing setting keeps its default. apply pushes values into whichever
 * renderer, sound and input services are present, and save writes the entries and both key maps
 * back as text. The window size is also kept in a separate copy, so changing the entry later does
 * not alter what windowWidth and windowHeight return.
 */
#include "data/config/Config.h"

#include "data/SystemData.h"
#include "file/File.h"
#include "file/PlayerFiles.h"
#include "file/nml/Nml.h"
#include "file/nml/NmlElement.h"
#include "input/InputState.h"
#include "render/SceneRenderer.h"
#include "render/primitive/Primitive.h"
#include "sound/BGM.h"
#include "sound/SoundEffect.h"
#include "util/service/Services.h"

#include "GameLib/GameLib.h"
#include "GameLib/Graphics/Manager.h"

#include <algorithm>

namespace {

// One row of the table below. setDefaults copies row i into mEntries[i], so the rows must follow
// the order of Config::Setting; a row left out would compile and give the last entry a null name
// and a limit of 0.
struct SettingDefault {
  const char* name;
  int value;
  int limit;
};

// In file order.
constexpr SettingDefault settingDefaults[Config::SettingCount] = {
    {"windowSize", 1, 4},    {"BGM", 1, 2},           {"BGMVolume", 3, 11}, {"SEVolume", 3, 11},  {"antialias", 1, 2},
    {"textAntialias", 1, 2}, {"textureFilter", 1, 2}, {"VSync", 1, 2},      {"fullScreen", 0, 2}, {"pad", 1, 2},
    {"FPS", 0, 2},           {"pixelShader", 1, 2},   {"omit", 0, 2},
};

// config.ini in the game folder, or in the player's data folder.
std::string configFile() { return PlayerFiles::path("config.ini"); }

// Says what of the player's file the game did not read: a name it does not
// know (or the same name again), inside key1 and key2 too.
void reportUnknownKeys(const NmlElement& root) {
  // The walk below does nothing but print, so it is skipped when nobody would see the output.
  if (!GameLib::isDebugStreamHeard()) {
    return;
  }
  // The root has no parent, so " in key1" or " in key2" is added only for names inside a child
  // element.
  const auto say = [](const MyString& where, const MyString& name, const NmlElement& holder, const char* kind) {
    const MyString in = holder.parent() ? " in " + holder.name() : MyString();
    GameLib::cout << where << ": \"" << name << "\"" << in << " is no " << kind
                  << " the game knows (names are case-sensitive, and each is read once); it is ignored"
                  << GameLib::endl;
  };
  root.forEachUnread([&](const NmlElement& e) { say(e.location(), e.name(), *e.parent(), "setting"); },
                     [&](const NmlAttribute& a) {
                       // An attribute directly under the root is called a setting; one deeper down
                       // sits in a key map and is called a button.
                       say(a.location(), a.name(), *a.owner(), a.owner() == &root ? "setting" : "button");
                     });
}

} // namespace

// This is not a modulo: with limit 11, both 11 and 15 give 0, and both -1 and -5 give 10.
void ConfigEntry::set(int value) {
  if (value >= mLimit) {
    value = 0;
  } else if (value < 0) {
    value = mLimit - 1;
  }
  mValue = value;
}

void ConfigEntry::write(NmlElement& element) const { element.addIntAttribute(mName, mValue); }

// Stores the three values unchecked and keeps only the pointer to the name, so the name must
// outlive the entry; the table's string literals do.
void ConfigEntry::setUp(const char* name, int value, int limit) {
  mName = name;
  mValue = value;
  mLimit = limit;
}

// Widths and heights are paired by index, so a new size needs a value in both arrays, new bounds
// in both functions below and a higher windowSize limit in the table.
constexpr int windowWidths[4] = {640, 800, 1024, 1280};
constexpr int windowHeights[4] = {480, 600, 768, 960};

int windowWidthOf(int windowSize) { return (windowSize >= 0 && windowSize < 4) ? windowWidths[windowSize] : 800; }

int windowHeightOf(int windowSize) { return (windowSize >= 0 && windowSize < 4) ? windowHeights[windowSize] : 600; }

Config::Config() { setDefaults(); }

void Config::setDefaults() {
  // Matches the windowSize default in the table; the two must change together.
  mWindowSize = 1;
  for (int i = 0; i < SettingCount; ++i) {
    mEntries[i].setUp(settingDefaults[i].name, settingDefaults[i].value, settingDefaults[i].limit);
  }
  mKeyConfigs[0].setDefaults();
  mKeyConfigs[1].setDefaults();
}

void Config::load() {
  // Runs before the file is looked at, so an absent file still leaves a complete configuration and
  // a second load starts afresh.
  setDefaults();
  const std::string fileName = configFile();
  std::string text;
  const ConfigIniRead result = readConfigIni(fileName, text);
  if (result == ConfigIniRead::absent) {
    return;
  }
  if (result == ConfigIniRead::tooLarge) {
    const std::string message = "the settings file is damaged: " + fileName + " is longer than " +
                                std::to_string(maxConfigIniSize) + " bytes. Deleting " + fileName +
                                " restores the default settings.";
    HALT(message.c_str());
  }
  // What the parse will not see, said once each: the player edited the file.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) {
    GameLib::cout << fileName
                  << ": the file starts with a UTF-8 byte-order mark; the setting on its first line is not read"
                  << GameLib::endl;
  }
  // The parser receives a C string, which ends at the first NUL, so whatever follows would vanish
  // silently without this message.
  if (const std::size_t nul = text.find('\0'); nul != std::string::npos) {
    const long line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(nul), '\n');
    GameLib::cout << fileName << ": a NUL byte on line " << line << "; nothing after it is read" << GameLib::endl;
  }
  NmlElement root;
  root.setSourceName(fileName);
  NmlSyntaxError error;
  if (!root.parseText(text.c_str(), &error)) {
    // Only a hand edit breaks the file: say so in words, and how to recover
    // (the sentence the player's message box shows first).
    const std::string message =
        std::string("the settings file is damaged: ") + describeSyntaxError(error, fileName) + ".";
    const std::string advice = "Deleting " + fileName + " restores the default settings.";
    // Called directly, not through HALT, to pass the advice as a string of its own beside the
    // message.
    GameLib::halt(__FILE__, __LINE__, message.c_str(), advice.c_str());
  }
  read(root);
}

// Overlays the file's values on the current entries. It resets nothing itself, so the messages
// about defaults hold because load calls setDefaults first.
void Config::read(const NmlElement& root) {
  const std::string fileName = configFile();
  for (ConfigEntry& entry : mEntries) {
    if (root.attributeCount(entry.name()) == 0) {
      continue;
    }
    const NmlAttribute* attribute = root.attribute(entry.name());
    // A name written without a value is treated like a missing one, which also keeps value(0)
    // below within range.
    if (attribute->valueCount() == 0) {
      continue;
    }
    const int number = attribute->getInt(0);
    const MyString where = attribute->location().empty() ? MyString(fileName) : attribute->location();
    // Text that is no whole number is only reported; the number getInt made of it still goes
    // through the range check.
    if (!Nml::isWholeNumber(attribute->value(0)->text)) {
      GameLib::cout << where << ": " << entry.name() << " \"" << attribute->value(0)->text
                    << "\" is not a whole number; it reads as " << number << GameLib::endl;
    }
    // The limit itself is out of range: BGMVolume 10 is taken, while 11 is refused and leaves 3.
    if (number >= 0 && number < entry.limit()) {
      entry.setUp(entry.name(), number, entry.limit());
    } else {
      GameLib::cout << where << ": " << entry.name() << " " << number << " is outside 0 to " << entry.limit() - 1
                    << "; the default " << entry.value() << " stays" << GameLib::endl;
    }
  }
  // Copied after the loop, so it takes the checked value and not the raw one from the file.
  mWindowSize = mEntries[WindowSize].value();
  if (root.childCount("key1") > 0) {
    mKeyConfigs[0].read(*root.child("key1"));
  }
  if (root.childCount("key2") > 0) {
    mKeyConfigs[1].read(*root.child("key2"));
  }
  // Must stay last: it lists what no lookup has read, so running it earlier would report valid
  // settings as unknown.
  reportUnknownKeys(root);
}

// Builds a fresh tree from the entries alone, so names the game does not know are not carried over
// into the saved file.
std::string Config::text() const {
  NmlElement root;
  for (const ConfigEntry& entry : mEntries) {
    entry.write(root);
  }
  mKeyConfigs[0].write(*root.addChild("key1"));
  mKeyConfigs[1].write(*root.addChild("key2"));
  MyString out;
  NmlElement::write(out, root, true);
  return out;
}

// Plays a sound on either outcome, so a caller need not add one; the settings in memory stay as
// they are even if writing fails.
bool Config::save() const {
  const std::string fileName = configFile();
  if (!writeFile(false, text(), fileName.c_str())) {
    GameLib::cout << fileName << ": the settings could not be written; the old file is kept" << GameLib::endl;
    SystemResources::playCursorCancel();
    return false;
  }
  SystemResources::playSaved();
  return true;
}

// Each service is looked up and skipped when absent. Entries such as windowSize, VSync and
// fullScreen are not touched here, so changing them has no effect through this call.
void Config::apply() const {
  GameLib::Graphics::Manager::setTextureFilter(value(TextureFilter) != 0);
  if (PrimitiveDetail* detail = Services::find<PrimitiveDetail>()) {
    detail->omit = value(Omit) != 0;
  }
  if (SceneRenderer* renderer = Services::find<SceneRenderer>()) {
    renderer->setPixelLighting(value(PixelShader) != 0);
    renderer->textWriter().setSmoothing(value(TextAntialias) != 0);
    // Comes after setSmoothing so that the fonts are created with the new setting in place.
    renderer->textWriter().createFonts();
  }
  // Volumes run from 0 to 10, which is why their limit is 11: 3 becomes 0.3 and 10 becomes full
  // volume.
  SoundEffect::masterVolume = static_cast<float>(value(SeVolume)) / 10.f;
  if (BGM* bgm = Services::find<BGM>()) {
    bgm->setVolume(static_cast<float>(value(BgmVolume)) / 10.f);
  }
  if (InputState* input = Services::find<InputState>()) {
    input->setPadEnabled(value(Pad) != 0);
  }
  mKeyConfigs[0].apply(0);
  mKeyConfigs[1].apply(1);
}

// Copies the load-time window size too, so a copy reports the same window dimensions as its
// source.
void Config::assign(const Config& other) {
  for (int i = 0; i < SettingCount; ++i) {
    mEntries[i] = other.mEntries[i];
  }
  mKeyConfigs[0] = other.mKeyConfigs[0];
  mKeyConfigs[1] = other.mKeyConfigs[1];
  mWindowSize = other.mWindowSize;
}

int Config::windowWidth() const { return windowWidthOf(mWindowSize); }

int Config::windowHeight() const { return windowHeightOf(mWindowSize); }
