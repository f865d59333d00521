// Firing arts records from a unit on the sample battle: the members'
// angles, delays, difficulty and upgrade conditions, members whose Shell
// the list lacks, children following their parent by position or wholly,
// a child that stops its parent turning, and the sounds' distance factor.

#include "battle/BattleTestSupport.h"
#include "data/definition/Arts.h"

#include <cmath>
#include <string>
#include <vector>

using namespace BattleTest;
using GameLib::Math::Vector2;
using GameLib::Math::Vector3;

class ArtsFiringTest : public BattleFixture {
protected:
  std::string moreShellsText() const override {
    return "member{name testFollowPosition;model testModels,disc8;followParent position;passiveObject{}HP 1;}\n"
           "member{name testFollowAll;model testModels,disc8;followParent all;passiveObject{}HP 1;}\n";
  }

  Arts arts(const std::string& text) {
    NmlElement root;
    EXPECT_TRUE(root.parseText(text.c_str()));
    Arts read;
    read.read(*root.child("arts"));
    return read;
  }
  // The objects of a model made since the serial, with their angles.
  std::vector<float> anglesSince(const char* modelName, int serial) {
    std::vector<float> out;
    World& world = ownBattle->world();
    for (int i = 0; i < World::objectCapacity; ++i) {
      const WorldObject& object = world.object(i);
      if (object.isActive() && object.serial() > serial && object.model() && object.model()->name() == modelName) {
        out.push_back(object.rotation.z.position);
      }
    }
    return out;
  }
  // A standing unit facing 30 degrees, out of everything's way.
  Unit* shooter() { return ownBattle->createUnitAt(Vector2(300.f, 300.f), shell("testTarget"), 1, 0, 30.f); }
};

TEST_F(ArtsFiringTest, MembersFireByTheirAnglesDelaysAndConditions) {
  Battle& battle = startBattle(testStage());
  Unit* unit = shooter();
  step(1);
  const Arts fired = arts("arts{member{shell testFxDamage;angle 10;}member{shell testFxHit;delay 3;}"
                          "member{shell nothing;}member{shell testFxDestroyed;hardMode;}"
                          "member{shell testScene;upgradeMode;}}");
  ASSERT_EQ(fired.members.size(), 4u); // the Shell the list lacks is left out
  int serial = newestSerial();
  unit->fireArts(battle, fired);
  EXPECT_EQ(anglesSince("fxA", serial), std::vector<float>{40.f});
  EXPECT_EQ(objectsSince("fxB", serial), 0);
  EXPECT_EQ(objectsSince("fxC", serial), 0); // HARD only
  EXPECT_EQ(objectsSince("fxD", serial), 0); // upgrade mode only
  EXPECT_EQ(battle.delayedSpawnCount(), 1);
  // Counted down 3, 2, 1, then made in the fourth pass.
  step(3);
  EXPECT_EQ(objectsSince("fxB", serial), 0);
  step(1);
  EXPECT_EQ(anglesSince("fxB", serial), std::vector<float>{30.f});

  campaign->setDifficulty(2);
  serial = newestSerial();
  unit->fireArts(battle, fired);
  EXPECT_EQ(objectsSince("fxC", serial), 1);
  EXPECT_EQ(objectsSince("fxD", serial), 0);

  // A whole arts of HARD does nothing below it.
  const Arts hard = arts("arts{hardMode;member{shell testFxDamage;}}");
  serial = newestSerial();
  unit->fireArts(battle, hard);
  EXPECT_EQ(objectsSince("fxA", serial), 1);
  campaign->setDifficulty(1);
  serial = newestSerial();
  unit->fireArts(battle, hard);
  EXPECT_EQ(objectsSince("fxA", serial), 0);
}

TEST_F(ArtsFiringTest, UpgradeMembersFireOnlyInUpgradeMode) {
  Battle& battle = startBattle(testStage(stageText("upgrade int(battle.count)>=3;start{createPlayer{position 0;}}")));
  Unit* unit = shooter();
  const Arts fired = arts("arts{member{shell testScene;upgradeMode;}}");
  step(1);
  int serial = newestSerial();
  unit->fireArts(battle, fired);
  EXPECT_EQ(objectsSince("fxD", serial), 0);
  step(3);
  ASSERT_TRUE(battle.isUpgradeMode());
  serial = newestSerial();
  unit->fireArts(battle, fired);
  EXPECT_EQ(objectsSince("fxD", serial), 1);
}

// Fired 10 units ahead from a parent facing 90 degrees, both children stand
// 10 units north of it. When the parent turns to 180 the wholly bound child
// turns round it to the west; the one bound by position stays north and
// keeps its own facing. Both move with the parent and die with it.
TEST_F(ArtsFiringTest, ChildrenFollowTheirParentByPositionOrWholly) {
  Battle& battle = startBattle(testStage());
  Unit* parent = battle.createUnitAt(Vector2(300.f, 300.f), shell("testTarget"), 1, 0, 90.f);
  step(1);
  const Arts fired = arts("arts{member{shell testFollowPosition;position 10,0,0;}"
                          "member{shell testFollowAll;position 10,0,0;bindParentRotate;}}");
  const int serial = newestSerial();
  parent->fireArts(battle, fired);
  std::vector<WorldObject*> children(2, nullptr);
  World& world = battle.world();
  for (int i = 0; i < World::objectCapacity; ++i) {
    WorldObject& object = world.object(i);
    if (object.isActive() && object.serial() > serial && object.unit) {
      children[object.unit->shell().name == "testFollowAll" ? 1 : 0] = &object;
    }
  }
  ASSERT_NE(children[0], nullptr);
  ASSERT_NE(children[1], nullptr);
  const WorldObjectHandle byPosition(children[0]);
  const WorldObjectHandle wholly(children[1]);
  step(1);
  for (const WorldObjectHandle& child : {byPosition, wholly}) {
    EXPECT_NEAR(child.get()->worldPosition().x, 300.f, 0.01f);
    EXPECT_NEAR(child.get()->worldPosition().y, 310.f, 0.01f);
  }
  // The wholly bound child stops the parent turning by itself.
  parent->turn(45.f);
  step(1);
  EXPECT_NEAR(parent->object()->rotation.z.position, 90.f, 0.01f);

  WorldObject& parentObject = *parent->object();
  parentObject.rotation.z.position = 180.f;
  parentObject.position.setPosition(Vector3(400.f, 300.f, 0.f));
  parentObject.markDirty();
  step(1);
  EXPECT_NEAR(byPosition.get()->worldPosition().x, 400.f, 0.01f);
  EXPECT_NEAR(byPosition.get()->worldPosition().y, 310.f, 0.01f);
  EXPECT_NEAR(wholly.get()->worldPosition().x, 390.f, 0.01f);
  EXPECT_NEAR(wholly.get()->worldPosition().y, 300.f, 0.01f);

  parent->setHp(0);
  step(2);
  EXPECT_FALSE(byPosition.isValid());
  EXPECT_FALSE(wholly.isValid());
}

TEST(ArtsSoundTest, TheVolumeFallsWithTheDistanceFromTheCamera) {
  const struct {
    float distance;
    float factor;
  } cases[] = {{0.f, 1.f},   {200.f, 1.f}, {400.f, 0.5f}, {500.f, 0.4f}, {799.f, 200.f / 799.f},
               {800.f, 0.f}, {5000.f, 0.f}};
  for (const auto& c : cases) {
    EXPECT_NEAR(Arts::distanceFactor(c.distance * c.distance), c.factor, 1e-5) << c.distance;
  }
}
