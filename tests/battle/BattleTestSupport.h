#ifndef QM_TESTS_BATTLE_BATTLETESTSUPPORT_H
#define QM_TESTS_BATTLE_BATTLETESTSUPPORT_H

// Battle tests on the sample game: the assembled game folder's arc/ tree in
// the test's own folder, every service a battle uses (the renderer on the
// recording backend, a seeded random generator, the world registry, the
// input state driven through the kit's test keyboard, the HUD pictures and
// the definition lists), a new campaign for one player, and a battle of a
// stage of the sample list. Frames run as the game runs them: the
// renderer's frame start, the input, the battle's pass.

#include "battle/Battle.h"
#include "battle/unit/Unit.h"
#include "battle/world/WorldRegistry.h"
#include "data/SystemData.h"
#include "data/campaign/Campaign.h"
#include "data/campaign/CampaignFlow.h"
#include "data/definition/Shell.h"
#include "data/definition/Stage.h"
#include "data/variable/Expression.h"
#include "file/nml/NmlElement.h"
#include "input/InputState.h"
#include "render/SceneRenderer.h"
#include "render/container/Model.h"
#include "render/resource/ResourceManager.h"
#include "script/talk/FaceManager.h"
#include "sound/SoundEffectQueue.h"
#include "support/BattleServices.h"
#include "support/GameServicesTest.h"
#include "support/HaltCatcher.h"
#include "support/SampleData.h"
#include "util/math/RandomUtil.h"
#include "util/text/Cp932.h"
#include "util/time/FrameCounter.h"
#include "widget/FrontEnd.h"
#include "widget/SystemPictures.h"

#include "GameLib/Base/TextEncoding.h"
#include "GameLib/Graphics/Manager.h"
#include "GameLib/Input/Testing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>

