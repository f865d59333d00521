// One battle logic pass on the sample game, as a share of the 16.67 ms
// frame. The game runs up to two passes in a frame (double speed): the goal
// is at most 0.25 of the frame for one pass.
//
// battle_pass: the sample stage 1-2-4 (泥の巣) started as the game starts
// it (its prologue played, its start block run: the player, the nest, the
// boss), then topped up before every pass, untimed, to 400 live units (256
// characters of both sides fighting each other, 100 treasures lying about,
// passive objects) and 100 shots in flight; the timed part is one
// Battle::update with drawing skipped, as on the first pass of a
// double-speed frame: removal, eggs, delayed spawns, every unit's motion
// step, formation and camera, World::update (the objects' steps and the
// collision pass against the tile map) and every unit's common step with
// its behaviour. Before timing, 300 passes must have run with the counts
// reached and the sides fighting (party characters fall, enemies are hurt).
// The player is healed between passes, so that the battle never fails.

#include "BenchMain.h"
#include "battle/Battle.h"
#include "battle/unit/Treasure.h"
#include "battle/unit/Unit.h"
#include "data/SystemData.h"
#include "data/campaign/Campaign.h"
#include "data/definition/DropTable.h"
#include "data/definition/Stage.h"
#include "input/InputState.h"
#include "render/SceneRenderer.h"
#include "support/BattleServices.h"
#include "util/math/RandomUtil.h"
#include "util/service/Services.h"
#include "util/text/Cp932.h"
#include "util/time/FrameCounter.h"

#include "GameLib/Graphics/Manager.h"
#include "GameLib/Input/Testing.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <time.h>

namespace {

constexpr double frameSeconds = 1.0 / 60.0;
constexpr int liveUnits = 400;
constexpr int liveShots = 100;
constexpr int charasPerSide = 128;
constexpr int treasures = 100;

double nowSeconds() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Counts {
  int units = 0;
  int shots = 0;
  int charas[2] = {0, 0};
  int treasures = 0;
};

// The sample game's services on the recording backend, in the assembled
// game folder; a new campaign for one player; the battle of 1-2-4.
class SampleBattle {
public:
  SampleBattle() {
    GameLib::Graphics::Manager::useRecordingBackend(800, 600);
    std::filesystem::current_path(QM_GAME_DIR);
    ServiceRegistry::install(&mServices);
    GameLib::Input::Testing::setKeysDown({});
    QmTest::createBattleServices(mServices, 7u);
    mCampaign = QmTest::newBattleCampaign(mFlow);
    mCampaign->setDifficulty(1);
    SystemData& data = mServices.require<SystemData>();
    mBattle = std::make_unique<Battle>(*data.stage.get("1-2-4"), mCampaign->difficultyRef());
    mFlow->current = mBattle.get();
    mBattle->start(*mCampaign);
    for (int i = 0; i < 600 && !mBattle->isPrologueDone(); ++i) {
      pass();
    }
    mCrab = data.shell.get("沼ガニ"_sj);
    mMorta = data.shell.get("モルタ歩兵"_sj);
    mPassive = data.shell.get("generator");
    mPartyShot = data.shell.get("追尾弾"_sj);
    mEnemyShot = data.shell.get("トンボ弾"_sj);
    mHeal.heal = true;
  }
  ~SampleBattle() {
    mFlow->current = nullptr;
    mBattle.reset();
    mCampaign.reset();
    mServices.destroyAll();
    ServiceRegistry::install(nullptr);
  }

  Battle& battle() { return *mBattle; }

  // One pass as the game runs it: frame start, input, the battle.
  void pass() {
    SceneRenderer& renderer = mServices.require<SceneRenderer>();
    renderer.beginFrame();
    mServices.require<InputState>().update();
    mBattle->update(*mCampaign);
    renderer.flushQueues();
    ++FrameCounter;
  }
  // The timed pass, drawing skipped.
  double timedPass() {
    SceneRenderer& renderer = mServices.require<SceneRenderer>();
    renderer.setSkipDrawing(true);
    renderer.beginFrame();
    mServices.require<InputState>().update();
    const double start = nowSeconds();
    mBattle->update(*mCampaign);
    const double elapsed = nowSeconds() - start;
    renderer.flushQueues();
    renderer.setSkipDrawing(false);
    ++FrameCounter;
    return elapsed;
  }

  Counts count() {
    Counts c;
    UnitContainer::Iterator it(mBattle->units());
    while (Unit* unit = it.next()) {
      if (unit->kind() == Unit::ShotKind) {
        c.shots += 1;
      } else {
        c.units += 1;
      }
      if (unit->kind() == Unit::CharaKind && (unit->side() == 0 || unit->side() == 1)) {
        c.charas[unit->side()] += 1;
      }
      c.treasures += unit->kind() == Unit::TreasureKind ? 1 : 0;
    }
    return c;
  }

