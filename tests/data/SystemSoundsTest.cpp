// The sounds SystemData holds: the system sounds of the menus and the main
// sound list, on the sample game's lists and waves.
#include "data/SystemData.h"
#include "support/SystemDataServices.h"
#include "util/text/Cp932.h"

#include "data/DataTestSupport.h"
#include "render/SceneRenderer.h"
#include "render/resource/ResourceManager.h"

#include "data/definition/Arts.h"
#include "sound/SoundEffectQueue.h"
#include "support/SampleData.h"
#include "util/service/DebugNotes.h"
#include "util/time/FrameCounter.h"
#include "GameLib/Graphics/Manager.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class SystemSoundsTest : public QmTest::GameServicesTest {
protected:
  void SetUp() override {
    GameServicesTest::SetUp();
    QmTest::copySampleLists();
    QmTest::copySampleSounds();
    // SystemData loads the system pictures; the release between battles
    // reads the container lists too.
    QmTest::copySamplePictures();
    QmTest::writeDiskFile("arc/picture/foldingContainer/list.txt", "");
    QmTest::writeDiskFile("arc/picture/wallpaper/list.txt", "");
    GameLib::Graphics::Manager::useRecordingBackend(800, 600);
    services.create<DebugNotes>();
    services.create<ResourceManager>();
    services.create<SceneRenderer>(800, 600);
    services.create<SoundEffectQueue>();
    QmTest::startSystemData(services);
  }
  SystemData& data() { return services.require<SystemData>(); }
  // Waits (bounded) until the effect's wave has loaded.
  static bool loaded(const SoundEffect& effect) {
    for (int i = 0; i < 5000 && !(effect.wave() && effect.wave().isReady()); ++i) {
      GameLib::Threading::sleep(1);
    }
    return effect.wave() && effect.wave().isReady() && !effect.wave().isError();
  }
};

TEST_F(SystemSoundsTest, TheMenusSoundsPlayFromTheSystemList) {
  const struct {
    void (*play)();
    const char* name;
  } sounds[] = {{&SystemResources::playCursorOk, "cursorOk"},
                {&SystemResources::playCursorCancel, "cursorCancel"},
                {&SystemResources::playSaved, "saved"}};
  for (const auto& s : sounds) {
    SCOPED_TRACE(s.name);
    SoundEffect* effect = data().resources.sounds.find(s.name);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->path(), "arc/system/sound/" + std::string(s.name) + ".wav");
    s.play(); // the first play may only queue a voice while the wave loads
    ASSERT_TRUE(loaded(*effect));
    s.play();
    EXPECT_TRUE(effect->isSounding());
  }
}

// The names the code plays from the main list, and the release between
// battles: every wave goes back to the cache and the next play takes it
// again.
TEST_F(SystemSoundsTest, TheMainListPlaysByNameAndGivesItsWavesBackBetweenBattles) {
  FrameCounter = 100; // past the intervals of the battle's sounds
  for (const char* name : {"実績解除"_sj, "カットイン"_sj, "買いもの"_sj, "shot", "hit", "blast"}) {
    SCOPED_TRACE(name);
    SoundEffect* effect = data().sound.get(name);
    ASSERT_NE(effect, nullptr);
    SystemData::playSound(name);
    ASSERT_TRUE(loaded(*effect));
  }
  EXPECT_EQ(data().sound.get("shot")->path(), "arc/sound/shot.wav"); // from the included list
  ResourceCache<GameLib::Sound::Wave>& waves = services.require<ResourceManager>().waveCache();
  const std::string path = data().sound.get("hit")->path();
  EXPECT_EQ(waves.useCount(path.c_str()), 1);
  data().releaseBattleResources();
  for (int i = 0; i < data().sound.count(); ++i) {
    EXPECT_FALSE(data().sound.at(i).wave()) << i;
  }
  EXPECT_EQ(waves.useCount(path.c_str()), 0);
  FrameCounter += 10;
  SystemData::playSound("hit");
  EXPECT_EQ(waves.useCount(path.c_str()), 1);

  QmTest::DebugLines lines;
  SystemData::playSound("無い音"_sj);
  SystemData::playSound("無い音"_sj);
  ASSERT_EQ(lines.lines().size(), 1u);
  EXPECT_NE(lines.lines()[0].find("arc/sound/list.txt: no sound \"無い音\""_sj), std::string::npos);
}

// A sound that plays nothing is said once in a run, and again in the next
// run in the same process: each registry has notes of its own. A run here
// is a registry of its own notes, sharing the fixture's system data.
TEST_F(SystemSoundsTest, EachRunSaysOnceWhichSoundsPlayNothing) {
  Arts arts;
  arts.sounds.push_back(ArtsSound{"無い音"_sj, true});
  const struct {
    const char* what;
    bool withData;
    std::function<void()> play;
    std::string line;
  } cases[] = {
      {"main list", true, [] { SystemData::playSound("無い音"_sj); },
       "arc/sound/list.txt: no sound \"無い音\"; nothing plays"_sj},
      {"arts", true, [&] { arts.playSounds(GameLib::Math::Vector3(0.f, 0.f, 0.f)); },
       "arc/sound/list.txt: no sound \"無い音\" (an arts sound plays nothing)"_sj},
      {"system sound without data", false, [] { SystemResources::playCursorOk(); },
       "arc/system/sound/list.txt: no sound \"cursorOk\" (no system data running)"},
  };
  for (const auto& c : cases) {
    for (int run = 1; run <= 2; ++run) {
      SCOPED_TRACE(std::string(c.what) + ", run " + std::to_string(run));
      ServiceRegistry runServices;
      Services::Scope inUse(runServices);
      runServices.create<DebugNotes>();
      if (c.withData) {
        runServices.provide<SystemData>(data());
        runServices.provide<SceneRenderer>(services.require<SceneRenderer>());
      }
      QmTest::DebugLines lines;
      c.play();
      c.play();
      EXPECT_EQ(lines.lines(), std::vector<std::string>{c.line});
    }
  }
}

} // namespace
