/*
 * Writes config.ini in a fresh folder, loads it through Config and checks the values, the debug
 * lines and the halts that result. Most tests get their Config from loaded(), which replaces the
 * one in the service registry, so a reference from an earlier call is no longer valid after the
 * next. Values out of range are ignored at load with the default kept, while a file that cannot be
 * parsed or is too long halts with advice on how to recover. Tests that check the sounds of a save
 * start the system data first, and TearDown takes those services down again.
 */
#include "data/config/Config.h"
#include "app/AppTestSupport.h"
#include "data/DataTestSupport.h"
#include "data/SystemData.h"
#include "file/File.h"
#include "input/InputState.h"
#include "render/SceneRenderer.h"
#include "render/primitive/Primitive.h"
#include "sound/SoundEffect.h"
#include "support/HaltCatcher.h"
#include "support/PlayedSounds.h"
#include "support/SystemDataServices.h"
#include "util/service/Services.h"
#include "util/text/Cp932.h"

#include "GameLib/FileIO/Manager.h"
#include "GameLib/Graphics/Recording.h"
#include "GameLib/HaltTesting.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Both the text that save has to write byte for byte and an input that has to load without a debug
// line. A change to a setting, its default or its order has to be made here too.
const char* const defaultText =
    "windowSize 1;\r\nBGM 1;\r\nBGMVolume 3;\r\nSEVolume 3;\r\nantialias 1;\r\ntextAntialias 1;\r\n"
    "textureFilter 1;\r\nVSync 1;\r\nfullScreen 0;\r\npad 1;\r\nFPS 0;\r\npixelShader 1;\r\nomit 0;\r\n"
    "key1{\r\n\t決定 1;\r\n\tキャンセル 2;\r\n\tメッセージスキップ 0;\r\n\t攻撃 3;\r\n\t特殊 2;\r\n"_sj
    "\t向き固定 5;\r\n\tキャラ交代 1;\r\n\tポーズ 0;\r\n\t倍速 4;\r\n}\r\n"_sj
    "key2{\r\n\t決定 1;\r\n\tキャンセル 2;\r\n\tメッセージスキップ 0;\r\n\t攻撃 3;\r\n\t特殊 2;\r\n"_sj
    "\t向き固定 5;\r\n\tキャラ交代 1;\r\n\tポーズ 0;\r\n\t倍速 4;\r\n}\r\n"_sj;

class ConfigTest : public ::testing::Test {
protected:
  void TearDown() override {
    services.destroy<Config>();
    services.destroy<InputState>();
    // SystemData is there only when startSystemSounds ran, so its presence decides whether the
    // sound queue and the resource manager are destroyed as well.
    if (services.find<SystemData>()) {
      services.destroy<SystemData>();
      services.destroy<SoundEffectQueue>();
      services.destroy<ResourceManager>();
      // The waves' reads stop before the test's folder is left.
      GameLib::FileIO::restartManager({}, 1);
    }
  }
  // The system sounds that a save plays.
  void startSystemSounds() { QmTest::startSystemData(services); }
  // Null leaves the disk as it is, which serves for a missing file, a file saved before, or
  // something else in its place. Any other text replaces config.ini before the load.
  Config& loaded(const char* text) {
    if (text) {
      QmTest::writeText("config.ini", text);
    }
    // Also runs on the first call, when there is no Config yet.
    services.destroy<Config>();
    Config& config = services.create<Config>();
    config.load();
    return config;
  }
  // The order of these members matters, because they are destroyed from the last to the first: the
  // scope ends before the registry goes, and the folder is left after both.
  QmTest::FreshFolder folder;
  ServiceRegistry services;
  Services::Scope servicesInUse{services};
};

TEST_F(ConfigTest, MissingFileGivesTheDefaults) {
  Config& config = loaded(nullptr);
  // One value for each setting in the order of the enum, the same thirteen that open defaultText.
  const int defaults[] = {1, 1, 3, 3, 1, 1, 1, 1, 0, 1, 0, 1, 0};
  for (int i = 0; i < Config::SettingCount; ++i) {
    EXPECT_EQ(config.value(static_cast<Config::Setting>(i)), defaults[i]) << i;
  }
  EXPECT_EQ(config.windowWidth(), 800);
  EXPECT_EQ(config.windowHeight(), 600);
  EXPECT_EQ(config.keyConfig(1).padButton(InputButton::doubleSpeed), 4);
  EXPECT_FALSE(std::filesystem::exists("config.ini")); // nothing is written
}

