#include "app/AppTestSupport.h"
#include "app/FlowDoubles.h"

#include "app/Application.h"
#include "app/RootSequence.h"
#include "battle/world/WorldRegistry.h"
#include "data/SystemData.h"
#include "data/config/Config.h"
#include "file/FileCache.h"
#include "file/PlayerFiles.h"
#include "input/InputState.h"
#include "render/SceneRenderer.h"
#include "render/resource/ResourceManager.h"
#include "script/talk/FaceManager.h"
#include "sound/BGM.h"
#include "sound/SoundEffect.h"
#include "sound/SoundEffectQueue.h"
#include "support/HaltCatcher.h"
#include "support/PlayedSounds.h"
#include "support/SampleData.h"
#include "util/math/RandomUtil.h"
#include "util/service/DebugNotes.h"
#include "util/service/Services.h"
#include "util/text/Cp932.h"
#include "util/time/FrameCounter.h"
#include "widget/FrontEnd.h"
#include "widget/SystemPictures.h"

#include "GameLib/FileIO/Manager.h"
#include "GameLib/Framework.h"
#include "GameLib/Graphics/Recording.h"
#include "GameLib/Threading/Thread.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

namespace Testing = GameLib::Input::Testing;
using GameLib::Graphics::Call;
using GameLib::Graphics::Recording;

constexpr int keyCtrl = 132;
constexpr int keySpace = 32;
constexpr int keyEsc = 130;
constexpr int keyZ = 'z';

// A title that records what it saw on each update. When marking, it then
// leaves a mark of its pass in each thing the frame loop steps after the
// flow: a draw of nothing in the renderer's queues (only a flush takes it
// out, and it sends nothing to the device), a darkened frame (a frame end
// draws the overlay) and a voice in the sound queue (a step starts it).
struct PassProbe {
  bool skipDrawing;
  int decideCounter;
  int frameCounter;
  int framesBegun;   // frame starts the device had seen
  int queuedDraws;   // draws waiting in the renderer's queues
  int waitingVoices; // voices the sound queue had not started
};

// Frame starts since the recording was last cleared: each one fades the
// spot light and sends its new intensity (nothing else in these tests
// sends one).
int framesBegun() {
  int n = 0;
  for (const GameLib::Graphics::CallRecord& r : Recording::callsOf(Call::SET_LIGHT_INTENSITY)) {
    n += r.lightIndex == SceneRenderer::spotSlot ? 1 : 0;
  }
  return n;
}

int queuedDraws(const SceneRenderer& renderer) {
  return renderer.backgroundCount() + renderer.opaqueCount() + renderer.transparentCount() + renderer.frontEndCount();
}

int waitingVoices(const SoundEffectQueue& queue) {
  int n = 0;
  for (int i = 0; i < queue.voiceCount(); ++i) {
    n += queue.voice(i).started ? 0 : 1;
  }
  return n;
}

// Overlays drawn since the recording was last cleared: one per frame end
// after a marking pass.
int darkenedFrames() { return static_cast<int>(Recording::callsOf(Call::RECTANGLE).size()); }

class ProbeTitle : public Title {
public:
  ProbeTitle(std::vector<PassProbe>& probes, int quitAt, const SoundEffect* const& voice)
    : Title(StandIn{}), mProbes(probes), mQuitAt(quitAt), mVoice(voice) {}
  int update() override {
    SceneRenderer& renderer = Services::require<SceneRenderer>();
    SoundEffectQueue& sounds = Services::require<SoundEffectQueue>();
    mProbes.push_back({renderer.skipDrawing(),
                       Services::require<InputState>().player(-1).rawCounter(InputButton::decide), FrameCounter,
                       framesBegun(), queuedDraws(renderer), waitingVoices(sounds)});
    if (mVoice) {
      renderer.submit(Mesh(), GameLib::Graphics::Texture(), DrawState());
      renderer.setBrightness(0.5f);
      sounds.add(*mVoice, 1.f, false);
    }
    if (static_cast<int>(mProbes.size()) == mQuitAt) {
      mChoice = Quit;
      return 1;
    }
    return 0;
  }

private:
  std::vector<PassProbe>& mProbes;
  int mQuitAt;
  const SoundEffect* const& mVoice;
};

