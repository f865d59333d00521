// The unit container and unit creation, the formation and the battle camera
// on the sample battle.

#include "battle/BattleTestSupport.h"
#include "battle/unit/Chara.h"
#include "battle/unit/Shot.h"

using namespace BattleTest;
using GameLib::Math::Vector2;
using GameLib::Math::Vector3;

// Starts a battle on the test stage in each test, fills it with units through createUnitAt, and
// checks what the container, the pools, the formation and the camera report. A Shell decides which
// unit is made, and the third argument is the side: 1 for the enemy, 0 for the party. Tests that
// need removal set HP to 0 and call step, because the unit leaves during a battle step, not in
// setHp. The container is read through its counters or through an Iterator walked until it returns
// null.
class UnitContainerTest : public BattleFixture {};

TEST_F(UnitContainerTest, TheShellsClassElementPicksTheUnit) {
  Battle& battle = startBattle(testStage());
  // Without a Shell there is nothing to make, so the answer is null, as for Shells that have no
  // unit.
  EXPECT_EQ(battle.createUnitAt(Vector2(300.f, 300.f), nullptr, 1, 0, 0.f), nullptr);
  // "ghost" makes a character, "arts" a shot by its kind, "passiveObject" a
  // map object; a player Shell nothing; an effect an object without a unit.
  EXPECT_EQ(battle.createUnitAt(Vector2(300.f, 300.f), shell("沼ガニ"_sj), 1, 0, 0.f)->kind(), Unit::CharaKind);
  Unit* homing = battle.createUnitAt(Vector2(300.f, 300.f), shell("追尾弾"_sj), 0, 0, 0.f);
  EXPECT_NE(dynamic_cast<UnitStuff::HomingShot*>(homing), nullptr);
  EXPECT_NE(dynamic_cast<UnitStuff::ReflectShot*>(battle.createUnitAt(Vector2(), shell("鈴弾"_sj), 0, 0, 0.f)),
            nullptr);
  EXPECT_NE(dynamic_cast<UnitStuff::CrawlShot*>(battle.createUnitAt(Vector2(), shell("泥弾"_sj), 1, 0, 0.f)), nullptr);
  EXPECT_NE(dynamic_cast<UnitStuff::FinalShot*>(battle.createUnitAt(Vector2(), shell("testShot"), 0, 0, 0.f)), nullptr);
  EXPECT_EQ(battle.createUnitAt(Vector2(300.f, 300.f), shell("testTarget"), 1, 0, 0.f)->kind(),
            Unit::PassiveObjectKind);
  EXPECT_EQ(battle.createUnitAt(Vector2(300.f, 300.f), shell("ネロ"_sj), 0, 0, 0.f), nullptr);
  // The unit count and the newest serial are taken before the effect is made, so the checks below
  // measure just what that one call adds: one object, no unit.
  const int units = battle.units().size();
  const int serial = newestSerial();
  EXPECT_EQ(battle.createUnitAt(Vector2(300.f, 300.f), shell("testFxDamage"), 0, 0, 0.f), nullptr);
  EXPECT_EQ(objectsSince("fxA", serial), 1);
  EXPECT_EQ(battle.units().size(), units);
  // Of the side 1 units only the first is a character: the crawling shot and the passive object do
  // not count here. The party side had shots and a refused player Shell, so it stays at 0.
  EXPECT_EQ(battle.units().counter(UnitContainer::EnemyCharas), 1);
  EXPECT_EQ(battle.units().counter(UnitContainer::PartyCharas), 0);
}