  // Back to 400 units and 100 shots, untimed: characters of both sides,
  // treasures, passive objects; shots from both sides across the map.
  void topUp() {
    Battle& b = *mBattle;
    const GameLib::Math::Random& random = RandomUtil::generator();
    auto somewhere = [&] {
      return GameLib::Math::Vector2(64.f + random.getFloat(1152.f), 64.f + random.getFloat(832.f));
    };
    Counts c = count();
    // The player stands its ground: the battle never fails.
    UnitContainer::Iterator it(b.units());
    while (Unit* unit = it.next()) {
      if (unit->kind() == Unit::PlayerKind) {
        unit->setHp(unit->maxHp());
      }
    }
    for (int side = 0; side < 2; ++side) {
      for (int n = c.charas[side]; n < charasPerSide; ++n) {
        if (b.createUnitAt(somewhere(), side == 0 ? mMorta : mCrab, side, 0, random.getFloat(360.f))) {
          c.units += 1;
        }
      }
    }
    for (int n = c.treasures; n < treasures; ++n) {
      auto* treasure = new UnitStuff::Treasure(mHeal, b);
      b.units().add(treasure);
      const GameLib::Math::Vector2 at = somewhere();
      treasure->place(b, b.world(), nullptr, nullptr, GameLib::Math::Vector3(at.x, at.y, 0.f), 0.f, 1.f);
      c.units += 1;
    }
    for (int n = c.units; n < liveUnits; ++n) {
      b.createUnitAt(somewhere(), mPassive, 1, 0, 0.f);
    }
    for (int n = c.shots; n < liveShots; ++n) {
      const GameLib::Math::Vector2 at = somewhere();
      const bool party = n % 2 == 0;
      b.createUnit(nullptr, nullptr, party ? mPartyShot : mEnemyShot, party ? 0 : 1, 0, 4,
                   GameLib::Math::Vector3(at.x, at.y, 20.f), random.getFloat(360.f), 1.f);
    }
  }

private:
  ServiceRegistry mServices;
  std::unique_ptr<Campaign> mCampaign;
  QmTest::BattleOnlyFlow* mFlow = nullptr;
  std::unique_ptr<Battle> mBattle;
  const Shell* mCrab = nullptr;
  const Shell* mMorta = nullptr;
  const Shell* mPassive = nullptr;
  const Shell* mPartyShot = nullptr;
  const Shell* mEnemyShot = nullptr;
  DropResult mHeal;
};

void BM_BattlePass(benchmark::State& state) {
  SampleBattle sample;
  Battle& battle = sample.battle();
  // The result first: the population is reached and fights (party
  // characters fall, enemies are hurt).
  Counts reached;
  int partyLost = 0;
  for (int i = 0; i < 300; ++i) {
    sample.topUp();
    reached = sample.count();
    sample.pass();
    const Counts after = sample.count();
    partyLost += charasPerSide - after.charas[0];
  }
  int hurtEnemies = 0;
  UnitContainer::Iterator it(battle.units());
  while (Unit* unit = it.next()) {
    hurtEnemies += unit->kind() == Unit::CharaKind && unit->side() == 1 && unit->hp() < unit->maxHp();
  }
  if (reached.units < liveUnits || reached.shots < liveShots || partyLost == 0 || hurtEnemies == 0 ||
      battle.units().counter(UnitContainer::Players) != 1 || battle.hasPhase()) {
    state.SkipWithError(("the battle did not reach its population or does not fight: " + std::to_string(reached.units) +
                         " units, " + std::to_string(reached.shots) + " shots, " + std::to_string(partyLost) +
                         " party losses, " + std::to_string(hurtEnemies) + " enemies hurt")
                            .c_str());
    return;
  }
  double seconds = 0.0;
  long long units = 0;
  long long shots = 0;
  for (auto _ : state) {
    sample.topUp();
    const Counts c = sample.count();
    units += c.units;
    shots += c.shots;
    const double elapsed = sample.timedPass();
    state.SetIterationTime(elapsed);
    seconds += elapsed;
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["frame_share"] = seconds / iterations / frameSeconds;
  state.counters["units"] = static_cast<double>(units) / iterations;
  state.counters["shots"] = static_cast<double>(shots) / iterations;
}
BENCHMARK(BM_BattlePass)->Name("battle_pass")->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// Prints as usual, then the share of the frame in one line.
class ShareReporter : public QmBench::FiguresReporter {
public:
  void Finalize() override {
    ConsoleReporter::Finalize();
    const std::string pass = "battle_pass";
    if (hasCounter(pass, "frame_share")) {
      std::printf("\nbattle logic pass, %.0f units and %.0f shots on 1-2-4: %.3f of the 16.67 ms frame (goal: at "
                  "most 0.25)\n",
                  counter(pass, "units"), counter(pass, "shots"), counter(pass, "frame_share"));
    }
  }
};

} // namespace

int main(int argc, char** argv) {
  ShareReporter reporter;
  return QmBench::runBenchmarks(argc, argv, reporter);
}
