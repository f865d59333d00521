#ifndef QM_TESTS_SCRIPT_SCRIPTTESTSUPPORT_H
#define QM_TESTS_SCRIPT_SCRIPTTESTSUPPORT_H

// Scripts and talk scenes on the recording backend: a game folder with the
// sample game's lists, pictures, faces and sounds, every service a script
// touches (input driven by the test, renderer, windows' pictures, the HUD's
// balloon frame, faces, definition lists, music off), a new-game campaign,
// and a battle double that scripts reach through ScriptBattle.

#include "app/AppTestSupport.h"
#include "data/SystemData.h"
#include "data/campaign/Campaign.h"
#include "data/record/BattleSpoils.h"
#include "data/save/SaveFile.h"
#include "frontend/widget/FrontEnd.h"
#include "frontend/widget/SystemPictures.h"
#include "input/InputState.h"
#include "render/SceneRenderer.h"
#include "render/resource/ResourceManager.h"
#include "script/BattleFunctions.h"
#include "script/ScriptBattle.h"
#include "script/ScriptRunner.h"
#include "script/talk/FaceManager.h"
#include "sound/BGM.h"
#include "sound/SoundEffectQueue.h"
#include "support/GameServicesTest.h"
#include "support/HaltCatcher.h"
#include "support/SampleData.h"
#include "util/math/RandomUtil.h"
#include "util/service/Services.h"

#include "GameLib/Graphics/Manager.h"
#include "GameLib/Graphics/Recording.h"
#include "GameLib/Input/Testing.h"

#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ScriptTest {

namespace Testing = GameLib::Input::Testing;

// Keyboard codes of player one's buttons.
constexpr int keyDecide = 'z';
constexpr int keyCancel = 'x';
constexpr int keyUp = 146;
constexpr int keyDown = 147;

// What a script asked of the battle.
class FakeBattle : public ScriptBattle {
public:
  struct Made {
    std::string shell;
    int side = 0;
    int hp = 0;
    int point = 0;
    bool facingCentre = false;
    float angle = 0.f;
    std::vector<std::string> names;
    bool boss = false;
    int nonActiveLimit = -1;
    bool alarm = false;
    int parameters = 0;
  };

  bool hasPoint(int point) const override { return point != missingPoint; }
  Unit* createUnitAtPoint(const Shell& shell, int side, int hpBonus, int point, float angle) override {
    return make(shell, side, hpBonus, point, false, angle);
  }
  Unit* createUnitAtPointFacingCentre(const Shell& shell, int side, int hpBonus, int point) override {
    return make(shell, side, hpBonus, point, true, 0.f);
  }
  void registerUnitName(Unit& unit, const MyString& name) override {
    of(unit).names.push_back(name);
    named.emplace(name, &unit);
  }
  void addBoss(Unit& unit) override { of(unit).boss = true; }
  void setCharaBehaviour(Unit& unit, int nonActiveLimit, bool alarmAbility) override {
    of(unit).nonActiveLimit = nonActiveLimit;
    of(unit).alarm = alarmAbility;
  }
  Unit* createGeneratorAtPoint(int point) override {
    Made generator;
    generator.shell = "generator";
    generator.side = 1;
    generator.point = point;
    made.push_back(generator);
    return unitOf(made.back());
  }
  void addGeneratorParameters(Unit& generator, const std::vector<GeneratorParameter>& parameters) override {
    of(generator).parameters += static_cast<int>(parameters.size());
  }
  void createPlayers(Campaign&, int point) override { log.push_back("players at " + std::to_string(point)); }
  void createEggUnit(const Shell&, int point, int count, float direction) override {
    log.push_back("eggs " + std::to_string(count) + " at " + std::to_string(point) + " facing " +
                  std::to_string(static_cast<int>(direction)));
  }
  void createEggUnitFacingCentre(const Shell&, int point, int count) override {
    log.push_back("eggs " + std::to_string(count) + " at " + std::to_string(point) + " facing the centre");
  }
  void missionComplete(Campaign&) override { log.push_back("complete"); }
  void missionFailed(Campaign&) override { log.push_back("failed"); }
  BattleSpoils& spoils() override { return battleSpoils; }
  int enemyUnitNumber() const override { return enemies; }
  bool namedUnitExists(const MyString& name) const override { return named.count(name) > 0; }
  int namedUnitCount(const MyString& name) const override { return static_cast<int>(named.count(name)); }
  int namedUnitHpPercent(const MyString& name) const override { return named.count(name) > 0 ? hpPercent : 0; }
  bool isUpgradeMode() const override { return upgrade; }

  std::deque<Made> made; // stable addresses: a unit is its record
  std::multimap<std::string, Unit*> named;
  std::vector<std::string> log;
  BattleSpoils battleSpoils;
  int enemies = 0;
  int hpPercent = 0;
  bool upgrade = false;
  // Creation gives null (a full unit pool, say).
  bool refuseUnits = false;
  // The one point the map lacks.
  int missingPoint = -1;

private:
  Unit* make(const Shell& shell, int side, int hp, int point, bool facingCentre, float angle);
  // The script hands units back unread: a unit is the address of its record.
  static Unit* unitOf(Made& record) { return reinterpret_cast<Unit*>(&record); }
  static Made& of(Unit& unit) { return *reinterpret_cast<Made*>(&unit); }
};

class ScriptFixture : public QmTest::GameServicesTest {
protected:
  void SetUp() override;
  void TearDown() override;

  // Writes a cp932 file in the test's folder.
  static void write(const std::string& path, const std::string& text) { QmTest::writeText(path, text); }

  // One logic pass with exactly these keys down: input, the runner's
  // update, the flush. True when the runner is done.
  bool frame(ScriptRunner& runner, std::initializer_list<int> keys = {});
  // Frames until the runner is done or the limit is reached, pressing decide
  // on every other frame when pressing is set; the frames run.
  int runToDone(ScriptRunner& runner, int limit, bool pressing);
  // A campaign variable.
  int variable(const char* name) { return campaign().flags().findInteger(name); }
  // The texts drawn since the last call (cp932).
  std::vector<std::string> drawnTexts();

  SceneRenderer& renderer() { return services.require<SceneRenderer>(); }
  InputState& input() { return services.require<InputState>(); }

  // A new game's campaign.
  Campaign& campaign() { return *mCampaign; }

  FakeBattle battle;
  // The campaign's battle is the double while set.
  bool battleRunning = false;

private:
  std::unique_ptr<Campaign> mCampaign;
  ScriptBattle::Finder mPreviousFinder = nullptr;
};

} // namespace ScriptTest

#endif
