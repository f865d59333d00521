// Shots on the sample battle's map: a homing shot turning to reach its
// target, a reflecting shot between two walls, a crawling shot sliding
// along a wall, a laser cut by a unit and by a wall, a curved laser
// following its curve from the angle it was fired at; the player's bomb on
// the Shell list the fixture extended.

#include "battle/unit/Shot.h"
#include "battle/BattleTestSupport.h"
#include "data/definition/Article.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace BattleTest;
using GameLib::Math::Vector2;
using GameLib::Math::Vector3;

class ShotTest : public BattleFixture {
protected:
  // 10 units a frame; the curved laser leaves a testFxDamage trail.
  std::string moreShellsText() const override {
    return "member{name testCrawl;model testModels,disc8;staticCollideType reactableShot;"
           "arts{crawl{position{{value 0;delay 100;}{value 1000;}}}}}\n"
           "member{name testCurve;model testModels,disc8;arts{curveLaser{position{x{{value 0;delay 100;}"
           "{value 1000;}}y{{value 0;}}z{{value 0;}}}arts{member{shell testFxDamage;}}}}}\n";
  }
};

// 追尾弾 flies 8 units a frame and turns up to 5 degrees a frame (half the
// turn left, at most 5).
TEST_F(ShotTest, AHomingShotTurnsToItsTargetAndHitsIt) {
  Battle& battle = startBattle(testStage());
  auto* shot = static_cast<UnitStuff::HomingShot*>(
      battle.createUnit(nullptr, nullptr, shell("追尾弾"_sj), 0, 0, 10, Vector3(300.f, 300.f, 20.f), 0.f, 1.f));
  ASSERT_NE(shot, nullptr);
  // Nothing to home on: straight on.
  step(15);
  EXPECT_FALSE(shot->target().isValid());
  EXPECT_NEAR(shot->object()->rotation.z.position, 0.f, 0.001f);
  EXPECT_NEAR(shot->position().y, 300.f, 0.5f);
  // A target 200 units to the left of its line: found the next frame.
  Unit* target = battle.createUnitAt(Vector2(shot->position().x, 500.f), shell("testTarget"), 1, 0, 0.f);
  step(1);
  EXPECT_TRUE(shot->target().isValid());
  for (int i = 0; i < 80 && target->hp() == 10; ++i) {
    step(1);
  }
  EXPECT_EQ(target->hp(), 0); // attack 0 + the bonus 10
  EXPECT_GT(shot->position().y, 450.f);
}

// Between the east bank's wall (x 1056) and the map's border (x 1248):
// about 18 frames a crossing.
TEST_F(ShotTest, AReflectingShotBouncesTwiceAndDiesAtTheThirdWall) {
  Battle& battle = startBattle(testStage());
  auto* shot = static_cast<UnitStuff::ReflectShot*>(
      battle.createUnit(nullptr, nullptr, shell("testBounce"), 0, 0, 0, Vector3(1150.f, 700.f, 20.f), 0.f, 1.f));
  ASSERT_NE(shot, nullptr);
  const WorldObjectHandle object = shot->objectHandle();
  float rightmost = 0.f;
  float leftmost = 2000.f;
  int frames = 0;
  // The border is 90 units ahead.
  while (frames < 200 && shot->reflections() < 1) {
    step(1);
    ++frames;
  }
  ASSERT_EQ(shot->reflections(), 1);
  EXPECT_GE(frames, 9);
  EXPECT_LE(frames, 12);
  step(2);
  EXPECT_NEAR(std::fabs(std::remainder(object.get()->rotation.z.position, 360.f)), 180.f, 0.5f);
  rightmost = shot->position().x;
  while (frames < 200 && shot->reflections() < 2) {
    step(1);
    ++frames;
  }
  ASSERT_EQ(shot->reflections(), 2);
  step(2);
  EXPECT_NEAR(std::remainder(object.get()->rotation.z.position, 360.f), 0.f, 0.5f);
  leftmost = shot->position().x;
  EXPECT_GT(rightmost, 1200.f);
  EXPECT_LT(leftmost, 1100.f);
  while (frames < 200 && object.isValid()) {
    step(1);
    ++frames;
  }
  EXPECT_FALSE(object.isValid());
  EXPECT_LT(frames, 80);
  EXPECT_EQ(unitCount(Unit::ShotKind), 0);
}