namespace BattleTest {

using QmTest::BattleOnlyFlow;

// Keyboard codes of the default key map.
constexpr int keyFire = 'z'; // decide and attack
constexpr int keyBomb = 'x'; // cancel and special
constexpr int keySkip = 'c'; // messageSkip and charaChange
constexpr int keyPause = 'a';
constexpr int keyUp = 146;
constexpr int keyRight = 149;
constexpr int keyDown = 147;
constexpr int keyLeft = 148;

// Models of the test Shells ("testModels" in the folding-container list):
// discs with bodies 40 high, a box, and short effects.
inline const char* testModelsText() {
  return "collision{name disc8;solid{shape{circle{position 0,0;radius 8;}}height 0,40;}}\n"
         "collision{name disc12;solid{shape{circle{position 0,0;radius 12;}}height 0,40;}}\n"
         "collision{name beam;solid{shape{rect{size 1,0.1;}position 0.5,0,0;}height -0.05,0.05;}}\n"
         "model{name disc8;collision{name disc8;}}\n"
         "model{name disc12;collision{name disc12;}}\n"
         "model{name beam;collision{name beam;}}\n"
         "model{name bare;}\n"
         "model{name fxA;time 5;}\nmodel{name fxB;time 5;}\nmodel{name fxC;time 5;}\nmodel{name fxD;time 5;}\n";
}

// Shells of the tests, added to the sample list (ASCII names).
//   testTarget   a side-1 passive object: HP 10, hurt by party shots, its
//                damage, destroyed effects and a sure heal drop, a scene unit
//   testShot     a plain shot of attack 4 with a hit effect
//   testFx*      effects of distinct models
//   testRemnant  leaves its object standing for 60 frames when it dies
//   testFalling  falls (gravity) and always faces 90 degrees
//   testBounce   a reflecting shot of 10 units a frame that dies at its
//                third wall
//   testLaser    a beam of 300 units stopped by enemies and walls
//   testGhost    a character standing still that fires testFxDamage for
//                10 frames, then testFxHit for 20, while it has a target
//   testLateAppear  a side-1 passive object whose appear effect shows
//                testFxHit one frame after it appears
//   testBinder   a character standing still that fires testFxDamage, then
//                follows a bound list of 10 frames without commands
inline const char* testShellsText() {
  return "member{name testTarget;model testModels,disc12;collideTarget{enemyShot;}flag{partyUnit;}"
         "drop{healProbability constant;}callSceneUnit true;destroyedEffect{member{shell testFxDestroyed;}}"
         "passiveObject{}weak{enemyShot;}HP 10;defense 0,0;damageEffect{member{shell testFxDamage;}}}\n"
         "member{name testShot;model testModels,disc8;collideTarget{enemyUnit;}flag{partyShot;}arts{}"
         "weak{enemyUnit;}HP 1;attack normal,4;hitEffect{member{shell testFxHit;}}}\n"
         "member{name testFxDamage;model testModels,fxA;}\n"
         "member{name testFxHit;model testModels,fxB;}\n"
         "member{name testFxDestroyed;model testModels,fxC;}\n"
         "member{name testScene;model testModels,fxD;}\n"
         "member{name testRemnant;model testModels,disc12;flag{partyUnit;}leaveObjectWhenDestroyed 60;"
         "passiveObject{}weak{enemyShot;}HP 1;}\n"
         "member{name testFalling;model testModels,disc8;gravity true;constAngle 90;passiveObject{}}\n"
         "member{name testBounce;model testModels,disc8;staticCollideType reactableShot;"
         "arts{reflect{position{{value 0;delay 100;}{value 1000;}}number 2;}}}\n"
         "member{name testGhost;model testModels,disc12;flag{partyUnit;}ghost{speed 0;action{thread{range 0,100000;"
         "command{time 10;arts{member{shell testFxDamage;}}}command{time 20;arts{member{shell testFxHit;}}}}}}"
         "weak{enemyShot;}HP 10;}\n"
         "member{name testLaser;model testModels,beam;collideTarget{enemyUnit;}flag{partyShot;}"
         "arts{laser{collide{enemyUnit;wall;}length{value 300;}}}attack normal;}\n"
         "member{name testLateAppear;model testModels,disc12;passiveObject{}HP 10;"
         "appearEffect{member{shell testFxHit;delay 1;}}}\n"
         "member{name testBinder;model testModels,disc12;flag{partyUnit;}ghost{speed 0;action{thread{range 0,100000;"
         "command{time 1;arts{member{shell testFxDamage;}}bindCommand{time 10;}}}}}weak{enemyShot;}HP 10;}\n";
}

inline void appendFile(const char* path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::app) << text;
}
inline void writeFile(const char* path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

class BattleFixture : public QmTest::GameServicesTest {
protected:
  void SetUp() override {
    GameServicesTest::SetUp();
    QmTest::copyGameFiles({"arc"});
    writeFile("arc/picture/foldingContainer/testModels.txt", testModelsText());
    appendFile("arc/picture/foldingContainer/list.txt", "\nmember{name testModels;file testModels;}\n");
    // Every Shell is in the list before anything reads it: the articles and
    // the map objects point into the Shell list (and the campaign into the
    // articles), so the list is never cleared and read again under them.
    appendFile("arc/data/shell.txt", std::string("\n") + testShellsText() + moreShellsText());
    writeBareField();
    GameLib::Input::Testing::setKeysDown({});
    startGraphics();
    QmTest::createBattleServices(services, seed());
    newCampaign();
    campaign->setDifficulty(1);
  }

  // A new game's campaign for one player, whose flow holds the test's
  // battle; its variables are declared as it is made.
  void newCampaign() { campaign = QmTest::newBattleCampaign(flow); }
  void TearDown() override {
    // Null when SetUp stopped early.
    if (flow) {
      flow->current = nullptr;
    }
    ownBattle.reset();
    campaign.reset();
    ownStage.reset();
    GameLib::Input::Testing::resetDevices();
    GameServicesTest::TearDown();
  }

  virtual std::uint32_t seed() const { return 20240u; }
  // Shells a fixture adds to the test Shells.
  virtual std::string moreShellsText() const { return ""; }
  // The graphics device the renderer draws on: the recording backend.
  virtual void startGraphics() { GameLib::Graphics::Manager::useRecordingBackend(800, 600); }

  SystemData& data() { return Services::require<SystemData>(); }
  const Shell* shell(const char* name) { return data().shell.get(name); }
  const Stage& stage(const char* name) {
    const Stage* found = data().stage.get(name);
    EXPECT_NE(found, nullptr) << name;
    return *found;
  }

  // The battlefield "bare": the map of 葦の渡し without its map objects
  // (layer 5 emptied), so that the tests' own stages hold only the units
  // they make.
  static void writeBareField() {
    std::string path; // the file's name on disk is UTF-8
    ASSERT_TRUE(GameLib::cp932ToUtf8(std::string("arc/data/battlefield/") + "葦の渡し"_sj + ".fmf", &path));
    std::ifstream in(path, std::ios::binary);
    std::string map((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(map.size(), 20u);
    const auto u32 = [&](std::size_t at) {
      return static_cast<std::size_t>(static_cast<unsigned char>(map[at])) |
             static_cast<std::size_t>(static_cast<unsigned char>(map[at + 1])) << 8 |
             static_cast<std::size_t>(static_cast<unsigned char>(map[at + 2])) << 16 |
             static_cast<std::size_t>(static_cast<unsigned char>(map[at + 3])) << 24;
    };
    const std::size_t layer = u32(8) * u32(12) * static_cast<std::size_t>(map[19] / 8);
    ASSERT_EQ(map[19], 8) << "an 8-bit map: an empty cell is one byte 255";
    ASSERT_EQ(map.size(), 20 + 7 * layer);
    std::fill_n(map.begin() + static_cast<std::ptrdiff_t>(20 + 5 * layer), layer, '\xff');
    writeFile("arc/data/battlefield/bare.fmf", map);
    appendFile("arc/data/battlefield/list.txt", std::string("\nmember{name bare;fmf bare;skin ") + "湿原"_sj + ";}\n");
  }

  // A stage file: on the bare crossing at level 1, with the drop table
  // 1-1-4, empty blocks and the extra text.
  static std::string stageText(const std::string& extra = "", const char* field = "bare") {
    return std::string("field ") + field + ";level 1;drop 1-1-4;" + extra +
           "define{}prologue{}start{}script{}epilogue{}";
  }
  // A stage record of "arc/data/stage/test.txt", which holds the text.
  const Stage& testStage(const std::string& text = stageText(), bool extraMode = false) {
    writeFile("arc/data/stage/test.txt", text);
    NmlElement root;
    root.parseText(extraMode ? "member{name test;title t;help h;file test;expression 1;extraMode true;}"
                             : "member{name test;title t;help h;file test;expression 1;}");
    ownStage = std::make_unique<Stage>();
    ownStage->read(*root.child("member"));
    return *ownStage;
  }

  // A battle of the stage, started: the campaign's current battle.
  Battle& makeBattle(const char* stageName) { return makeBattle(stage(stageName)); }
  Battle& makeBattle(const Stage& record) {
    flow->current = nullptr;
    ownBattle = std::make_unique<Battle>(record, campaign->difficultyRef());
    flow->current = ownBattle.get();
    ownBattle->start(*campaign);
    return *ownBattle;
  }
  // The same, run until its prologue is over (its start block has run).
  Battle& startBattle(const char* stageName) { return startBattle(stage(stageName)); }
  Battle& startBattle(const Stage& record) {
    makeBattle(record);
    for (int i = 0; i < 600 && !ownBattle->isPrologueDone(); ++i) {
      step(1);
    }
    EXPECT_TRUE(ownBattle->isPrologueDone());
    return *ownBattle;
  }

  // Runs n frames with exactly these keys down.
  void step(int n, std::initializer_list<int> keys = {}) {
    GameLib::Input::Testing::setKeysDown(keys);
    SceneRenderer& renderer = Services::require<SceneRenderer>();
    InputState& input = Services::require<InputState>();
    for (int i = 0; i < n; ++i) {
      renderer.beginFrame();
      input.update();
      lastResult = ownBattle->update(*campaign);
      renderer.flushQueues();
      ++FrameCounter;
    }
  }

  // The value of an expression in the campaign, with the battle's variables.
  int evaluate(const std::string& text) {
    Expression expression;
    expression.parse(text);
    return expression.evaluate(campaign.get(), &ownBattle->flags());
  }

  // The first unit of a kind (and side, unless -1), or null.
  Unit* firstUnit(int kind, int side = -1) {
    UnitContainer::Iterator it(ownBattle->units());
    while (Unit* unit = it.next()) {
      if (unit->kind() == kind && (side < 0 || unit->side() == side)) {
        return unit;
      }
    }
    return nullptr;
  }
  // The live objects showing the model of that name whose serial is above
  // the given one (the objects made since).
  int objectsSince(const char* modelName, int serial) {
    int n = 0;
    World& world = ownBattle->world();
    for (int i = 0; i < World::objectCapacity; ++i) {
      const WorldObject& object = world.object(i);
      n += object.isActive() && object.serial() > serial && object.model() && object.model()->name() == modelName;
    }
    return n;
  }
  int newestSerial() {
    int serial = -1;
    World& world = ownBattle->world();
    for (int i = 0; i < World::objectCapacity; ++i) {
      if (world.object(i).isActive()) {
        serial = std::max(serial, world.object(i).serial());
      }
    }
    return serial;
  }
  int unitCount(int kind, int side = -1) {
    int n = 0;
    UnitContainer::Iterator it(ownBattle->units());
    while (Unit* unit = it.next()) {
      n += unit->kind() == kind && (side < 0 || unit->side() == side) ? 1 : 0;
    }
    return n;
  }

  std::unique_ptr<Stage> ownStage;
  std::unique_ptr<Campaign> campaign;
  BattleOnlyFlow* flow = nullptr;
  std::unique_ptr<Battle> ownBattle;
  // What the battle's last pass returned.
  int lastResult = 0;
};

} // namespace BattleTest

#endif