TEST_F(UnitContainerTest, AFullPoolMakesNothingAndErasedSlotsReturnAfterThePurge) {
  Battle& battle = startBattle(testStage());
  std::vector<Unit*> made;
  // Fills the character pool to its last slot, so that any further character must be refused.
  for (int i = 0; i < UnitPool<UnitStuff::Chara>::capacity; ++i) {
    // Lays the characters out 16 to a row, 40 units apart: i = 17 gives column 1, row 1, which is
    // (240, 140).
    made.push_back(battle.createUnitAt(
        Vector2(200.f + static_cast<float>(i % 16) * 40.f, 100.f + static_cast<float>(i / 16) * 40.f),
        shell("沼ガニ"_sj), 1, 0, 0.f));
    ASSERT_NE(made.back(), nullptr) << i;
  }
  EXPECT_EQ(battle.createUnitAt(Vector2(300.f, 300.f), shell("沼ガニ"_sj), 1, 0, 0.f), nullptr);
  EXPECT_EQ(battle.units().charaCount(1), 256);
  // Erased during a pass, a slot is not handed out again in it.
  UnitContainer& units = battle.units();
  UnitContainer::Iterator it(units);
  Unit* erased = nullptr;
  Unit* again = nullptr;
  while (Unit* unit = it.next()) {
    // The test on erased limits this to the first character met; without it the pass would erase
    // one after another and the count of 255 below would fail.
    if (!erased && unit->kind() == Unit::CharaKind) {
      erased = unit;
      it.erase();
      // The pool was full, so the slot just erased is the one place this character could go. Null
      // therefore shows that the slot is held back, although the count already leaves the erased
      // unit out.
      again = battle.createUnitAt(Vector2(300.f, 300.f), shell("沼ガニ"_sj), 1, 0, 0.f);
    }
  }
  EXPECT_EQ(again, nullptr);
  EXPECT_EQ(units.charaCount(1), 255);
  // purge gives the erased slots back to their pools. The next character lands at the same
  // address, so a Unit pointer kept past this point may name a different unit.
  units.purge();
  EXPECT_EQ(battle.createUnitAt(Vector2(300.f, 300.f), shell("沼ガニ"_sj), 1, 0, 0.f), erased);
}

TEST_F(UnitContainerTest, UnitsMadeDuringAPassAreVisitedByIt) {
  Battle& battle = startBattle(testStage());
  battle.createUnitAt(Vector2(300.f, 300.f), shell("testTarget"), 1, 0, 0.f);
  battle.createUnitAt(Vector2(400.f, 300.f), shell("沼ガニ"_sj), 1, 0, 0.f);
  int visited = 0;
  // Keeps the creation to a single round, so the expected total stays fixed.
  int made = 0;
  UnitContainer::Iterator it(battle.units());
  while (Unit* unit = it.next()) {
    ++visited;
    // The passive object (last walked) makes a shot (in the list, walked
    // first) and a character (in a pool walked before it).
    if (unit->kind() == Unit::PassiveObjectKind && made == 0) {
      battle.createUnitAt(Vector2(), shell("追尾弾"_sj), 0, 0, 0.f);
      battle.createUnitAt(Vector2(500.f, 300.f), shell("沼ガニ"_sj), 1, 0, 0.f);
      made = 2;
    }
  }
  // Two units from before the pass and two made during it, each visited once. The iterator has to
  // return to the list and to a pool it had already walked before it may answer null.
  EXPECT_EQ(visited, 4);
}

TEST_F(UnitContainerTest, RemovedEnemyCharactersAreCounted) {
  Battle& battle = startBattle(testStage());
  battle.createPlayers(*campaign, 0);
  // Three units die in the same step: an enemy character, an enemy passive object and a party
  // character. Only the first fits both conditions, side and kind, so the count is 1 and not 2 or
  // 3.
  battle.createUnitAt(Vector2(900.f, 300.f), shell("沼ガニ"_sj), 1, 0, 0.f)->setHp(0);
  battle.createUnitAt(Vector2(900.f, 400.f), shell("testTarget"), 1, 0, 0.f)->setHp(0);
  battle.createUnitAt(Vector2(900.f, 500.f), shell("モルタ歩兵"_sj), 0, 0, 0.f)->setHp(0);
  step(1);
  EXPECT_EQ(*battle.boundFlags().destroyEnemyCount, 1);
  EXPECT_EQ(battle.enemyUnitNumber(), 0);
}

TEST_F(UnitContainerTest, NamedUnitsAndBosses) {
  Battle& battle = startBattle(testStage());
  // With -450 as the fourth argument this boss has a maximum of 150 HP, the base of the
  // percentages below.
  Unit* boss = battle.createUnitAt(Vector2(900.f, 300.f), shell("泥の主"_sj), 1, -450, 0.f);
  ASSERT_EQ(boss->maxHp(), 150);
  boss->registerName(battle, "boss");
  // A name is not unique: a second unit may register under it, and namedUnitCount counts both.
  battle.createUnitAt(Vector2(900.f, 500.f), shell("沼ガニ"_sj), 1, 0, 0.f)->registerName(battle, "boss");
  EXPECT_EQ(battle.namedUnitCount("boss"), 2);
  EXPECT_TRUE(battle.namedUnitExists("boss"));
  EXPECT_EQ(battle.namedUnitCount("none"), 0);
  // An unknown name gives 0 percent, the same value as a unit that is nearly dead; namedUnitExists
  // tells the two apart.
  EXPECT_EQ(battle.namedUnitHpPercent("none"), 0);
  boss->setHp(1);
  // 1 of 150 HP is 0.67 percent and is cut to 0, so 0 does not mean that the unit is gone. The
  // other unit of that name is at full HP and does not raise the value.
  EXPECT_EQ(battle.namedUnitHpPercent("boss"), 0);
  boss->setHp(75);
  EXPECT_EQ(battle.namedUnitHpPercent("boss"), 50);
  boss->setHp(0);
  step(1);
  EXPECT_EQ(battle.namedUnitCount("boss"), 1);
  // With the boss removed the name stands for the remaining unit, which is unhurt.
  EXPECT_EQ(battle.namedUnitHpPercent("boss"), 100);
}