class ProbeFactory : public QmTest::FakeScreenFactory {
public:
  Title* createTitle() override { return new ProbeTitle(probes, quitAt, voice); }
  std::vector<PassProbe> probes;
  int quitAt = 0;
  // The effect of the probe's voices; the probe marks its passes once set.
  const SoundEffect* voice = nullptr;
};

class ApplicationTest : public ::testing::Test {
protected:
  void SetUp() override {
    GameLib::Graphics::Manager::useRecordingBackend(800, 600);
    // The music player reads its track table at start, the system data its
    // system sounds, the window and HUD pictures load at start.
    QmTest::copySampleLists({"bgm/bgm.txt"});
    QmTest::copySamplePictures();
    QmTest::copySampleSounds();
    Testing::resetDevices();
    Testing::setKeysDown({});
    services.provide<ScreenFactory>(factory);
    services.create<InputState>();
    services.create<Config>().load();
  }
  void TearDown() override {
    application.reset();
    services.destroyAll();
    Testing::resetDevices();
    // Reads still queued (the pictures' textures load in the background) end
    // here, while the test's folder is still the working folder.
    GameLib::FileIO::restartManager({}, 1);
  }
  void start() {
    application = std::make_unique<Application>(services, 1u);
    config().apply();
  }
  // start, with the probe marking its passes: its voices are of an effect
  // of the main list whose wave has loaded (the play that loads it queues a
  // voice, started here).
  void startMarking() {
    start();
    SoundEffect& effect = *services.require<SystemData>().sound.get("カットイン"_sj);
    effect.play();
    for (int i = 0; i < 5000 && !effect.wave().isReady(); ++i) {
      GameLib::Threading::sleep(1);
    }
    ASSERT_TRUE(effect.wave().isReady() && !effect.wave().isError());
    sounds().update();
    ASSERT_EQ(waitingVoices(sounds()), 0);
    factory.voice = &effect;
    Recording::clear();
  }
  Application& app() { return *application; }
  Config& config() { return services.require<Config>(); }
  SceneRenderer& renderer() { return services.require<SceneRenderer>(); }
  SoundEffectQueue& sounds() { return services.require<SoundEffectQueue>(); }

  QmTest::FreshFolder folder;
  ProbeFactory factory;
  ServiceRegistry services;
  Services::Scope scope{services};
  std::unique_ptr<Application> application;
};

TEST_F(ApplicationTest, ConstructorCreatesEveryServiceAndDestructorDeletesThem) {
  start();
  EXPECT_NE(services.find<ResourceManager>(), nullptr);
  EXPECT_EQ(services.find<FileCache>(), &services.require<ResourceManager>().fileCache());
  EXPECT_NE(services.find<SceneRenderer>(), nullptr);
  ASSERT_NE(services.find<GameRandom>(), nullptr);
  EXPECT_EQ(services.require<GameRandom>().seed(), 1u);
  ASSERT_NE(services.find<BGM>(), nullptr);
  EXPECT_EQ(services.require<BGM>().entryCount(), 4); // the sample track table
  EXPECT_NE(services.find<SoundEffectQueue>(), nullptr);
  EXPECT_NE(services.find<WorldRegistry>(), nullptr);
  EXPECT_NE(services.find<FaceManager>(), nullptr);
  EXPECT_NE(services.find<FrontEnd>(), nullptr);
  EXPECT_NE(services.find<SystemPictures>(), nullptr);
  EXPECT_NE(services.find<SystemData>(), nullptr);
  EXPECT_NE(services.find<RootSequence>(), nullptr);
  EXPECT_EQ(renderer().width(), 800);
  EXPECT_FLOAT_EQ(services.require<BGM>().volume(), 0.3f); // applied after the services
  application.reset();
  EXPECT_EQ(services.find<RootSequence>(), nullptr);
  EXPECT_EQ(services.find<SystemData>(), nullptr);
  EXPECT_EQ(services.find<SystemPictures>(), nullptr);
  EXPECT_EQ(services.find<FrontEnd>(), nullptr);
  EXPECT_EQ(services.find<FaceManager>(), nullptr);
  EXPECT_EQ(services.find<WorldRegistry>(), nullptr);
  EXPECT_EQ(services.find<SoundEffectQueue>(), nullptr);
  EXPECT_EQ(services.find<BGM>(), nullptr);
  EXPECT_EQ(services.find<GameRandom>(), nullptr);
  EXPECT_EQ(services.find<SceneRenderer>(), nullptr);
  EXPECT_EQ(services.find<FileCache>(), nullptr);
  EXPECT_EQ(services.find<ResourceManager>(), nullptr);
  EXPECT_EQ(services.find<InputState>(), nullptr);
  EXPECT_NE(services.find<Config>(), nullptr); // deleted last, by the frame callback
}

