// The unit base on the sample battle: the damage rule, the order of a hit's
// effects and of death, hyper armor, remnants, gravity and a constant angle.

#include "battle/BattleTestSupport.h"
#include "battle/unit/PassiveObject.h"
#include "render/container/Model.h"

#include <string>

using namespace BattleTest;
using GameLib::Math::Vector2;
using GameLib::Math::Vector3;

namespace {

std::unique_ptr<Shell> readShell(const std::string& text) {
  NmlElement root;
  EXPECT_TRUE(root.parseText(text.c_str()));
  auto shell = std::make_unique<Shell>();
  shell->read(*root.child("member"));
  return shell;
}

struct DamageCase {
  const char* attack; // the attacker's "attack" key
  int bonus;          // the attacker's attack bonus
  const char* defense;
  int damage;
  bool hit;
};

// By the rule: attack (0 counts as 1, below 0 no hit) x (100 - resistance)
// / 100, truncated, at least 1 while the resistance is below 100; the
// resistance is the first defense for normal attacks, the second for common,
// the smaller for multi.
const DamageCase damageCases[] = {
    {"normal", 0, "0,0", 1, true},      {"normal", 0, "100,100", 0, true},    {"normal,4", -5, "0,0", 0, false},
    {"normal,3", 0, "50,50", 1, true},  {"normal,10", 0, "100,100", 0, true}, {"normal,10", 0, "150,150", -5, true},
    {"normal,10", 0, "20,50", 8, true}, {"common,10", 0, "20,50", 5, true},   {"multi,10", 0, "20,50", 8, true},
    {"normal,10", 0, "99,99", 1, true}, {"normal,7", 3, "0,0", 10, true},
};

// The serial of the live object showing the model of that name, or -1.
int serialOf(Battle& battle, const char* modelName) {
  World& world = battle.world();
  for (int i = 0; i < World::objectCapacity; ++i) {
    const WorldObject& object = world.object(i);
    if (object.isActive() && object.model() && object.model()->name() == modelName) {
      return object.serial();
    }
  }
  return -1;
}

} // namespace

class UnitTest : public BattleFixture {
protected:
  // A shot whose hit stuns for 10 frames, and a target with hyper armor.
  std::string moreShellsText() const override {
    return "member{name testStun;model testModels,disc8;collideTarget{enemyUnit;}flag{partyShot;}arts{}"
           "weak{enemyUnit;}HP 1;attack normal,1;hitEffect{motion{time 10;faint{true 10;}}}}\n"
           "member{name testArmored;model testModels,disc12;collideTarget{enemyShot;}flag{partyUnit;}"
           "passiveObject{}weak{enemyShot;}HP 10;defense 0,0;hyperArmor true;}\n";
  }
};

// A hit's effect may stun the unit it hits with a motion; hyper armor lets
// the motion run without the faint.
TEST_F(UnitTest, HyperArmorKeepsAHitFromStunning) {
  Battle& battle = startBattle(testStage());
  Unit* plain = battle.createUnitAt(Vector2(300.f, 300.f), shell("testTarget"), 1, 0, 0.f);
  Unit* armored = battle.createUnitAt(Vector2(600.f, 300.f), shell("testArmored"), 1, 0, 0.f);
  battle.createUnitAt(Vector2(300.f, 300.f), shell("testStun"), 0, 0, 0.f);
  battle.createUnitAt(Vector2(600.f, 300.f), shell("testStun"), 0, 0, 0.f);
  step(1);
  EXPECT_EQ(plain->hp(), 9);
  EXPECT_EQ(armored->hp(), 9);
  EXPECT_TRUE(plain->motion().isFaint());
  EXPECT_FALSE(armored->motion().isFaint());
}

TEST_F(UnitTest, DamageTable) {
  Battle& battle = makeBattle(testStage());
  for (const DamageCase& c : damageCases) {
    SCOPED_TRACE(std::string(c.attack) + " bonus " + std::to_string(c.bonus) + " defense " + c.defense);
    const auto attackerShell = readShell(std::string("member{name a;model none;flag{partyShot;}arts{}weak{enemyUnit;}"
                                                     "attack ") +
                                         c.attack + ";}");
    const auto targetShell = readShell(
        std::string("member{name t;model none;passiveObject{}weak{enemyShot;}HP 100;defense ") + c.defense + ";}");
    UnitStuff::PassiveObject attacker;
    attacker.init(battle, 0, *attackerShell, 0, c.bonus);
    UnitStuff::PassiveObject target;
    target.init(battle, 0, *targetShell, 1, 0);
    bool hit = !c.hit;
    EXPECT_EQ(target.damageFrom(attacker, hit), c.damage);
    EXPECT_EQ(hit, c.hit);
  }
}

