// Sound effects, their lists and the queue of extra voices, mixed without a
// device (the test steps the mixer), and once through SDL's disk driver.
#include "sound/SoundEffect.h"
#include "sound/SoundEffectQueue.h"
#include "sound/SoundList.h"
#include "util/text/Cp932.h"

#include "data/DataTestSupport.h"
#include "file/list/Database.h"
#include "render/resource/ResourceManager.h"
#include "sound/AudioTestSupport.h"
#include "support/HaltCatcher.h"
#include "util/time/FrameCounter.h"

#include "GameLib/FileIO/Slot.h"

#include <gtest/gtest.h>

#include <climits>
#include <condition_variable>
#include <mutex>

namespace {

using namespace QmAudioTest;
using QmSoundTest::constant;
using QmSoundTest::mix;
using QmSoundTest::wav16;
using QmTest::writeDiskFile;

// Steps the mixer by hand through most cases, so that sample values at known frames show which
// sounds play and how loud. A play goes to the effect's own player or becomes a voice in the
// SoundEffectQueue, whose update() starts voices with a ready wave and removes finished ones; the
// tests therefore order play, update and mix with care. FrameCounter, SoundEffect::masterVolume
// and the gate pointer are globals shared with the code under test. The fixture sets the first two
// before a test, and the gate is set and cleared by the one test that holds back a load.
class SoundEffectTest : public QmTest::GameServicesTest {
protected:
  void SetUp() override {
    GameServicesTest::SetUp();
    // The waves here are written at 44100 Hz too, so one source frame gives one mixed frame, and
    // the frame counts and exact sample values in the tests rely on that.
    GameLib::Internal::setSoundMixRate(44100);
    services.create<ResourceManager>();
    services.create<SoundEffectQueue>();
    FrameCounter = 0;
    SoundEffect::masterVolume = 1.f;
  }
  void TearDown() override {
    // Destroying the services comes before the count, so a player that is still sounding here has
    // outlived both the queue and the test's own lists, which went when the test body ended.
    services.destroyAll();
    EXPECT_EQ(GameLib::Internal::soundPlayingCount(), 0);
    // The master volume is static and would carry over into later tests; SetUp's 1 gives 0 dB for
    // a full-volume effect, this puts 0.3 back.
    SoundEffect::masterVolume = 0.3f;
    GameServicesTest::TearDown();
  }
  SoundEffectQueue& queue() { return services.require<SoundEffectQueue>(); }
  // A wave in the cache, loaded, so that a first play finds it ready.
  GameLib::Sound::Wave preload(const char* path) {
    // Acquires the wave to start its load, waits at most 5000 sleeps of 1 ms, then releases its
    // use again. The cache's use count is thus back where it was, and a later count of 1 belongs
    // to the effect alone.
    GameLib::Sound::Wave wave = services.require<ResourceManager>().waveCache().acquire(path);
    for (int i = 0; i < 5000 && !wave.isReady(); ++i) {
      GameLib::Threading::sleep(1);
    }
    EXPECT_TRUE(wave.isReady());
    services.require<ResourceManager>().waveCache().release(wave);
    return wave;
  }
  // A list of one member, loaded, with its wave of frames samples at 1000.
  SoundEffect& oneEffect(SoundList& list, const std::string& keys, int frames) {
    // The keys go inside the member's braces, so they must be complete, as in "volume 50;". The
    // reference returned points into the list, which has to outlive it.
    writeDiskFile("sound/e.wav", wav16(1, 44100, constant(frames, 1000)));
    writeDiskFile("sound/list.txt", "member{name e;file e.wav;" + keys + "}");
    list.load("sound/list.txt");
    return *list.find("e");
  }
};

TEST_F(SoundEffectTest, ListMembersReadTheirKeysWithTheListsFolder) {
  writeDiskFile("arc/system/sound/list.txt", "member{name a;file a.wav;}\n"
                                             "member{name b;path x/b.wav;volume 50;overwrite true;interval 12;}\n"
                                             "member{name c;file c.wav;path x/c.wav;overwrite;}\n"
                                             "member{file nameless.wav;}\n"
                                             "member{name a;file a2.wav;volume 0;}\n"
                                             "include{file other.txt;}\n");
  SoundList list;
  list.load("arc/system/sound/list.txt");
  // Five members are counted although two share the name "a" and one has no name; the include line
  // adds nothing, and other.txt does not even exist.
  ASSERT_EQ(list.count(), 5); // members only: the system list has no includes
  const struct {
    const char* name;
    // A "file" value is joined to the folder of the list, while a "path" value is taken as it
    // stands.
    const char* path;
    // The list gives volume in percent: 50 reads as 0.5, and a missing key as 1.
    float volume;
    bool overwrite;
    int interval;
  } expected[] = {
      {"b", "x/b.wav", 0.5f, true, 12},
      {"c", "arc/system/sound/c.wav", 1.f, true, 0},   // "file" wins; "overwrite;" alone is true
      {"a", "arc/system/sound/a2.wav", 0.f, false, 0}, // the later of one name
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(e.name);
    const SoundEffect* effect = list.find(e.name);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->path(), e.path);
    EXPECT_FLOAT_EQ(effect->volume(), e.volume);
    EXPECT_EQ(effect->overwrite(), e.overwrite);
    EXPECT_EQ(effect->interval(), e.interval);
    EXPECT_EQ(effect->lastPlayed(), 0);
    EXPECT_FALSE(effect->wave()); // acquired on the first play
  }
  EXPECT_EQ(list.at(0).path(), "arc/system/sound/a.wav"); // the earlier stays in the list
  EXPECT_EQ(list.at(3).path(), "arc/system/sound/nameless.wav");