// Created in the start-up order, each after those it uses; destroyed in
// reverse, InputState (made before the window opened) last of them.
TEST_F(ApplicationTest, ServicesAreCreatedInTheStartUpOrderAndDestroyedInReverse) {
  std::vector<std::string> joined;
  std::vector<std::string> gone;
  services.watch([&](const char* name, bool joins) { (joins ? joined : gone).push_back(name); });
  start();
  application.reset();
  services.watch(nullptr);
  const std::vector<std::string> order = {"ResourceManager", "FileCache",   "SceneRenderer",    "PrimitiveDetail",
                                          "GameRandom",      "BGM",         "SoundEffectQueue", "WorldRegistry",
                                          "FaceManager",     "FrontEnd",    "SystemPictures",   "SystemData",
                                          "CurrentSaveSlot", "RootSequence"};
  EXPECT_EQ(joined, order);
  std::vector<std::string> reversed(order.rbegin(), order.rend());
  reversed.push_back("InputState");
  EXPECT_EQ(gone, reversed);
}

// The faces and the HUD pictures are services of the registry like the
// others: a second of either is a program error.
TEST_F(ApplicationTest, ASecondFaceManagerOrFrontEndHalts) {
  start();
  const std::string faces = QmTest::haltMessageOf([&] { services.create<FaceManager>(); });
  EXPECT_NE(faces.find("FaceManager is created twice"), std::string::npos) << faces;
  const std::string hud = QmTest::haltMessageOf([&] { services.create<FrontEnd>(); });
  EXPECT_NE(hud.find("FrontEnd is created twice"), std::string::npos) << hud;
  EXPECT_EQ(&Services::require<FrontEnd>(), services.find<FrontEnd>());
}

TEST_F(ApplicationTest, WindowSizeSettingSizesTheRenderer) {
  QmTest::writeText("config.ini", "windowSize 2;");
  config().load();
  start();
  EXPECT_EQ(renderer().width(), 1024);
  EXPECT_EQ(renderer().height(), 768);
}

// The order of a pass: the frame start and the input before the flow, the
// queue flush and the sound step after it, then the frame end.
TEST_F(ApplicationTest, OnePassRunsInputFlowFlushSoundAndCounting) {
  startMarking();
  Testing::setKeysDown({keyZ});
  EXPECT_TRUE(app().update());
  ASSERT_EQ(factory.probes.size(), 1u);
  const PassProbe& pass = factory.probes[0];
  EXPECT_FALSE(pass.skipDrawing);
  EXPECT_EQ(pass.decideCounter, 1); // input was read before the flow
  EXPECT_EQ(pass.frameCounter, 0);
  EXPECT_EQ(pass.framesBegun, 1);
  EXPECT_EQ(pass.queuedDraws, 0);
  EXPECT_EQ(pass.waitingVoices, 0);
  EXPECT_EQ(queuedDraws(renderer()), 0); // flushed after the flow
  EXPECT_EQ(waitingVoices(sounds()), 0); // the sound queue stepped after it
  EXPECT_EQ(darkenedFrames(), 1);        // one frame end
  EXPECT_EQ(framesBegun(), 1);
  EXPECT_EQ(FrameCounter, 1);
}

