#ifndef QM_TESTS_BATTLE_WORLDTESTSUPPORT_H
#define QM_TESTS_BATTLE_WORLDTESTSUPPORT_H

// Object-world tests: the services a World uses (its registry, the random
// generator, the renderer on the recording backend), one World, and a
// container of small models with collision shapes:
//   box<N>    an N × N square (heights 0 to 10); N in 8, 16, 32, 64
//   wide      a 64 × 16 rectangle
//   disc<N>   a circle of radius N (heights 0 to 10); N in 4, 8, 10
//   bare      no collision shape
//   short     ends after 5 frames
//   drawn     drawn in the front-end queue (its draw's translation x is the
//             object's x), no collision shape
// and the animation "clock" (translation x = its time, 1000 frames long);
// and a map of walls for the collision pass.

#include "battle/world/MapContacts.h"
#include "battle/world/World.h"
#include "battle/world/WorldRegistry.h"
#include "render/SceneRenderer.h"
#include "render/container/Container.h"
#include "render/container/ContainerImpl.h"
#include "render/container/Model.h"
#include "support/GameServicesTest.h"
#include "support/HaltCatcher.h"
#include "util/math/RandomUtil.h"

#include "GameLib/Graphics/Manager.h"
#include "GameLib/Graphics/Recording.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace WorldTest {

inline const char* modelsText() {
  return "animation{name clock;position{x{{value 0;delay 1000;}{value 1000;}}}}\n"
         "batch{name q;rect 0,0,1,1;size 2,2,1;}\n"
         "materials{name fe;frontEnd;depthTest false;depthWrite false;}\n"
         "collision{name box8;solid{shape{rect{size 8,8;}}height 0,10;}}\n"
         "collision{name box16;solid{shape{rect{size 16,16;}}height 0,10;}}\n"
         "collision{name box32;solid{shape{rect{size 32,32;}}height 0,10;}}\n"
         "collision{name box64;solid{shape{rect{size 64,64;}}height 0,10;}}\n"
         "collision{name wide;solid{shape{rect{size 64,16;}}height 0,10;}}\n"
         "collision{name disc4;solid{shape{circle{position 0,0;radius 4;}}height 0,10;}}\n"
         "collision{name disc8;solid{shape{circle{position 0,0;radius 8;}}height 0,10;}}\n"
         "collision{name disc10;solid{shape{circle{position 0,0;radius 10;}}height 0,10;}}\n"
         "model{name box8;collision{name box8;}}\n"
         "model{name box16;collision{name box16;}}\n"
         "model{name box32;collision{name box32;}}\n"
         "model{name box64;collision{name box64;}}\n"
         "model{name wide;collision{name wide;}}\n"
         "model{name disc4;collision{name disc4;}}\n"
         "model{name disc8;collision{name disc8;}}\n"
         "model{name disc10;collision{name disc10;}}\n"
         "model{name bare;}\n"
         "model{name short;time 5;}\n"
         "model{name drawn;materials{name fe;}batch{name q;}}\n";
}

// A map of walls of any height: reports what touches the shape, by the
// rules of MapContactSource.
class WallMap : public MapContactSource {
public:
  void addSegment(GameLib::Math::Vector2 a, GameLib::Math::Vector2 b, int mask = 1) {
    segments.push_back({Math::Segment(a, b), mask});
  }
  void addCircle(GameLib::Math::Vector2 centre, float radius, int mask = 1) {
    circles.push_back({Math::Circle(centre, radius), mask});
  }

  bool collide(const CollisionShape& shape, int mask, MapContacts* result) const override {
    ++queries;
    lastMask = mask;
    if (result) {
      result->clear();
    }
    bool any = false;
    for (const MapContacts::Segment& s : segments) {
      if ((s.mask & mask) != 0 && shape.touchesSegment(s.segment)) {
        any = true;
        if (result) {
          result->addSegment(s.segment, s.mask);
        }
      }
    }
    for (const MapContacts::Circle& c : circles) {
      Shape round;
      round.circle = c.circle;
      if ((c.mask & mask) != 0 && Shape::overlapsShape(shape, round)) {
        any = true;
        if (result) {
          result->addCircle(c.circle, c.mask);
        }
      }
    }
    return any;
  }

  std::vector<MapContacts::Segment> segments;
  std::vector<MapContacts::Circle> circles;
  mutable int queries = 0;
  mutable int lastMask = 0;
};

class WorldFixture : public QmTest::GameServicesTest {
protected:
  void SetUp() override {
    GameServicesTest::SetUp();
    GameLib::Graphics::Manager::useRecordingBackend(800, 600);
    services.create<SceneRenderer>(800, 600);
    services.create<GameRandom>(12345u);
    services.create<WorldRegistry>();
    std::ofstream("models.txt", std::ios::binary) << modelsText();
    container = Container::create("models.txt");
    world = std::make_unique<World>();
    GameLib::Graphics::Recording::clear();
  }
  void TearDown() override {
    world.reset();
    container.release();
    GameServicesTest::TearDown();
  }

  const Model* model(const char* name) const {
    const Model* found = container->model(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  // An object of the model at (x, y), its transform and shape up to date.
  WorldObject& place(const char* modelName, float x, float y) {
    WorldObject* object = world->create(model(modelName));
    EXPECT_NE(object, nullptr);
    object->position.x.position = x;
    object->position.y.position = y;
    object->updateTransform();
    world->buildShape(*object);
    return *object;
  }
  // The masks of an object that notices and is pushed by every group.
  static void solid(WorldObject& object, int group = 1) {
    object.setGroup(group, 2, nullptr);
    object.setCollideMasks(-1, -1, 0);
  }
  // Draws the world and returns the draws' translations x, in order.
  std::vector<float> drawnTags() {
    world->draw();
    Services::require<SceneRenderer>().flushQueues();
    std::vector<float> tags;
    using GameLib::Graphics::Call;
    for (const auto& record : GameLib::Graphics::Recording::callsOf(Call::DRAW_INDEXED)) {
      tags.push_back(record.state.world[3]);
    }
    GameLib::Graphics::Recording::clear();
    return tags;
  }

  SharedPtr<ContainerImpl> container;
  std::unique_ptr<World> world;
};

} // namespace WorldTest

#endif
