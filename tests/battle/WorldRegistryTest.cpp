/*
 * Checks the list in which each World enters itself when it is made and which it leaves when
 * destroyed, and the use a dying Model makes of it: objects showing that Model are killed in the
 * Worlds listed. The fixture creates the registry as a service first, since a World cannot be made
 * without it, and owns the Worlds in a vector, so erasing an element is what unregisters one.
 * Positions are node numbers, which are reused, while the list keeps the order of arrival.
 */
#include "battle/world/WorldRegistry.h"
#include "battle/world/World.h"

#include "battle/WorldTestSupport.h"
#include "render/container/Container.h"
#include "render/container/ContainerImpl.h"
#include "render/container/Model.h"
#include "support/HaltCatcher.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

class WorldRegistryTest : public QmTest::GameServicesTest {
protected:
  void SetUp() override {
    GameServicesTest::SetUp();
    registry = &services.create<WorldRegistry>();
  }
  void TearDown() override {
    // The vector is a member and would outlast TearDown, so the Worlds are destroyed here, before
    // the base class ends the services.
    worlds.clear();
    GameServicesTest::TearDown();
  }
  World& add() {
    worlds.push_back(std::make_unique<World>());
    return *worlds.back();
  }
  // Follows the links from first until a negative position, and so gives list order, not node
  // order.
  std::vector<int> order() const {
    std::vector<int> positions;
    for (int p = registry->first(); p >= 0; p = registry->next(p)) {
      positions.push_back(p);
    }
    return positions;
  }
  WorldRegistry* registry = nullptr;
  std::vector<std::unique_ptr<World>> worlds;
};

TEST_F(WorldRegistryTest, FourWorldsAtMostListedInTheOrderTheyCame) {
  EXPECT_EQ(registry->freeCount(), 4);
  for (int i = 0; i < 4; ++i) {
    add();
  }
  EXPECT_EQ(registry->liveCount(), 4);
  EXPECT_EQ(registry->freeCount(), 0);
  EXPECT_EQ(order(), (std::vector<int>{0, 1, 2, 3})); // node 0 is on top of the free stack
  // The halt comes while push_back's argument is still being made, so the vector keeps its four
  // Worlds.
  EXPECT_NE(QmTest::haltMessageOf([&] { add(); }).find("more than four"), std::string::npos);

  // The second goes: its node is reused by the next World, which joins at the end.
  worlds.erase(worlds.begin() + 1);
  EXPECT_EQ(order(), (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(registry->freeCount(), 1);
  World& late = add();
  EXPECT_TRUE(late.isRegistered());
  EXPECT_EQ(order(), (std::vector<int>{0, 2, 3, 1}));
  EXPECT_EQ(registry->world(1), &late);

  // The first and the last go: the list closes around them.
  worlds.erase(worlds.begin());
  worlds.pop_back();
  EXPECT_EQ(order(), (std::vector<int>{2, 3}));
  registry->remove(1); // a free node: nothing
  registry->releaseAll();
  // Two Worlds live, so two nodes are free. A second release of node 1 would have made it three,
  // and releaseAll leaves live Worlds in place.
  EXPECT_EQ(registry->freeCount(), 2);
}

TEST_F(WorldRegistryTest, ADestroyedModelIsLetGoOfInEveryRegisteredWorld) {
  std::ofstream("c.txt", std::ios::binary) << "model{name a;model{name inner;}}\nmodel{name b;}\n";
  SharedPtr<ContainerImpl> container = Container::create("c.txt");
  World& first = add();
  World& gone = add();
  World& third = add();
  // Made apart from the container's own models, so that it can be destroyed alone while "b" lives
  // on.
  auto model = std::make_unique<Model>(*container);
  WorldObject* inFirst = first.create(model.get());
  WorldObject* other = first.create(container->model("b"));
  WorldObject* inThird = third.create(model.get());
  gone.create(model.get());
  // This World still had an object showing the model. It must be off the list by the time the
  // model dies, or the model would reach a destroyed World.
  worlds.erase(worlds.begin() + 1); // hears nothing more

  model.reset();
  EXPECT_FALSE(inFirst->isActive());
  EXPECT_FALSE(inThird->isActive());
  EXPECT_TRUE(other->isActive());

  // A container let go of releases each of its models, the nested ones too.
  WorldObject* users[3];
  int i = 0;
  for (const char* name : {"a", "inner", "b"}) {
    ASSERT_NE(container->model(name), nullptr) << name;
    users[i++] = third.create(container->model(name));
  }
  // Lets go of the container, and its models are destroyed with it. The object showing "b" in the
  // first World, which survived the earlier model, now dies too.
  container.release();
  for (WorldObject* user : users) {
    EXPECT_FALSE(user->isActive());
  }
  EXPECT_FALSE(other->isActive());

  // With no World registered a model goes quietly.
  worlds.clear();
  EXPECT_EQ(registry->first(), -1);
  ContainerImpl empty;
  { Model alone(empty); }
}

TEST_F(WorldRegistryTest, AWorldNeedsTheRegistryAndMayOutliveIt) {
  World& world = add();
  WorldObject* object = world.create(nullptr);
  // Ending the registry first unregisters the World but leaves its objects alone; the World's own
  // destruction afterwards must then do without the registry.
  services.destroy<WorldRegistry>();
  EXPECT_FALSE(world.isRegistered());
  EXPECT_TRUE(object->isActive());
  worlds.clear();

  const std::string message = QmTest::haltMessageOf([] { std::make_unique<World>(); });
  EXPECT_NE(message.find("WorldRegistry"), std::string::npos) << message;
}

} // namespace