TEST_F(ConfigTest, ValuesWithinLimitsAreTakenOthersIgnored) {
  struct Case {
    const char* text;
    Config::Setting setting;
    int expected;
  };
  // The limits are tried from both sides: windowSize 3 is taken and 4 is not, BGMVolume 10 is
  // taken and 11 is not. Where the text is ignored, the expected value is the default.
  const Case cases[] = {
      {"windowSize 3;", Config::WindowSize, 3},
      {"windowSize 4;", Config::WindowSize, 1},
      {"windowSize -1;", Config::WindowSize, 1},
      {"BGMVolume 10;", Config::BgmVolume, 10},
      {"BGMVolume 11;", Config::BgmVolume, 3},
      {"vsync 0;", Config::VSync, 1}, // names are case-sensitive
      {"VSync 0;", Config::VSync, 0},
      {"FPS;", Config::Fps, 0},             // no value counts as absent
      {"FPS 1,0;", Config::Fps, 1},         // the first value
      {"omit 1; omit 0;", Config::Omit, 1}, // the first attribute of the name
  };
  for (const Case& c : cases) {
    Config& config = loaded(c.text);
    EXPECT_EQ(config.value(c.setting), c.expected) << c.text;
    services.destroy<Config>();
  }
}

TEST_F(ConfigTest, WindowSizeCopyIsTakenAtLoad) {
  Config& config = loaded("windowSize 3;");
  EXPECT_EQ(config.windowWidth(), 1280);
  EXPECT_EQ(config.windowHeight(), 960);
  // Changes the entry but not the size that was copied at load, so the window does not change
  // while the game runs.
  config.entry(Config::WindowSize).set(0);
  EXPECT_EQ(config.windowWidth(), 1280); // takes effect at the next start
}

TEST_F(ConfigTest, KeyMapsByTheirButtonNames) {
  // key2 belongs to keyConfig(1), as the index starts at 0. The other player's map must keep its
  // default, 3.
  Config& config = loaded("key2{攻撃 7;}"_sj);
  EXPECT_EQ(config.keyConfig(1).padButton(InputButton::attack), 7);
  EXPECT_EQ(config.keyConfig(0).padButton(InputButton::attack), 3);
  for (int b = InputButton::decide; b <= InputButton::doubleSpeed; ++b) {
    // The buttons that the text does not name keep their defaults, which are the same for both
    // players.
    if (b != InputButton::attack) {
      EXPECT_EQ(config.keyConfig(1).padButton(b), config.keyConfig(0).padButton(b)) << b;
    }
  }
  services.destroy<Config>();
  // A button without a value counts as absent, so the pause button keeps its default, 0.
  Config& other = loaded("key1{倍速 12; ポーズ;}"_sj);
  EXPECT_EQ(other.keyConfig(0).padButton(InputButton::doubleSpeed), 12);
  EXPECT_EQ(other.keyConfig(0).padButton(InputButton::pause), 0);
}

TEST_F(ConfigTest, SaveWritesTheDefaultTextExactly) {
  startSystemSounds();
  Config& config = loaded(nullptr);
  EXPECT_TRUE(config.save());
  EXPECT_EQ(QmTest::readText("config.ini"), defaultText);
  EXPECT_EQ(QmTest::takeSystemSounds(), QmTest::SoundNames{"saved"});
}

TEST_F(ConfigTest, SavedFileReadsBack) {
  Config& config = loaded(nullptr);
  config.entry(Config::SeVolume).set(9);
  config.entry(Config::FullScreen).set(1);
  config.keyConfig(1).setPadButton(InputButton::special, 11);
  // No system data is running here, and the save succeeds without it.
  ASSERT_TRUE(config.save());
  // The first Config goes away before the second is loaded, so the values can come only from the
  // file.
  services.destroy<Config>();
  Config& again = loaded(nullptr);
  EXPECT_EQ(again.value(Config::SeVolume), 9);
  EXPECT_EQ(again.value(Config::FullScreen), 1);
  EXPECT_EQ(again.keyConfig(1).padButton(InputButton::special), 11);
}

TEST_F(ConfigTest, FailedSaveKeepsTheOldFileAndPlaysCancel) {
  startSystemSounds();
  Config& config = loaded(nullptr);
  // A folder in the way of config.ini: the write cannot succeed.
  std::filesystem::create_directory("config.ini");
  // The failure shows in the result and the cancel sound, and what stood in the place of the file
  // is left alone.
  EXPECT_FALSE(config.save());
  EXPECT_EQ(QmTest::takeSystemSounds(), QmTest::SoundNames{"cursorCancel"});
  EXPECT_TRUE(std::filesystem::is_directory("config.ini"));
}