  // The main list: every member's "file" under "arc/sound/", its includes' too.
  writeDiskFile("arc/sound/list.txt", "member{name 実績解除;file 実績解除.wav;}\ninclude{file more.txt;}\n"_sj);
  writeDiskFile("arc/sound/more.txt", "member{name shot;file shot.wav;interval 3;}\n");
  // The reader passed in supplies the folder. Database follows the include, so the count of 2 is
  // one member from each file.
  Database<SoundEffect> main("arc/sound/list.txt", &SoundEffect::readMainListMember);
  ASSERT_EQ(main.count(), 2);
  EXPECT_EQ(main.get("実績解除"_sj)->path(), "arc/sound/実績解除.wav"_sj);
  EXPECT_EQ(main.get("shot")->path(), "arc/sound/shot.wav");
  EXPECT_EQ(main.get("shot")->interval(), 3);
}

TEST_F(SoundEffectTest, AMemberWithoutAFileOrWithABadValueHalts) {
  const struct {
    const char* text;
    // The key that the message must name. A member with neither "file" nor "path" is reported
    // under "path"; a bare "volume;" or "interval;" halts, unlike a bare "overwrite;", which means
    // true.
    const char* key;
  } cases[] = {
      {"member{name a;}", "path"},
      {"member{name a;file;}", "file"},
      {"member{name a;file a.wav;volume;}", "volume"},
      {"member{name a;file a.wav;interval;}", "interval"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    writeDiskFile("list.txt", c.text);
    SoundList list;
    const std::string message = QmTest::haltMessageOf([&] { list.load("list.txt"); });
    EXPECT_NE(message.find("list.txt"), std::string::npos) << message;
    EXPECT_NE(message.find(c.key), std::string::npos) << message;
  }
}

TEST_F(SoundEffectTest, AttenuationIsTheFixedCurveOfMasterTimesVolume) {
  const struct {
    // The curve is applied to the product and decibels are not added: 0.3 x 0.5 = 0.15 gives -35,
    // whereas -12 and -3 taken separately would make -15. A product of 0 gives the floor of -100.
    float master, volume;
    int decibels;
  } cases[] = {{1.f, 1.f, 0}, {0.3f, 1.f, -12}, {0.f, 1.f, -100}, {1.f, 0.5f, -3}, {0.3f, 0.5f, -35}, {1.f, 0.f, -100}};
  for (const auto& c : cases) {
    SoundEffect::masterVolume = c.master;
    EXPECT_EQ(SoundEffect::attenuation(c.volume), c.decibels) << c.master << " x " << c.volume;
  }
  EXPECT_EQ(attenuationOf(0.24f), -18); // the music's curve: no master volume
}

// interval 10, asked to play on every pass: it sounds at 11, 22, 33 (never
// while FrameCounter <= lastPlayed + 10, and lastPlayed starts at 0).
TEST_F(SoundEffectTest, AnIntervalLetsOnePlayThroughInEveryElevenPasses) {
  SoundList list;
  SoundEffect& effect = oneEffect(list, "interval 10;", 100);
  const GameLib::Sound::Wave loaded = preload("sound/e.wav");
  std::vector<int> sounded;
  // The global itself is the loop variable, because play() compares it with lastPlayed. After the
  // play at 11 the next needs a counter above 21, hence 22.
  for (FrameCounter = 1; FrameCounter <= 40; ++FrameCounter) {
    effect.play();
    queue().update();
    // 735 frames are a sixtieth of a second at 44100 Hz. The wave has only 100, so it ends within
    // its pass: a nonzero first sample means a play in this very pass, and no play finds the
    // effect still sounding and queues a voice.
    const auto out = mix(735);
    if (out[0] != 0) {
      sounded.push_back(FrameCounter);
      EXPECT_EQ(out[0], 1000);
    }
  }
  EXPECT_EQ(sounded, (std::vector<int>{11, 22, 33}));
  EXPECT_EQ(effect.lastPlayed(), 33);
  EXPECT_EQ(queue().voiceCount(), 0);
}

// The same pace across the counter's wrap to INT_MIN: a sum with the last
// stamp would hold the sound back for another 2^31 passes.
TEST_F(SoundEffectTest, AnIntervalKeepsItsPaceWhereTheCounterWraps) {
  SoundList list;
  SoundEffect& effect = oneEffect(list, "interval 10;", 100);
  const GameLib::Sound::Wave loaded = preload("sound/e.wav");
  std::vector<int> sounded;
  FrameCounter = INT_MAX - 15;
  for (int pass = 0; pass < 40; ++pass, advanceFrameCounter()) {
    effect.play();
    queue().update();
    if (mix(735)[0] != 0) {
      sounded.push_back(pass);
    }
  }
  EXPECT_EQ(sounded, (std::vector<int>{0, 11, 22, 33})); // the wrap is after pass 15
}

TEST_F(SoundEffectTest, PlaysWhileSoundingAddVoicesOfTheirOwnThatLeaveWhenDone) {
  SoundList list;
  SoundEffect& effect = oneEffect(list, "volume 50;", 1000);
  const GameLib::Sound::Wave loaded = preload("sound/e.wav");
  SoundEffect::masterVolume = 0.3f;
  // The member's 0.5 times the master's 0.3 is 0.15, so this is the factor for -35 dB.
  const float gain = static_cast<float>(std::pow(10.0, SoundEffect::attenuation(0.5f) / 20.0));
  effect.play();
  EXPECT_TRUE(effect.isSounding());
  EXPECT_EQ(queue().voiceCount(), 0);
  effect.play();
  effect.play(0.5f);
  effect.play();
  ASSERT_EQ(queue().voiceCount(), 3);
  // The argument of play() multiplies the member's volume: 0.5 x 0.5 = 0.25. The master volume is
  // not in the stored value; it comes in with the attenuation.
  EXPECT_FLOAT_EQ(queue().voice(1).volume, 0.25f);
  // Moves the effect's own player 100 frames ahead before update() starts the voices. That lead
  // lets the end of the own player be told apart from the end of the voices.
  mix(100);
  queue().update();
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(queue().voice(i).started);
    EXPECT_TRUE(queue().voice(i).player.isPlaying());
  }
  EXPECT_FALSE(queue().voice(0).player == queue().voice(2).player);
  const float gainHalf = static_cast<float>(std::pow(10.0, SoundEffect::attenuation(0.25f) / 20.0));
  auto out = mix(100);
  // Four sounds add up: the own player and voices 0 and 2 at gain, voice 1 at gainHalf. The
  // tolerance of 2 covers rounding.
  EXPECT_NEAR(out[0], 1000 * (3 * gain + gainHalf), 2);
  // A direct play of a sounding effect without overwrite does not restart it.
  effect.playNow();
  out = mix(800);
  // Output is interleaved stereo, so index 2 * 799 is the left sample of the last frame mixed. The
  // own player has then given 100 + 100 + 800 = 1000 frames, its whole wave, and the voices 900.
  EXPECT_NEAR(out[2 * 799], 1000 * (3 * gain + gainHalf), 2);
  out = mix(100); // the effect's own player has ended, the voices 100 frames later
  EXPECT_NEAR(out[0], 1000 * (2 * gain + gainHalf), 2);
  EXPECT_FALSE(effect.isSounding());
  queue().update();
  EXPECT_EQ(queue().voiceCount(), 0);
  EXPECT_EQ(mix(10)[0], 0);
}

