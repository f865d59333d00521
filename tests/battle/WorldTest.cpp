/*
 * Checks a World's fixed pool of objects from creation to death, along with the transforms and the
 * draw list built from it. Tests create objects, set their fields directly and then call update,
 * which advances a frame, or preUpdate, which brings transforms, light, camera focus and draw list
 * up to date without moving anything. Killing an object frees its slot at once, but handles,
 * children and the draw list notice it by their own checks later. Several tests therefore look
 * both before and after the next call.
 */
#include "battle/world/World.h"

#include "battle/WorldTestSupport.h"
#include "render/Camera.h"

#include <gtest/gtest.h>

#include <vector>

using GameLib::Math::Vector3;
using WorldTest::WorldFixture;

namespace {

class WorldPoolTest : public WorldFixture {};

TEST_F(WorldPoolTest, SlotsComeFromAFreeStackAndTheUsedRangeFollows) {
  EXPECT_EQ(world->low(), 0);
  EXPECT_EQ(world->high(), 0);
  WorldObject* a = world->create(nullptr);
  WorldObject* b = world->create(nullptr);
  WorldObject* c = world->create(nullptr);
  EXPECT_EQ(a->index(), 0);
  EXPECT_EQ(b->index(), 1);
  EXPECT_EQ(c->index(), 2);
  // high is the index of the highest used slot, not a count. An empty World and one that uses only
  // slot 0 both read 0.
  EXPECT_EQ(world->high(), 2);

  b->kill();
  b->kill(); // an inactive object: nothing
  // Two objects are left in use. Had the second kill pushed the slot again, the free stack would
  // hold it twice and two objects could share it.
  EXPECT_EQ(world->freeCount(), World::objectCapacity - 2);
  // The slot freed last is handed out first.
  EXPECT_EQ(world->create(nullptr), b);

  // Killing the top slot lowers high; the bottom slot raises low.
  c->kill();
  EXPECT_EQ(world->high(), 1);
  a->kill();
  EXPECT_EQ(world->low(), 1);

  // The next update scans for the range again.
  world->update(nullptr);
  EXPECT_EQ(world->low(), 1);
  EXPECT_EQ(world->high(), 1);
  // Nothing active: the range becomes (old high, 0).
  b->kill();
  // Killing slot 1, the top one, had already lowered high to 0, so both ends read 0 here.
  world->update(nullptr);
  EXPECT_EQ(world->low(), 0);
  EXPECT_EQ(world->high(), 0);

  world->clear();
  // The free count is read once, before the loop, because each create lowers it.
  for (int i = world->freeCount(); i > 0; --i) {
    ASSERT_NE(world->create(nullptr), nullptr);
  }
  EXPECT_EQ(world->create(nullptr), nullptr);
  EXPECT_EQ(world->high(), World::objectCapacity - 1);
  world->clear();
  EXPECT_EQ(world->freeCount(), World::objectCapacity);
  // Killed in slot order: the last slot is on top of the free stack.
  EXPECT_EQ(world->create(nullptr)->index(), World::objectCapacity - 1);
}

TEST_F(WorldPoolTest, AHandleStopsBeingValidWhenItsObjectDies) {
  EXPECT_FALSE(WorldObjectHandle().isValid());
  WorldObject* first = world->create(nullptr);
  const WorldObjectHandle handle(first);
  EXPECT_EQ(handle.get(), first);
  first->kill();
  EXPECT_FALSE(handle.isValid());
  EXPECT_EQ(handle.get(), nullptr);

  // The slot comes back with another serial.
  WorldObject* again = world->create(nullptr);
  ASSERT_EQ(again, first);
  // The address is the same as before, so only the serial tells the new object from the dead one.
  // That is why the old handle stays invalid.
  EXPECT_EQ(again->serial(), 1);
  EXPECT_FALSE(handle.isValid());
  WorldObjectHandle refreshed = handle;
  // refresh takes over the serial of whatever now lives in the stored slot, so the handle becomes
  // valid for the new object, not for the one it was made for.
  refreshed.refresh();
  EXPECT_TRUE(refreshed.isValid());

  // Each World counts its serials from 0.
  auto other = std::make_unique<World>();
  EXPECT_EQ(other->create(nullptr)->serial(), 0);
  // The object made in the other World did not use up a number here.
  EXPECT_EQ(world->create(nullptr)->serial(), 2);
}

TEST_F(WorldPoolTest, AWaitingObjectAnimatesButNeitherMovesNorAges) {
  WorldObject* object = world->create(model("bare"));
  // A time below 0 means waiting. It rises by 1 per update, so ten updates bring it from -10 to 0.
  object->time = -10.f;
  object->life = 3;
  object->position.x.velocity = 2.f;
  object->animations.add(container->animation("clock"), 0.f);
  for (int frame = 0; frame < 10; ++frame) {
    world->update(nullptr);
  }
  EXPECT_EQ(object->time, 0.f);
  EXPECT_EQ(object->position.x.position, 0.f);
  EXPECT_EQ(object->life, 3);
  // Unlike life, age counts the waiting frames too.
  EXPECT_EQ(object->age(), 10);
  ASSERT_EQ(object->animations.count(), 1);
  EXPECT_EQ(object->animations.member(0).time, 10.f);

  // The first update that starts at time 0 moves the object by its velocity and takes one frame
  // off its life.
  world->update(nullptr);
  EXPECT_EQ(object->position.x.position, 2.f);
  EXPECT_EQ(object->life, 2);
}

TEST_F(WorldPoolTest, LifeAndTheModelsEndKillTheObject) {
  WorldObject* brief = world->create(nullptr);
  brief->life = 1;
  brief->position.x.velocity = 3.f;
  WorldObject* endless = world->create(nullptr);
  // A life of 0 sets no limit; it does not mean dead.
  endless->life = 0;
  WorldObject* played = world->create(model("short"));
  world->update(nullptr);
  EXPECT_FALSE(brief->isActive());
  EXPECT_EQ(brief->position.x.position, 3.f); // the axes stepped once first
  // Starts at 1 because one update has already run. After the loop there have been four, and the
  // model is still playing.
  for (int frame = 1; frame < 4; ++frame) {
    world->update(nullptr);
  }
  EXPECT_TRUE(played->isActive());
  world->update(nullptr); // time 5: the model has played through
  EXPECT_FALSE(played->isActive());
  EXPECT_TRUE(endless->isActive());
}

TEST_F(WorldPoolTest, ChildrenDieWithTheirParentOrMoveOnAlone) {
  WorldObject* parent = world->create(nullptr);
  parent->position.x.position = 100.f;
  WorldObject* dying = world->create(nullptr);
  // The second argument chooses what is inherited: false takes the parent's whole transform, true
  // its position only.
  dying->bindParent(parent, false);
  WorldObject* surviving = world->create(nullptr);
  surviving->bindParent(parent, true);
  surviving->setDieWithParent(false);
  surviving->position.x.position = 5.f;
  surviving->position.x.velocity = 1.f;
  world->update(nullptr);
  // 100 from the parent, 5 of its own and one step of 1.
  EXPECT_FLOAT_EQ(surviving->worldPosition().x, 106.f);

  parent->kill();
  world->update(nullptr);
  EXPECT_FALSE(dying->isActive());
  EXPECT_TRUE(surviving->isActive());
  EXPECT_EQ(surviving->parent().stored(), nullptr);
  // The child's own position, 7 after a second step, is now read as a world position. The parent's
  // 100 is not added in, so the object jumps.
  EXPECT_FLOAT_EQ(surviving->worldPosition().x, 7.f);

  // A parent in a higher slot that dies in its own update takes its child
  // along in the next one.
  WorldObject* late = world->create(nullptr);
  // The slots freed above are handed out first, so objects are made until one lies above the
  // child. Objects are updated in slot order, and only a parent in a higher slot dies after its
  // child's turn.
  while (late->index() < surviving->index()) {
    late = world->create(nullptr);
  }
  late->life = 1;
  // The earlier setDieWithParent(false) does not carry over: bound again, the child dies with its
  // new parent.
  surviving->bindParent(late, false);
  world->update(nullptr);
  EXPECT_FALSE(late->isActive());
  EXPECT_TRUE(surviving->isActive());
  world->update(nullptr);
  EXPECT_FALSE(surviving->isActive());
}

TEST_F(WorldPoolTest, LinksAndModelsChange) {
  WorldObject* parent = world->create(nullptr);
  WorldObject* object = world->create(model("box8"));
  object->bindParent(parent, true);
  object->setGroup(1, 0, parent);
  // Drops the parent, both flags that go with it and the owner set by setGroup.
  object->clearLinks();
  EXPECT_EQ(object->parent().stored(), nullptr);
  EXPECT_FALSE(object->diesWithParent());
  EXPECT_FALSE(object->followsPositionOnly());
  EXPECT_EQ(object->body.ownerObject, nullptr);

  object->time = 7.f;
  // A null model is ignored: the object keeps both its model and its time.
  object->setModel(nullptr);
  EXPECT_EQ(object->model(), model("box8"));
  EXPECT_EQ(object->time, 7.f);
  // The second argument keeps the time. Without it even setting the same model again starts from
  // 0, as the next call shows.
  object->setModel(model("box8"), true);
  EXPECT_EQ(object->time, 7.f);
  object->setModel(model("box8"));
  EXPECT_EQ(object->time, 0.f);
  object->time = 7.f;
  EXPECT_TRUE(object->changeModel("disc8"));
  EXPECT_EQ(object->model(), model("disc8"));
  EXPECT_EQ(object->time, 0.f);
  // An unknown name is reported by false and leaves the current model in place.
  EXPECT_FALSE(object->changeModel("nothing"));
  EXPECT_EQ(object->model(), model("disc8"));
  EXPECT_FALSE(parent->changeModel("disc8")); // no model
}

TEST_F(WorldPoolTest, TransformsFollowTheParentAndFeedTheLightAndCamera) {
  WorldObject* parent = world->create(nullptr);
  parent->position.setPosition(Vector3(100.f, 50.f, 0.f));
  // A quarter turn takes the child's own (10, 0) to (0, 10), so its world position is (100, 60).
  parent->rotation.z.position = 90.f;
  parent->ambient.x.position = 0.5f;
  WorldObject* full = world->create(nullptr);
  full->bindParent(parent, false);
  full->position.x.position = 10.f;
  WorldObject* follower = world->create(nullptr);
  follower->bindParent(parent, true);
  follower->position.x.position = 10.f;
  follower->light.on = true;
  follower->light.intensity = 0.5f;
  follower->light.colour = Vector3(1.f, 0.5f, 0.25f);
  follower->transparency.position = 0.5f;
  follower->cameraFocus = true;
  // World positions and colours are worked out here from the fields set above, so reading them
  // earlier would not give these values.
  world->preUpdate();

  EXPECT_NEAR(full->worldPosition().x, 100.f, 1e-4f); // turned with the parent
  EXPECT_NEAR(full->worldPosition().y, 60.f, 1e-4f);
  EXPECT_FLOAT_EQ(parent->worldState().color.ambient.x, 0.5f);
  EXPECT_FLOAT_EQ(full->worldState().color.ambient.x, 1.f); // colours are the object's own
  EXPECT_NEAR(follower->worldPosition().x, 110.f, 1e-4f);   // the parent's position only
  EXPECT_NEAR(follower->worldPosition().y, 50.f, 1e-4f);
  const Vector3 point = full->toWorldPoint(Vector3(1.f, 0.f, 0.f));
  // The local point (1, 0, 0) lies 11 along the turned axis: 50 + 11 = 61. A direction is turned
  // but not moved, hence (0, 1) below.
  EXPECT_NEAR(point.y, 61.f, 1e-4f);
  const Vector3 direction = full->toWorldDirection(Vector3(1.f, 0.f, 0.f));
  EXPECT_NEAR(direction.x, 0.f, 1e-4f);
  EXPECT_NEAR(direction.y, 1.f, 1e-4f);

  const SceneLight& spot = services.require<SceneRenderer>().spotLight();
  EXPECT_NEAR(spot.position.x, 110.f, 1e-4f);
  EXPECT_FLOAT_EQ(spot.color.y, 0.5f);
  // Intensity 0.5 times transparency 0.5. The colour itself is passed on unscaled, as the line
  // before shows.
  EXPECT_FLOAT_EQ(spot.target, 0.25f);
  Camera& camera = services.require<SceneRenderer>().camera();
  // preUpdate only hands the focus over; the camera takes it in with its own update, which must
  // come before the weight is read.
  camera.update();
  EXPECT_GT(camera.focusWeight(), 0.f);

  // Without a shape the centres are the world position.
  EXPECT_FLOAT_EQ(full->centre2D().y, full->worldPosition().y);
  EXPECT_FLOAT_EQ(full->centre3D().x, full->worldPosition().x);
}

TEST_F(WorldPoolTest, DrawsInCreationOrderAndDropsDeadHandlesAtPreUpdate) {
  // The x position doubles as a tag, which drawnTags gives back in drawing order.
  auto make = [&](float x) {
    WorldObject* object = world->create(model("drawn"));
    object->position.x.position = x;
    return object;
  };
  WorldObject* a = make(1.f);
  make(2.f);
  make(3.f);
  a->kill();
  make(4.f); // takes slot 0 again, drawn last
  WorldObject* hidden = make(5.f);
  hidden->visible = false;
  WorldObject* waiting = make(6.f);
  waiting->time = -5.f;
  WorldObject* child = make(7.f);
  child->bindParent(hidden, true);
  child->setDieWithParent(false);
  world->preUpdate();
  // Three live objects are left out: one is not visible, one is still waiting and one has a hidden
  // parent.
  EXPECT_EQ(drawnTags(), (std::vector<float>{2.f, 3.f, 4.f}));
  // The three drawn and the three undrawn ones. The dead first object's handle has been dropped,
  // though its slot is in use again.
  EXPECT_EQ(world->listedCount(), 6);

  // A dead handle stays listed (and undrawn) until the next preUpdate.
  hidden->kill();
  EXPECT_EQ(world->listedCount(), 6);
  world->update(nullptr); // the child lets go of its dead parent
  EXPECT_EQ(world->listedCount(), 5);
  // Freed from its hidden parent, the child is drawn, in the place its creation gave it.
  EXPECT_EQ(drawnTags(), (std::vector<float>{2.f, 3.f, 4.f, 7.f}));
}

TEST_F(WorldPoolTest, AnObjectMadeWhileTheListIsFullIsNeverDrawn) {
  // 512 dead handles and 512 live ones fill the 1024 nodes.
  for (int i = 0; i < World::objectCapacity; ++i) {
    world->create(model("drawn"));
  }
  // Frees all the slots, but the 512 dead handles stay in the draw list because no preUpdate has
  // run.
  world->clear();
  std::vector<WorldObject*> hidden;
  for (int i = 0; i < World::objectCapacity - 1; ++i) {
    hidden.push_back(world->create(model("drawn")));
    hidden.back()->visible = false;
  }
  world->create(model("drawn"))->position.x.position = 1.f;
  EXPECT_EQ(world->listedCount(), World::listCapacity);
  // Frees a slot but no list node, so the next object can be created and yet cannot be listed.
  hidden[0]->kill();
  WorldObject* unlisted = world->create(model("drawn"));
  ASSERT_NE(unlisted, nullptr);
  unlisted->position.x.position = 2.f;
  world->preUpdate();
  // Live objects number 512, but one never got a node: 510 hidden ones and the visible one remain.
  // preUpdate drops dead handles and does not list an object later.
  EXPECT_EQ(world->listedCount(), World::objectCapacity - 1);
  EXPECT_EQ(drawnTags(), (std::vector<float>{1.f}));

  // Nodes are back after the preUpdate.
  hidden[1]->kill();
  world->create(model("drawn"))->position.x.position = 3.f;
  world->preUpdate();
  EXPECT_EQ(drawnTags(), (std::vector<float>{1.f, 3.f}));
}

} // namespace
