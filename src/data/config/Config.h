#ifndef QM_DATA_CONFIG_CONFIG_H
#define QM_DATA_CONFIG_CONFIG_H

// The thirteen settings of config.ini and both players' joystick button maps.
// Framework::configure creates and loads it before the window opens; the
// first frame applies it; the options screen edits a copy, saves and applies.

#include "data/config/KeyConfig.h"

#include <string>

class NmlElement;

// One setting: valid values are 0 to limit - 1.
class ConfigEntry {
public:
  const char* name() const { return mName; }
  int value() const { return mValue; }
  int limit() const { return mLimit; }
  // Stores value with wrap-around: >= limit gives 0, < 0 gives limit - 1.
  void set(int value);
  // Adds the entry as an int attribute named by its name.
  void write(NmlElement& element) const;

  void setUp(const char* name, int value, int limit);

private:
  const char* mName = "";
  int mValue = 0;
  int mLimit = 1;
};

class Config {
public:
  // The settings in file order.
  enum Setting : int {
    WindowSize,
    Bgm,
    BgmVolume,
    SeVolume,
    Antialias,
    TextAntialias,
    TextureFilter,
    VSync,
    FullScreen,
    Pad,
    Fps,
    PixelShader,
    Omit,
    SettingCount,
  };

  static constexpr const char* serviceName = "Config";

  Config();

  void setDefaults();
  // Defaults, then config.ini when it can be read; a malformed file halts.
  void load();
  // Writes config.ini safely; plays "saved" on success, "cursorCancel" on
  // failure. Returns whether the file was written.
  bool save() const;
  // The nml text save writes.
  std::string text() const;
  // Makes the settings take effect (filter, fonts, volumes, key maps).
  void apply() const;
  void assign(const Config& other);

  // Window size by the windowSize copy taken when the file was loaded.
  int windowWidth() const;
  int windowHeight() const;
  int windowSizeAtLoad() const { return mWindowSize; }

  ConfigEntry& entry(Setting setting) { return mEntries[setting]; }
  const ConfigEntry& entry(Setting setting) const { return mEntries[setting]; }
  int value(Setting setting) const { return mEntries[setting].value(); }

  KeyConfig& keyConfig(int player) { return mKeyConfigs[player]; }
  const KeyConfig& keyConfig(int player) const { return mKeyConfigs[player]; }

  // Reads settings from a parsed config.ini (the root element).
  void read(const NmlElement& root);

private:
  ConfigEntry mEntries[SettingCount];
  KeyConfig mKeyConfigs[2];
  int mWindowSize = 1;
};

// Window size in pixels of a windowSize value (0 to 3; others give 800 x 600).
int windowWidthOf(int windowSize);
int windowHeightOf(int windowSize);

#endif