TEST_F(ShotTest, ALaserIsCutWhereItMeetsAUnitOrAWall) {
  Battle& battle = startBattle(testStage());
  auto beamLength = [&](const Vector3& from) {
    Unit* laser = battle.createUnit(nullptr, nullptr, shell("testLaser"), 0, 0, 0, from, 0.f, 1.f);
    EXPECT_NE(laser, nullptr);
    step(2);
    const float length = laser->object()->scale.x.position;
    laser->vanish();
    step(1);
    return length;
  };
  EXPECT_FLOAT_EQ(beamLength(Vector3(300.f, 200.f, 20.f)), 300.f);
  // A target's disc of radius 12 whose centre is 120 ahead: the sweep finds
  // its edge to within a few units (World::castSegment halves its window
  // ten times over the 300 units).
  battle.createUnitAt(Vector2(420.f, 300.f), shell("testTarget"), 1, 0, 0.f);
  const float cut = beamLength(Vector3(300.f, 300.f, 20.f));
  EXPECT_GE(cut, 108.f);
  EXPECT_LE(cut, 113.f);
  // The east bank's wall begins at x 1024.
  EXPECT_NEAR(beamLength(Vector3(900.f, 700.f, 20.f)), 124.f, 0.5f);
}

// The east bank's wall runs from y 608 to 768 at x 1024: a shot fired at it
// at 45 degrees slides north along it once it touches it.
TEST_F(ShotTest, ACrawlingShotSlidesAlongAWall) {
  Battle& battle = startBattle(testStage());
  Unit* shot = battle.createUnit(nullptr, nullptr, shell("testCrawl"), 0, 0, 0, Vector3(960.f, 640.f, 20.f), 45.f, 1.f);
  ASSERT_NE(shot, nullptr);
  step(4);
  EXPECT_NEAR(shot->object()->rotation.z.position, 45.f, 0.01f);
  float rightmost = 0.f;
  for (int i = 0; i < 12; ++i) {
    step(1);
    rightmost = std::max(rightmost, shot->position().x);
  }
  EXPECT_NEAR(std::remainder(shot->object()->rotation.z.position, 360.f), 90.f, 0.5f);
  EXPECT_LE(rightmost, 1024.f - 8.f + 1.f); // pushed back out within a frame
  const float y = shot->position().y;
  step(2);
  EXPECT_NEAR(shot->position().y, y + 20.f, 0.5f);
  EXPECT_NEAR(shot->position().x, 1024.f - 8.f, 0.5f);
}

// Its curve goes 10 units a frame along x; fired at 90 degrees it goes
// north, faces north, is scaled to its step and leaves a trail piece every
// frame from its second.
TEST_F(ShotTest, ACurvedLaserFollowsItsCurveTurnedByItsFiringAngle) {
  Battle& battle = startBattle(testStage());
  Unit* laser =
      battle.createUnit(nullptr, nullptr, shell("testCurve"), 0, 0, 0, Vector3(300.f, 300.f, 20.f), 90.f, 1.f);
  ASSERT_NE(laser, nullptr);
  step(3);
  const Vector3 before = laser->position();
  std::vector<int> trail;
  for (int i = 0; i < 5; ++i) {
    const int serial = newestSerial();
    step(1);
    trail.push_back(objectsSince("fxA", serial));
  }
  EXPECT_NEAR(laser->position().x, before.x, 0.01f);
  EXPECT_NEAR(laser->position().y, before.y + 50.f, 0.01f);
  EXPECT_NEAR(laser->object()->rotation.z.position, 90.f, 0.01f);
  EXPECT_NEAR(laser->object()->scale.x.position, 10.f, 0.01f);
  EXPECT_EQ(trail, (std::vector<int>{1, 1, 1, 1, 1}));
}

// The fixture's own Shells join the list before anything reads it, so the
// articles' Shells are the list's records: the player's bomb fires its ring.
TEST_F(ShotTest, TheFixturesShellsLeaveTheArticlesShellsInPlace) {
  Battle& battle = startBattle(testStage());
  ASSERT_NE(shell("testCrawl"), nullptr);
  const Weapon* bomb = data().article.get("ボム"_sj)->weapon();
  ASSERT_NE(bomb, nullptr);
  EXPECT_EQ(bomb->ranks[0].arts[0].members[0].shell, shell("ボム弾"_sj));
  battle.createPlayers(*campaign, 0);
  step(1, {keyBomb});
  for (int i = 0; i < 200 && battle.overlayCount() > 0; ++i) {
    step(1);
  }
  step(1);
  int ring = 0;
  UnitContainer::Iterator it(battle.units());
  while (const Unit* unit = it.next()) {
    ring += &unit->shell() == shell("ボム弾"_sj);
  }
  EXPECT_EQ(ring, 16);
}