TEST_F(SoundEffectTest, OverwriteRestartsASoundingEffect) {
  SoundList list;
  std::vector<std::int16_t> ramp;
  for (int i = 0; i < 400; ++i) {
    // Sample i holds i + 1, so a mixed value tells the position in the wave: 1 is the start, 101
    // the frame after 100 played ones.
    ramp.push_back(static_cast<std::int16_t>(i + 1));
  }
  writeDiskFile("ramp.wav", wav16(1, 44100, ramp));
  writeDiskFile("list.txt", "member{name o;file ramp.wav;overwrite true;}\nmember{name n;file ramp.wav;}\n");
  list.load("list.txt");
  const GameLib::Sound::Wave loaded = preload("ramp.wav");
  for (const char* name : {"o", "n"}) {
    SCOPED_TRACE(name);
    list.play(name);
    mix(100);
    // For "n" this second play queues a voice, but update() is not called here, so the voice stays
    // unheard and the next sample comes from the first play alone.
    list.play(name);
    EXPECT_EQ(mix(1)[0], std::string(name) == "o" ? 1 : 101);
    mix(400);
  }
}

// The kit's file loader held on one file: a wave still loading.
struct Gate {
  std::mutex mutex;
  std::condition_variable changed;
  bool open = false;
  std::string name;
  std::vector<unsigned char> bytes;
};
// The factory is a plain function pointer and GatedSlot is built without arguments, so the slot
// reaches the test's Gate through this global.
Gate* gate = nullptr;