TEST_F(ApplicationTest, DoubleSpeedHeldRunsTwoPassesInTheNextFrame) {
  startMarking();
  EXPECT_EQ(app().passCount(), 0);
  Testing::setKeysDown({keyCtrl, keyZ});
  EXPECT_TRUE(app().update()); // one pass; double speed from the next frame
  EXPECT_EQ(factory.probes.size(), 1u);
  EXPECT_EQ(app().passCount(), 1);
  EXPECT_TRUE(app().doubleSpeed());

  Recording::clear();
  EXPECT_TRUE(app().update());
  ASSERT_EQ(factory.probes.size(), 3u);
  const PassProbe& skipped = factory.probes[1];
  const PassProbe& shown = factory.probes[2];
  EXPECT_TRUE(skipped.skipDrawing);
  EXPECT_FALSE(shown.skipDrawing);
  EXPECT_EQ(skipped.decideCounter, 2);
  EXPECT_EQ(shown.decideCounter, 3);
  EXPECT_EQ(FrameCounter, 3);
  EXPECT_EQ(app().passCount(), 3);
  // Each pass begins a frame of the renderer and flushes its draws.
  EXPECT_EQ(skipped.framesBegun, 1);
  EXPECT_EQ(shown.framesBegun, 2);
  EXPECT_EQ(skipped.queuedDraws, 0);
  EXPECT_EQ(shown.queuedDraws, 0);
  EXPECT_EQ(queuedDraws(renderer()), 0);
  // The sound queue steps once per frame, after its last pass.
  EXPECT_EQ(skipped.waitingVoices, 0);
  EXPECT_EQ(shown.waitingVoices, 1);
  EXPECT_EQ(waitingVoices(sounds()), 0);
  EXPECT_EQ(darkenedFrames(), 1); // one frame end
  EXPECT_EQ(framesBegun(), 2);

  Testing::setKeysDown({});
  EXPECT_TRUE(app().update()); // still two passes: Ctrl was down at the end of the last frame
  EXPECT_EQ(factory.probes.size(), 5u);
  EXPECT_FALSE(app().doubleSpeed());
  EXPECT_TRUE(app().update());
  EXPECT_EQ(factory.probes.size(), 6u);
}

TEST_F(ApplicationTest, AnEndInTheFirstOfTwoPassesSkipsTheRest) {
  factory.quitAt = 2; // the first pass of the second frame
  startMarking();
  Testing::setKeysDown({keyCtrl});
  EXPECT_TRUE(app().update());
  const int frames = FrameCounter;
  const int passes = app().passCount();
  Recording::clear();

  EXPECT_FALSE(app().update());
  EXPECT_EQ(factory.probes.size(), 2u);
  EXPECT_TRUE(app().isEnded());
  EXPECT_EQ(queuedDraws(renderer()), 1); // no flush after the flow
  EXPECT_EQ(waitingVoices(sounds()), 1); // no sound step
  EXPECT_EQ(FrameCounter, frames);       // the pass is not counted
  EXPECT_EQ(app().passCount(), passes);
  EXPECT_TRUE(renderer().skipDrawing()); // the frame ends as a skipped pass's:
  EXPECT_EQ(darkenedFrames(), 0);        // nothing is drawn
  EXPECT_TRUE(Recording::callsOf(Call::STRING).empty());
}

TEST_F(ApplicationTest, QuitButtonEndsAfterTheFrame) {
  startMarking();
  EXPECT_TRUE(app().update());
  Testing::setKeysDown({keyEsc});
  EXPECT_FALSE(app().update());
  EXPECT_EQ(factory.probes.size(), 2u);
  EXPECT_EQ(darkenedFrames(), 2);
  EXPECT_EQ(FrameCounter, 2);
}