// The player edited the file: the halt says what is wrong, where, and how
// to get the defaults back.
TEST_F(ConfigTest, MalformedFileHaltsSayingWhereAndHowToRecover) {
  QmTest::writeText("config.ini", "windowSize 1;\r\nkey1{決定 1;\r\n"_sj);
  const std::string message = QmTest::haltMessageOf([this] { services.create<Config>().load(); });
  EXPECT_NE(message.find(" : the settings file is damaged: config.ini, line 2, column 5: the element that opens here "
                         "has no '}' before the end of the text (check: 0 && \"must close tag\", byte 19). Deleting "
                         "config.ini restores the default settings."),
            std::string::npos)
      << message;
}

// An oversize file is a damaged one, halted on before any of it is read; a
// FIFO or a folder in the file's place is not read: the defaults stay.
TEST_F(ConfigTest, OversizeFileIsDamagedAndAFifoOrFolderGivesTheDefaults) {
  // The spaces alone reach the limit, and the setting in front of them takes the file 15 bytes
  // past it.
  QmTest::writeText("config.ini", "windowSize 2;\r\n" + std::string(maxConfigIniSize, ' '));
  const std::string message = QmTest::haltMessageOf([this] { services.create<Config>().load(); });
  EXPECT_NE(message.find(" : the settings file is damaged: config.ini is longer than 1048576 bytes. Deleting "
                         "config.ini restores the default settings."),
            std::string::npos)
      << message;
  // The halt came from load, after create had already put the Config into the registry, so it is
  // still there.
  services.destroy<Config>();

  std::filesystem::remove("config.ini");
  // Opening a FIFO to read would wait for a writer that does not come, so a wrong load would hang
  // here and not just fail.
  ASSERT_EQ(mkfifo("config.ini", 0644), 0);
  EXPECT_EQ(loaded(nullptr).windowWidth(), 800);
  std::filesystem::remove("config.ini");
  std::filesystem::create_directory("config.ini");
  EXPECT_EQ(loaded(nullptr).windowWidth(), 800);
}

// The player's message box: how to recover first, the parser's details left
// to standard error.
namespace {
// Stands in for the real box. It prints to standard error, where the death test looks for its
// pattern, and ends the process with a code that the test can tell from an ordinary exit. The bar
// marks the end of the text, so further details behind it would break the match.
void reportBox(const char*, const char* text) {
  std::fprintf(stderr, "box: %s|\n", text);
  std::_Exit(7);
}
} // namespace

TEST_F(ConfigTest, MalformedFileShowsHowToRecoverFirstInTheBox) {
  // In this style the child process runs the test again from its start, so it writes config.ini
  // for itself before it reaches the statement.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  QmTest::writeText("config.ini", "windowSize 1;\r\nkey1{\r\n");
  EXPECT_EXIT(
      {
        setenv("DISPLAY", ":99", 1);
        unsetenv("SDL_VIDEODRIVER");
        GameLib::Testing::setHaltMessageBox(reportBox);
        GameLib::setHaltShowsMessageBox(true);
        GameLib::setHaltHook({});
        services.create<Config>().load();
      },
      ::testing::ExitedWithCode(7),
      "box: Deleting config.ini restores the default settings.\n\nthe settings file is damaged: config.ini, "
      "line 2, column 5: the\nelement that opens here has no '}' before the end of the text.\\|");
}