TEST_F(UnitTest, AHitsEffectsThenDeathInTheirOrder) {
  Battle& battle = startBattle(testStage(stageText("sceneUnit{shell testScene,1;}")));
  Unit* target = battle.createUnitAt(Vector2(400.f, 300.f), shell("testTarget"), 1, 0, 0.f);
  ASSERT_NE(target, nullptr);
  ASSERT_EQ(target->hp(), 10);
  Unit* shot = battle.createUnitAt(Vector2(400.f, 300.f), shell("testShot"), 0, 0, 0.f);
  ASSERT_NE(shot, nullptr);
  step(1);
  // 4 off the target: its damage effect, then the shot's hit effect fired
  // from the target; the target's contact ends the shot.
  EXPECT_EQ(target->hp(), 6);
  EXPECT_EQ(shot->hp(), 0);
  const int damage = serialOf(battle, "fxA");
  const int hit = serialOf(battle, "fxB");
  ASSERT_GE(damage, 0);
  ASSERT_GE(hit, 0);
  EXPECT_LT(damage, hit);
  EXPECT_EQ(serialOf(battle, "fxC"), -1);

  battle.createUnitAt(Vector2(400.f, 300.f), shell("testShot"), 0, 0, 0.f);
  battle.createUnitAt(Vector2(400.f, 300.f), shell("testShot"), 0, 0, 0.f);
  step(1);
  EXPECT_EQ(target->hp(), -2);
  const WorldObjectHandle targetObject = target->objectHandle();
  step(1);
  // Removed: the destroyed effect, the drop (a sure heal), the scene unit,
  // then the object goes.
  const int destroyed = serialOf(battle, "fxC");
  const Unit* treasure = firstUnit(Unit::TreasureKind);
  ASSERT_NE(treasure, nullptr);
  const int scene = serialOf(battle, "fxD");
  ASSERT_GE(destroyed, 0);
  ASSERT_GE(scene, 0);
  EXPECT_LT(destroyed, treasure->object()->serial());
  EXPECT_LT(treasure->object()->serial(), scene);
  EXPECT_FALSE(targetObject.isValid());
  EXPECT_EQ(unitCount(Unit::PassiveObjectKind), 0);
}

TEST_F(UnitTest, OnlyEnemySideUnitsDrop) {
  Battle& battle = startBattle(testStage());
  Unit* party = battle.createUnitAt(Vector2(300.f, 300.f), shell("testTarget"), 0, 0, 0.f);
  Unit* enemy = battle.createUnitAt(Vector2(600.f, 300.f), shell("testTarget"), 1, 0, 0.f);
  party->setHp(0);
  step(1);
  EXPECT_EQ(unitCount(Unit::TreasureKind), 0);
  enemy->setHp(0);
  step(1);
  EXPECT_EQ(unitCount(Unit::TreasureKind), 1);
}

TEST_F(UnitTest, ARemnantStandsWithoutCollisionsThenGoes) {
  Battle& battle = startBattle(testStage());
  Unit* unit = battle.createUnitAt(Vector2(300.f, 300.f), shell("testRemnant"), 1, 0, 0.f);
  const WorldObjectHandle handle = unit->objectHandle();
  unit->setHp(0);
  step(1);
  ASSERT_TRUE(handle.isValid());
  const WorldObject& remnant = *handle.get();
  EXPECT_EQ(remnant.unit, nullptr);
  EXPECT_EQ(remnant.body.groupMask, 0);
  EXPECT_EQ(remnant.body.collideMask | remnant.body.reactMask | remnant.body.boundMask, 0);
  EXPECT_EQ(remnant.body.staticCollideMask, 0);
  EXPECT_EQ(unitCount(Unit::PassiveObjectKind), 0);
  step(58);
  EXPECT_TRUE(handle.isValid());
  step(2);
  EXPECT_FALSE(handle.isValid());
}

TEST_F(UnitTest, GravityAndAConstantAngle) {
  Battle& battle = startBattle(testStage());
  Unit* unit =
      battle.createUnit(nullptr, nullptr, shell("testFalling"), 1, 0, 0, Vector3(300.f, 300.f, 5.f), 10.f, 1.f);
  ASSERT_NE(unit, nullptr);
  // Placed at the constant angle whatever was asked; turns do nothing.
  EXPECT_FLOAT_EQ(unit->angle(), 90.f);
  unit->turn(30.f);
  unit->setAngle(0.f);
  const WorldObject& object = *unit->object();
  // 5 units up: down by 1 per frame while above 1 (a common step's move
  // applies at the next motion step), then the rest at once.
  step(1);
  EXPECT_FLOAT_EQ(object.position.z.position, 5.f);
  EXPECT_FLOAT_EQ(object.rotation.z.position, 90.f);
  step(4);
  EXPECT_FLOAT_EQ(object.position.z.position, 1.f);
  step(1);
  EXPECT_FLOAT_EQ(object.position.z.position, 0.f);
  step(2);
  EXPECT_FLOAT_EQ(object.position.z.position, 0.f);
}