// The camera follows one player inside the map's view; with two it keeps
// player 1 at least 96 units inside the view.
TEST_F(UnitContainerTest, TheCameraFollowsThePlayersInsideTheMap) {
  Battle& battle = startBattle(testStage());
  battle.createPlayers(*campaign, 0); // (144, 496)
  Vector2 focus;
  ASSERT_TRUE(battle.camera().focus(battle.map(), focus));
  // The player stands at x 144, but the focus stops at 400 so that the view does not leave the
  // map. In y there is room, and the focus is the player's own 496.
  EXPECT_FLOAT_EQ(focus.x, 400.f);
  EXPECT_FLOAT_EQ(focus.y, 496.f);
  campaign->setPlayerNumber(2);
  // The first player and the camera's state must go before the players are created again, or the
  // walk below would also meet the old player.
  battle.units().clear();
  battle.camera().clear();
  battle.createPlayers(*campaign, 0);
  Unit* second = nullptr;
  UnitContainer::Iterator it(battle.units());
  // Ends with the last unit walked. The container holds just the two players here, and that last
  // one is taken as player 2.
  while (Unit* unit = it.next()) {
    second = unit;
  }
  second->object()->position.setPosition(Vector3(1144.f, 496.f, 0.f));
  ASSERT_TRUE(battle.camera().focus(battle.map(), focus));
  // Player 2 is 1000 units to the right, so the midpoint would be 644. Player 1 holds the view
  // back: 400, the smallest focus seen above, less the margin of 96 is 304, which gives 448.
  EXPECT_FLOAT_EQ(focus.x, 144.f + 304.f);
}

// Three party members: radius 2 x sqrt(576) = 48; the circle of radius 24
// lies 40 units behind the leader.
TEST_F(UnitContainerTest, TheFormationGathersThePartyBehindTheLeader) {
  Battle& battle = startBattle(testStage());
  battle.createPlayers(*campaign, 0); // faces the map's centre: about east
  WorldObject& leader = *battle.formation().leader.get();
  leader.position.setPosition(Vector3(400.f, 300.f, 0.f));
  // At angle 0 the leader faces along x, so 40 units behind (400, 300) is (360, 300), where the
  // three members are placed.
  leader.rotation.z.position = 0.f;
  for (float y : {290.f, 300.f, 310.f}) {
    battle.createUnitAt(Vector2(360.f, y), shell("モルタ歩兵"_sj), 0, 0, 0.f);
  }
  Formation& formation = battle.formation();
  // The counter gives 3: the leader, a player, is not among the PartyCharas.
  formation.count = battle.units().counter(UnitContainer::PartyCharas);
  formation.radius = 2.f * std::sqrt(static_cast<float>(formation.count) * 192.f);
  EXPECT_FLOAT_EQ(formation.radius, 48.f);
  EXPECT_NEAR(formation.centre().x, 360.f, 0.001f);
  EXPECT_NEAR(formation.centre().y, 300.f, 0.001f);
  // The points lie 23 and 25 units from the centre, either side of the circle's 24, which is half
  // of the radius field.
  EXPECT_TRUE(formation.contains(Vector2(360.f, 323.f)));
  EXPECT_FALSE(formation.contains(Vector2(360.f, 325.f)));
  EXPECT_NEAR(formation.centroid(battle.units()).y, 300.f, 0.001f);
  formation.update(Vector2(350.f, 300.f));
  EXPECT_FLOAT_EQ(formation.direction.x, 1.f);
  // A member far away heads for the leader itself, a nearer one for the
  // centre.
  EXPECT_EQ(formation.target(Vector2(-100.f, 300.f)).point.x, 400.f);
  EXPECT_EQ(formation.target(Vector2(100.f, 300.f)).point.x, 360.f);
}
