#ifndef QM_TESTS_SUPPORT_BATTLESERVICES_H
#define QM_TESTS_SUPPORT_BATTLESERVICES_H

// What a battle needs around it outside the game's screens, for the battle
// tests and the battle benchmark alike (so without GoogleTest): every
// service a battle uses, and a new campaign whose flow holds that one
// battle and nothing else.

#include "battle/Battle.h"
#include "battle/script/BattleCommands.h"
#include "battle/script/BattleFunctions.h"
#include "battle/world/WorldRegistry.h"
#include "data/SystemData.h"
#include "data/campaign/Campaign.h"
#include "data/campaign/CampaignFlow.h"
#include "input/InputState.h"
#include "render/SceneRenderer.h"
#include "render/resource/ResourceManager.h"
#include "script/talk/FaceManager.h"
#include "sound/SoundEffectQueue.h"
#include "util/math/RandomUtil.h"
#include "util/service/Services.h"
#include "widget/FrontEnd.h"
#include "widget/SystemPictures.h"

#include <cstdint>
#include <memory>

namespace QmTest {

// The game flow of a campaign that only battles: the battle set here,
// nothing else.
class BattleOnlyFlow : public CampaignFlow {
public:
  void update(Campaign&) override {}
  void deleteBattleAndIntermission() override {}
  ScriptRunner* scriptRunner() const override { return nullptr; }
  Battle* battle() const override { return current; }
  BattleResult* result() const override { return nullptr; }
  Intermission* intermission() const override { return nullptr; }
  Battle* current = nullptr;
};

// The services a battle uses, on the graphics device installed now (the
// renderer is 800 x 600), with the game's random generator seeded, and the
// battle's script commands and expression functions registered. The
// definition lists are read from the working folder's arc/ tree.
inline void createBattleServices(ServiceRegistry& services, std::uint32_t seed) {
  services.create<InputState>();
  services.create<ResourceManager>();
  services.create<SceneRenderer>(800, 600);
  services.create<GameRandom>(seed);
  services.create<SoundEffectQueue>();
  services.create<WorldRegistry>();
  services.create<FaceManager>();
  services.create<FrontEnd>();
  services.create<SystemPictures>();
  services.create<SystemData>();
  ScriptStuff::registerBattleCommands();
  ExpressionStuff::registerBattleFunctions();
}

// A new game's campaign for one player whose flow is a BattleOnlyFlow,
// which flow is set to; its variables are declared as it is made.
inline std::unique_ptr<Campaign> newBattleCampaign(BattleOnlyFlow*& flow) {
  auto campaign = std::make_unique<Campaign>();
  auto ownFlow = std::make_unique<BattleOnlyFlow>();
  flow = ownFlow.get();
  campaign->setFlow(std::move(ownFlow));
  campaign->setNewGameDefaults();
  campaign->setPlayerNumber(1);
  return campaign;
}

} // namespace QmTest

#endif