// What is read differently from what the player wrote gets one debug line,
// which says where.
TEST_F(ConfigTest, IgnoredTextGetsADebugLineEach) {
  // Each case lists the complete debug output. The whole vector is compared, so an extra line
  // fails as much as a missing one.
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> lines;
  };
  // A second setting of the same name gets this text too, because the first one has been read
  // already: in "FPS 1; FPS 0;" the second counts as unknown.
  const std::string unknown = " the game knows (names are case-sensitive, and each is read once); it is ignored";
  const Case cases[] = {
      {"out of range",
       "SEVolume 3;\r\nwindowSize 7;\r\n",
       {"config.ini, line 2, column 1: windowSize 7 is outside 0 to 3; the default 1 stays"}},
      {"negative",
       "BGMVolume -1;\r\n",
       {"config.ini, line 1, column 1: BGMVolume -1 is outside 0 to 10; the default 3 stays"}},
      {"not a number",
       "windowSize banana;\r\n",
       {"config.ini, line 1, column 1: windowSize \"banana\" is not a whole number; it reads as 0"}},
      {"byte-order mark",
       "\xEF\xBB\xBFwindowSize 2;\r\n",
       {"config.ini: the file starts with a UTF-8 byte-order mark; the setting on its first line is not read",
        "config.ini, line 1, column 1: \"\xEF\xBB\xBFwindowSize\" is no setting" + unknown}},
      {"after a NUL",
       std::string("FPS 1;\r\n\0omit 1;\r\n", 17),
       {"config.ini: a NUL byte on line 2; nothing after it is read"}},
      {"unknown keys",
       "vsync 0;\r\nFPS 1;\r\n  FPS 0;\r\nkey3{決定 1;}\r\n"_sj,
       {"config.ini, line 1, column 1: \"vsync\" is no setting" + unknown,
        "config.ini, line 3, column 3: \"FPS\" is no setting" + unknown,
        "config.ini, line 4, column 1: \"key3\" is no setting" + unknown}},
      {"unknown button",
       "key1{決定 1;\r\n\t決 2;}"_sj,
       {"config.ini, line 2, column 2: \"決\" in key1 is no button"_sj + unknown}},
      {"pad button",
       "key2{攻撃 200;}"_sj,
       {"config.ini, line 1, column 6: key2 攻撃 200 is no pad button (0 to 131); it never goes down"_sj}},
      {"pad button beyond the screen's",
       "key1{\r\n決定 99;}"_sj,
       {"config.ini, line 2, column 1: key1 決定 99 is beyond the pad buttons the options screen sets (0 to 13); it "_sj
        "is kept, and works only on a pad that has it"_sj}},
      {"pad button not a number",
       "key1{決定 x;}"_sj,
       {"config.ini, line 1, column 6: key1 決定 \"x\" is not a whole number; it reads as 0"_sj}},
  };
  for (const Case& c : cases) {
    // Created before the load in each round, so it holds the lines of this case alone.
    QmTest::DebugLines lines;
    QmTest::writeText("config.ini", c.text);
    services.destroy<Config>();
    services.create<Config>().load();
    EXPECT_EQ(lines.lines(), c.lines) << c.what;
  }
  QmTest::DebugLines lines;
  // The counterpart of the cases above: the text that save writes must not cause a complaint when
  // it is read again.
  loaded(defaultText);
  EXPECT_TRUE(lines.lines().empty()) << lines.lines().front();
}

TEST_F(ConfigTest, EntrySetWrapsAround) {
  Config& config = loaded(nullptr);
  ConfigEntry& volume = config.entry(Config::BgmVolume);
  // The volume goes from 0 to 10, so one step past either end comes out at the other. Loading
  // differs: there an 11 is ignored and the default stays.
  volume.set(11);
  EXPECT_EQ(volume.value(), 0);
  volume.set(-1);
  EXPECT_EQ(volume.value(), 10);
  volume.set(5);
  EXPECT_EQ(volume.value(), 5);
}

TEST_F(ConfigTest, AssignCopiesEverything) {
  Config& config = loaded("windowSize 2; key1{特殊 9;}"_sj);
  Config copy;
  copy.assign(config);
  // The window size that was taken at load is copied along with the entries; windowSize 2 stands
  // for a width of 1024.
  EXPECT_EQ(copy.windowWidth(), 1024);
  EXPECT_EQ(copy.keyConfig(0).padButton(InputButton::special), 9);
  EXPECT_STREQ(copy.entry(Config::Omit).name(), "omit");
  EXPECT_EQ(copy.text(), config.text());
}

TEST_F(ConfigTest, ApplySetsVolumeAndJoystickMaps) {
  // Chosen before the renderer is created, so that the graphics calls are recorded and can be
  // looked up at the end.
  GameLib::Graphics::Manager::useRecordingBackend();
  services.create<InputState>();
  SceneRenderer& renderer = services.create<SceneRenderer>(800, 600);
  services.create<PrimitiveDetail>();
  // Turns each of these settings away from its default, so a value that apply does not pass on
  // would show.
  Config& config = loaded("SEVolume 7; key1{攻撃 9;} key2{決定 6;} pad 0; pixelShader 0; textAntialias 0; omit 1;"_sj);
  config.apply();
  // The settings the services follow are pushed into them.
  EXPECT_FALSE(services.require<InputState>().padEnabled());
  EXPECT_FALSE(renderer.pixelLighting());
  EXPECT_FALSE(renderer.textWriter().font(1).isAntiAliased());
  EXPECT_TRUE(services.require<PrimitiveDetail>().omit);
  // The setting runs from 0 to 10 and the master volume is a tenth of it, so 7 becomes 0.7.
  EXPECT_FLOAT_EQ(SoundEffect::masterVolume, 0.7f);
  EXPECT_EQ(services.find<InputState>()->player(0).map().joystick[InputButton::attack], 9);
  EXPECT_EQ(services.find<InputState>()->player(1).map().joystick[InputButton::decide], 6);
  // The keyboard map stays.
  EXPECT_EQ(services.find<InputState>()->player(0).map().key[InputButton::attack], 'z');
  // The text does not name textureFilter, so its default of 1 applies, and the last recorded
  // filter call has to switch linear filtering on.
  EXPECT_TRUE(
      GameLib::Graphics::Recording::callsOf(GameLib::Graphics::Call::SET_TEXTURE_FILTER).back().state.linearFilter);
}

} // namespace