class GatedSlot : public GameLib::FileIO::Slot {
public:
  GameLib::FileIO::SlotFile open(const char* name) override {
    GameLib::FileIO::SlotFile file;
    if (name == gate->name) {
      // An empty but real stream, which gives close() something to pass to fclose; the content
      // comes from gate->bytes. Any other name gets a default SlotFile.
      file.stream = std::fopen("/dev/null", "rb");
      file.entryIndex = 0;
    }
    return file;
  }
  void getFileSize(const GameLib::FileIO::SlotFile&, std::size_t* storedSize, std::size_t* fullSize) override {
    *storedSize = *fullSize = gate->bytes.size();
  }
  std::vector<unsigned char> allocate(std::size_t fullSize, int) override {
    return std::vector<unsigned char>(fullSize + 1);
  }
  bool read(std::vector<unsigned char>& buffer, std::size_t, const GameLib::FileIO::SlotFile&) override {
    std::unique_lock<std::mutex> lock(gate->mutex);
    // Blocks the loading thread, not the test's, which goes on to open the gate. The predicate
    // also covers a gate opened before the wait begins, when the notification would be missed.
    gate->changed.wait(lock, [] { return gate->open; });
    std::copy(gate->bytes.begin(), gate->bytes.end(), buffer.begin());
    // False does not signal a failure: the wave that goes on to play is read through this same
    // return.
    return false;
  }
  void close(const GameLib::FileIO::SlotFile& file) override { std::fclose(file.stream); }
};

