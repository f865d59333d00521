// The sample game's battlefields, loaded from the assembled game folder
// with the game's own lists: the shapes the maps promise (border walls, an
// inner wall with gaps, water, points 0 to 7) and a walk between points.

#include "support/SystemDataServices.h"
#include "battle/map/Map.h"
#include "util/text/Cp932.h"

#include "battle/MapTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

using GameLib::Math::Vector2;
using Map2D::Map;

class SampleMapTest : public ::testing::Test {
protected:
  void SetUp() override {
    GameLib::Graphics::Manager::useRecordingBackend(800, 600);
    previous = std::filesystem::current_path();
    std::filesystem::current_path(QM_GAME_DIR);
    services.create<ResourceManager>();
    services.create<SceneRenderer>(800, 600);
    services.create<GameRandom>(1u);
    QmTest::startSystemData(services);
  }
  void TearDown() override {
    services.destroyAll();
    std::filesystem::current_path(previous);
  }
  std::unique_ptr<Map> load(const char* name) {
    auto map = std::make_unique<Map>();
    const Battlefield* field = services.require<SystemData>().battlefield.get(name);
    EXPECT_NE(field, nullptr) << name;
    if (field) {
      map->load(*field);
    }
    return map;
  }

  std::filesystem::path previous;
  ServiceRegistry services;
  Services::Scope servicesInUse{services};
};

TEST_F(SampleMapTest, EveryBattlefieldHasItsWallsWaterAndPoints) {
  for (const char* name : {"葦の渡し"_sj, "泥の巣"_sj, "夜の葦原"_sj}) {
    SCOPED_TRACE(name);
    const std::unique_ptr<Map> map = load(name);
    ASSERT_EQ(map->width(), 40);
    ASSERT_EQ(map->height(), 30);
    for (int point = 0; point < 8; ++point) {
      EXPECT_TRUE(map->hasPoint(point)) << point;
    }
    int wall = 0;
    int water = 0;
    for (int x = 0; x < 80; ++x) {
      for (int y = 0; y < 60; ++y) {
        const int bits = map->attributesAt(x, y);
        const bool border = x < 2 || y < 2 || x >= 78 || y >= 58;
        if (border) {
          EXPECT_EQ(bits & 1, 1) << x << "," << y;
        }
        wall += !border && (bits & 1) != 0;
        water += (bits & 4) != 0;
      }
    }
    EXPECT_GT(wall, 40); // inner walls and rocks
    EXPECT_GT(water, 100);
    // The border's outer and inner outlines only: no wall inside it is left
    // between two of its cells.
    for (const Map2D::MapSegment& s : map->collision().segments()) {
      const bool vertical = s.start.x == s.end.x;
      const bool horizontal = s.start.y == s.end.y;
      EXPECT_TRUE(vertical || horizontal);
      if (vertical) {
        EXPECT_NE(s.start.x, 16.f);
      }
    }
    EXPECT_FALSE(map->staticObjects().empty());
    EXPECT_EQ(map->collision().circles().size(), map->staticObjects().size());
    EXPECT_GT(map->routeMap(7).floodCount(), 0);
  }
}

TEST_F(SampleMapTest, WalkersReachTheBossPointBehindItsWalls) {
  // Across the bridge and through the stone wall's gap; from a corner into
  // the nest.
  const struct {
    const char* name;
    int from;
  } walks[] = {{"葦の渡し"_sj, 0}, {"泥の巣"_sj, 2}};
  for (const auto& w : walks) {
    SCOPED_TRACE(w.from);
    const std::unique_ptr<Map> map = load(w.name);
    const Vector2 start = map->pointPosition(w.from, "test");
    const Vector2 boss = map->pointPosition(7, "test");
    EXPECT_FALSE(map->lineClear(start, boss, 7));
    EXPECT_TRUE(MapTest::walk(*map, start, boss, 1 | 2 | 4));
  }
}

} // namespace
