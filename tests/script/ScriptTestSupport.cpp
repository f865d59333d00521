/*
 * Builds the world a script test runs in and drives it frame by frame. Setup copies the sample
 * files and resets the recorder and devices before the services are created, and the campaign
 * comes after them. A frame sets the keys before input is updated, runs the script and flushes the
 * queues; runToDone repeats that, and drawnTexts empties the recorder after reading it.
 */
#include "script/ScriptTestSupport.h"

namespace ScriptTest {

void ScriptFixture::SetUp() {
  GameServicesTest::SetUp();
  QmTest::copySampleLists();
  QmTest::copySampleLists({"bgm/bgm.txt"});
  QmTest::copySamplePictures();
  QmTest::copySampleSounds();
  QmTest::copyGameFiles({"arc/picture/wallpaper", "arc/data/script"});
  GameLib::Graphics::Manager::useRecordingBackend(800, 600);
  Testing::resetDevices();
  Testing::setKeysDown({});
  services.create<InputState>();
  services.create<ResourceManager>();
  services.create<SceneRenderer>(800, 600);
  services.create<GameRandom>(1u);
  services.adopt<BGM>(BGM::create(false));
  services.create<SoundEffectQueue>();
  services.create<FaceManager>();
  services.create<FrontEnd>();
  services.create<SystemPictures>();
  services.create<SystemData>();
  services.create<CurrentSaveSlot>();
  mCampaign = std::make_unique<Campaign>();
  campaign().setNewGameDefaults();
  GameLib::Graphics::Recording::clear();
}

void ScriptFixture::TearDown() {
  mCampaign.reset();
  Testing::resetDevices();
  GameServicesTest::TearDown();
}

bool ScriptFixture::frame(ScriptRunner& runner, std::initializer_list<int> keys) {
  Testing::setKeysDown(keys);
  renderer().beginFrame();
  input().update();
  const bool done = runner.update(campaign());
  renderer().flushQueues();
  return done;
}

int ScriptFixture::runToDone(ScriptRunner& runner, int limit, bool pressing) {
  for (int i = 1; i <= limit; ++i) {
    // Decide is down on even frames and up on odd ones, so one press never runs into the next as a
    // held key.
    const bool done = pressing && i % 2 == 0 ? frame(runner, {keyDecide}) : frame(runner);
    if (done) {
      return i;
    }
  }
  // With a limit of 10, a result of 11 means not done.
  return limit + 1;
}

std::vector<std::string> ScriptFixture::drawnTexts() {
  renderer().flush();
  std::vector<std::string> out;
  for (const GameLib::Graphics::CallRecord& r :
       GameLib::Graphics::Recording::callsOf(GameLib::Graphics::Call::STRING)) {
    out.push_back(r.text);
  }
  GameLib::Graphics::Recording::clear();
  return out;
}

} // namespace ScriptTest