std::unique_ptr<GameLib::FileIO::Slot> gatedFactory(const char* archiveName) {
  // A null archive name stands for loose files, so list.txt still loads from disk while "gate.dat"
  // is served by the gated slot.
  return archiveName ? std::unique_ptr<GameLib::FileIO::Slot>(std::make_unique<GatedSlot>())
                     : GameLib::FileIO::createLooseFileSlot();
}

// A play before the wave has loaded queues a voice, which starts at the
// first update that finds the wave ready; a wave that fails to load plays
// nothing and its voice is removed.
TEST_F(SoundEffectTest, AVoiceWaitsForItsWaveAndLeavesWhenTheWaveFails) {
  for (bool decodes : {true, false}) {
    SCOPED_TRACE(decodes ? "a wave" : "not a wave");
    Gate g;
    // The two rounds share one wave cache, keyed by path, so the second needs a name of its own or
    // it could be handed the first round's wave.
    g.name = decodes ? "gated.wav" : "broken.wav";
    g.bytes = decodes ? wav16(1, 44100, constant(200, 700)) : Bytes(64, 'x');
    gate = &g;
    // The factory has to be in place before the restart that opens "gate.dat", and at the end it
    // is reset before the restart that drops the gated slot. Only then may the global be cleared
    // and g go out of scope.
    GameLib::FileIO::setArchiveFactory(&gatedFactory);
    GameLib::FileIO::restartManager({"gate.dat"}, 1);
    writeDiskFile("list.txt", "member{name g;path " + g.name + ";}\n");
    SoundList list;
    list.load("list.txt");
    FrameCounter = 5;
    list.play("g");
    ASSERT_EQ(queue().voiceCount(), 1);
    // lastPlayed is set when the play is accepted, even though nothing sounds yet, so the interval
    // counts from the request.
    EXPECT_EQ(list.find("g")->lastPlayed(), 5);
    queue().update();
    EXPECT_EQ(queue().voiceCount(), 1);
    EXPECT_FALSE(queue().voice(0).started);
    {
      std::lock_guard<std::mutex> lock(g.mutex);
      g.open = true;
    }
    g.changed.notify_all();
    // Bounded at 5000 sleeps of 1 ms, so a load that does not finish fails the checks below
    // instead of hanging.
    for (int i = 0; i < 5000 && !list.find("g")->wave().isReady(); ++i) {
      GameLib::Threading::sleep(1);
    }
    queue().update();
    if (decodes) {
      ASSERT_EQ(queue().voiceCount(), 1);
      EXPECT_TRUE(queue().voice(0).started);
      EXPECT_EQ(mix(1)[0], 700);
      // The wave has 200 frames and one is already mixed, so 300 more run past its end and the
      // next update() removes the voice.
      mix(300);
      queue().update();
    }
    EXPECT_EQ(queue().voiceCount(), 0);
    list.play("g"); // ready now: played directly, or nothing for a failed wave
    EXPECT_EQ(list.find("g")->isSounding(), decodes);
    EXPECT_EQ(queue().voiceCount(), 0);
    mix(300);
    GameLib::FileIO::setArchiveFactory(nullptr);
    GameLib::FileIO::restartManager({}, 1);
    gate = nullptr;
  }
}

// A wave that does not decode plays nothing and is said once, with the list
// line that names it; a wave found nowhere halts naming that line.
TEST_F(SoundEffectTest, AFailingWaveNamesTheListLineThatAskedForIt) {
  writeDiskFile("broken.wav", std::string(64, 'x'));
  writeDiskFile("list.txt", "member{name a;file a.wav;}\nmember{name b;\n\tpath broken.wav;}\n");
  SoundList list;
  list.load("list.txt");
  QmTest::DebugLines lines;
  list.play("b");
  for (int i = 0; i < 5000 && !list.find("b")->wave().isReady(); ++i) {
    GameLib::Threading::sleep(1);
  }
  queue().update();
  ASSERT_EQ(lines.lines().size(), 1u);
  EXPECT_EQ(lines.lines()[0].rfind("Sound: can't use wave broken.wav: ", 0), 0u) << lines.lines()[0];
  EXPECT_NE(lines.lines()[0].find(", asked for by list.txt, line 3, column 2: attribute \"path\" of member \"b\" "
                                  "(element \"root/member\")"),
            std::string::npos)
      << lines.lines()[0];

  GTEST_FLAG_SET(death_test_style, "threadsafe"); // the loader is a thread
  EXPECT_EXIT(
      {
        list.play("a");
        for (int i = 0; i < 5000; ++i) {
          GameLib::Threading::sleep(1);
        }
      },
      ::testing::ExitedWithCode(3),
      "can't open file! \\( a.wav \\): looked for it as a loose file in the game folder [^,]*, asked for by list.txt, line 1, column "
      "15: attribute \"file\" of member \"a\"");
}

