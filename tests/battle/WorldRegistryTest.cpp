#include "battle/world/WorldRegistry.h"
#include "battle/world/World.h"

#include "data/DataTestSupport.h"
#include "render/container/Container.h"
#include "render/container/ContainerImpl.h"
#include "render/container/Model.h"
#include "support/HaltCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// A World that records which models it was told to let go of (by address:
// the model is being destroyed).
struct Release {
  int world;
  std::uintptr_t model;
  Release(int w, std::uintptr_t m) : world(w), model(m) {}
  Release(int w, const Model* m) : Release(w, reinterpret_cast<std::uintptr_t>(m)) {}
  bool operator==(const Release&) const = default;
};

class ProbeWorld : public World {
public:
  ProbeWorld(int id, std::vector<Release>& log) : mId(id), mLog(log) {}
  ~ProbeWorld() override { unregister(); }

protected:
  void killObjectsUsing(const Model* model) override { mLog.push_back({mId, model}); }

private:
  int mId;
  std::vector<Release>& mLog;
};

class WorldRegistryTest : public QmTest::GameServicesTest {
protected:
  void SetUp() override {
    GameServicesTest::SetUp();
    WorldRegistry::initialize();
  }
  void TearDown() override {
    worlds.clear();
    WorldRegistry::initialize();
    GameServicesTest::TearDown();
  }
  ProbeWorld& add(int id) {
    worlds.push_back(std::make_unique<ProbeWorld>(id, log));
    return *worlds.back();
  }
  std::vector<int> order() {
    std::vector<int> positions;
    for (int p = WorldRegistry::first(); p >= 0; p = WorldRegistry::next(p)) {
      positions.push_back(p);
    }
    return positions;
  }
  std::vector<Release> log;
  std::vector<std::unique_ptr<ProbeWorld>> worlds;
};

TEST_F(WorldRegistryTest, FourWorldsAtMostListedInTheOrderTheyCame) {
  EXPECT_EQ(WorldRegistry::freeCount(), 4);
  for (int id = 0; id < 4; ++id) {
    add(id);
  }
  EXPECT_EQ(WorldRegistry::liveCount(), 4);
  EXPECT_EQ(WorldRegistry::freeCount(), 0);
  EXPECT_EQ(order(), (std::vector<int>{0, 1, 2, 3})); // node 0 is on top of the free stack
  EXPECT_NE(QmTest::haltMessageOf([&] { add(4); }).find("more than four"), std::string::npos);

  // The second goes: its node is reused by the next World, which joins at the end.
  worlds.erase(worlds.begin() + 1);
  EXPECT_EQ(order(), (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(WorldRegistry::freeCount(), 1);
  ProbeWorld& late = add(5);
  EXPECT_TRUE(late.isRegistered());
  EXPECT_EQ(order(), (std::vector<int>{0, 2, 3, 1}));
  EXPECT_EQ(WorldRegistry::world(1), &late);

  // The first and the last go: the list closes around them.
  worlds.erase(worlds.begin());
  worlds.pop_back();
  EXPECT_EQ(order(), (std::vector<int>{2, 3}));
  WorldRegistry::remove(1); // a free node: nothing
  WorldRegistry::releaseAll();
  EXPECT_EQ(WorldRegistry::freeCount(), 2);
}

TEST_F(WorldRegistryTest, ADestroyedModelReachesEveryRegisteredWorldInRegistryOrder) {
  add(10);
  add(20);
  add(30);
  worlds.erase(worlds.begin() + 1); // 20 is gone and hears nothing
  add(40);
  ContainerImpl container;
  auto model = std::make_unique<Model>(container);
  const auto address = reinterpret_cast<std::uintptr_t>(model.get());
  World::releaseTemplate(nullptr);
  EXPECT_EQ(log, (std::vector<Release>{{10, std::uintptr_t{0}}, {30, std::uintptr_t{0}}, {40, std::uintptr_t{0}}}));
  log.clear();
  model.reset();
  EXPECT_EQ(log, (std::vector<Release>{{10, address}, {30, address}, {40, address}}));

  // With no World registered a model goes quietly.
  worlds.clear();
  log.clear();
  EXPECT_EQ(WorldRegistry::first(), -1);
  { Model alone(container); }
  EXPECT_TRUE(log.empty());
}

// A container file let go of tells the worlds about each of its models,
// the nested ones too.
TEST_F(WorldRegistryTest, ReleasingAContainerReleasesEachOfItsModels) {
  QmTest::writeDiskFile("c.txt", "model{name a;model{name inner;}}\nmodel{name b;}\n");
  SharedPtr<ContainerImpl> container = Container::create("c.txt");
  std::uintptr_t models[3];
  int i = 0;
  for (const char* name : {"a", "inner", "b"}) {
    ASSERT_NE(container->model(name), nullptr) << name;
    models[i++] = reinterpret_cast<std::uintptr_t>(container->model(name));
  }
  add(1);
  container.release();
  ASSERT_EQ(log.size(), 3u);
  for (std::uintptr_t m : models) {
    EXPECT_NE(std::find(log.begin(), log.end(), Release{1, m}), log.end());
  }
}

} // namespace