TEST_F(ApplicationTest, SnapshotTakesTheFirstFreeNumber) {
  for (const char* name : {"snapshot/ss00000.bmp", "snapshot/ss00001.bmp", "snapshot/ss00002.bmp"}) {
    QmTest::writeText(name, "x");
  }
  start();
  EXPECT_EQ(app().snapshotNumber(), 3);
  Recording::clear();

  Testing::setKeysDown({keySpace});
  app().update();
  app().update(); // held: no second capture
  Testing::setKeysDown({});
  app().update();
  // A file that appeared since is skipped.
  QmTest::writeText("snapshot/ss00004.bmp", "x");
  Testing::setKeysDown({keySpace});
  app().update();

  const std::vector<GameLib::Graphics::CallRecord> captures = Recording::callsOf(Call::CAPTURE_SCREEN);
  ASSERT_EQ(captures.size(), 2u);
  EXPECT_EQ(captures[0].text, "snapshot/ss00003.bmp");
  EXPECT_EQ(captures[1].text, "snapshot/ss00005.bmp");
  EXPECT_EQ(app().snapshotNumber(), 6);
  EXPECT_EQ(QmTest::takeSystemSounds(), QmTest::SoundNames{"saved"});
}

// Screenshots go to the player's folder when the game folder cannot take them.
TEST_F(ApplicationTest, SnapshotsGoToThePlayersFolderWhenItIsSet) {
  const std::string player = std::filesystem::absolute("player").string();
  PlayerFiles::setFolder(player);
  QmTest::writeText(player + "/snapshot/ss00000.bmp", "x");
  start();
  PlayerFiles::setFolder("");
  Recording::clear();
  Testing::setKeysDown({keySpace});
  app().update();
  const std::vector<GameLib::Graphics::CallRecord> captures = Recording::callsOf(Call::CAPTURE_SCREEN);
  ASSERT_EQ(captures.size(), 1u);
  EXPECT_EQ(captures[0].text, player + "/snapshot/ss00001.bmp");
}

TEST_F(ApplicationTest, FrameRateOverlayShowsTheSumOfThePasses) {
  config().entry(Config::Fps).set(1);
  start();
  Recording::clear();
  app().update();
  std::vector<GameLib::Graphics::CallRecord> strings = Recording::callsOf(Call::STRING);
  ASSERT_EQ(strings.size(), 1u);
  EXPECT_EQ(strings[0].text, "60");
  EXPECT_EQ(strings[0].x, 16.f);  // (-384 + 400) of 800
  EXPECT_EQ(strings[0].y, 576.f); // (300 + 276) of 600
  EXPECT_EQ(strings[0].topColor, 0xffffffffu);

  Testing::setKeysDown({keyCtrl});
  app().update();
  Recording::clear();
  app().update();
  strings = Recording::callsOf(Call::STRING);
  ASSERT_EQ(strings.size(), 1u);
  EXPECT_EQ(strings[0].text, "120");
}

TEST_F(ApplicationTest, NoOverlayWhileFpsIsOff) {
  start();
  Recording::clear();
  app().update();
  EXPECT_TRUE(Recording::callsOf(Call::STRING).empty());
}

// The kit calls the game's callbacks; this program calls them itself.
TEST_F(ApplicationTest, CallbacksBuildTheGameOnTheFirstFrameAndTearItDownAtTheEnd) {
  services.destroyAll();
  GameLib::Framework::configure();
  ServiceRegistry* running = ServiceRegistry::current();
  ASSERT_NE(running, &services);
  ASSERT_NE(running->find<DebugNotes>(), nullptr); // a run's notes start empty
  ASSERT_NE(running->find<InputState>(), nullptr);
  ASSERT_NE(running->find<Config>(), nullptr);
  EXPECT_EQ(running->find<RootSequence>(), nullptr); // no Application yet
  running->provide<ScreenFactory>(factory);

  GameLib::Framework::update();
  ASSERT_NE(running->find<RootSequence>(), nullptr);
  EXPECT_EQ(running->require<RootSequence>().count(), 1);
  GameLib::Framework::update();
  EXPECT_EQ(running->require<RootSequence>().count(), 2);

  Testing::setKeysDown({keyEsc});
  GameLib::Framework::update();
  EXPECT_TRUE(GameLib::Framework::isEndRequested());
  EXPECT_EQ(ServiceRegistry::current(), nullptr); // every service is gone
  ServiceRegistry::install(&services);
}

} // namespace