TEST_F(SoundEffectTest, UnloadGivesTheWaveBackAndANameTheListLacksIsReportedOnce) {
  SoundList list;
  SoundEffect& effect = oneEffect(list, "", 100);
  ResourceCache<GameLib::Sound::Wave>& cache = services.require<ResourceManager>().waveCache();
  const GameLib::Sound::Wave loaded = preload("sound/e.wav");
  list.play("e");
  // The use count is the effect's own, as preload() has released its use.
  EXPECT_EQ(cache.useCount("sound/e.wav"), 1);
  effect.unload();
  EXPECT_EQ(cache.useCount("sound/e.wav"), 0);
  EXPECT_TRUE(cache.isIdle("sound/e.wav"));
  EXPECT_FALSE(effect.wave());
  EXPECT_FALSE(effect.isSounding());
  list.play("e"); // acquired again, from the idle entry
  EXPECT_TRUE(effect.wave() == loaded);
  EXPECT_TRUE(effect.isSounding());
  // Plays the 100-frame wave out, so that the count of playing sounds at the end can only come
  // from the unknown name.
  mix(200);

  QmTest::DebugLines lines;
  list.play("無い"_sj);
  list.play("無い"_sj);
  ASSERT_EQ(lines.lines().size(), 1u);
  EXPECT_NE(lines.lines()[0].find("sound/list.txt: no sound \"無い\""_sj), std::string::npos);
  EXPECT_EQ(queue().voiceCount(), 0);
  EXPECT_EQ(GameLib::Internal::soundPlayingCount(), 0);
}

// Through SDL's disk driver: at "SEVolume" 3 an effect of volume 100 comes
// out at -12 dB, and its interval lets two of thirty passes through. A pass
// that plays it waits until the device has played it out, so that the
// bursts never overlap however the device keeps pace.
TEST_F(SoundEffectTest, TheDeviceOutputFollowsTheVolumeAndTheInterval) {
  SoundList list;
  SoundEffect& effect = oneEffect(list, "interval 10;", 2205);
  const GameLib::Sound::Wave loaded = preload("sound/e.wav");
  SoundEffect::masterVolume = 0.3f;
  DiskDevice device;
  const auto playedOut = [&] {
    for (int i = 0; i < 30000 && effect.isSounding(); ++i) {
      GameLib::Threading::sleep(1);
    }
    return !effect.isSounding();
  };
  for (FrameCounter = 1; FrameCounter <= 30; ++FrameCounter) {
    effect.play();
    queue().update();
    ASSERT_TRUE(playedOut()) << FrameCounter;
    EXPECT_EQ(queue().voiceCount(), 0); // never a second voice
  }
  ASSERT_TRUE(device.waitForFrames(device.frames() + 4096)); // the last burst is in the file
  const Samples out = device.stop();
  const int level = static_cast<int>(std::lround(1000 * std::pow(10.0, -12 / 20.0)));
  int bursts = 0;
  std::size_t run = 0;
  for (std::size_t i = 0; i <= out.size(); ++i) {
    if (i < out.size() && out[i] != 0) {
      ASSERT_NEAR(out[i], level, 1) << i;
      ++run;
    } else if (run > 0) {
      EXPECT_EQ(run, 2205u);
      ++bursts;
      run = 0;
    }
  }
  EXPECT_EQ(bursts, 2);
}

} // namespace
