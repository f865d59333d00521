#ifndef QM_TESTS_SUPPORT_CAMPAIGNFIXTURE_H
#define QM_TESTS_SUPPORT_CAMPAIGNFIXTURE_H

// A game folder of its own with the sample game's lists, pictures and
// sounds, the definition lists (on the resource manager and the renderer,
// recording backend), the random generator, the voice queue its sounds
// play through and the current save slot: what a campaign needs.

#include "data/DataTestSupport.h"
#include "data/SystemData.h"
#include "data/campaign/Campaign.h"
#include "data/save/SaveFile.h"
#include "render/SceneRenderer.h"
#include "render/resource/ResourceManager.h"
#include "sound/SoundEffectQueue.h"
#include "support/SampleData.h"
#include "util/math/RandomUtil.h"
#include "util/service/Services.h"

#include "GameLib/Graphics/Manager.h"

namespace QmTest {

class CampaignFixture : public GameServicesTest {
protected:
  void SetUp() override {
    GameServicesTest::SetUp();
    copySampleLists();
    copySamplePictures();
    copySampleSounds();
    GameLib::Graphics::Manager::useRecordingBackend(800, 600);
    services.create<ResourceManager>();
    services.create<SceneRenderer>(800, 600);
    services.create<SoundEffectQueue>();
    services.create<SystemData>();
    services.create<GameRandom>(GameRandom::clockSeed());
    services.create<CurrentSaveSlot>();
  }
  void TearDown() override {
    services.destroy<SystemData>();
    GameServicesTest::TearDown();
  }
  const Article& article(const char* name) {
    const Article* found = Services::require<SystemData>().article.get(name);
    EXPECT_NE(found, nullptr) << name;
    return *found;
  }
  const Stage& stage(const char* name) {
    const Stage* found = Services::require<SystemData>().stage.get(name);
    EXPECT_NE(found, nullptr) << name;
    return *found;
  }
};

} // namespace QmTest

#endif
