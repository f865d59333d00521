/*
 * Checks how battlefields and map objects are read from list files, and what is worked out from
 * them. Each test writes its list after the data service has started and then looks a name up, so
 * the reading must not happen before that lookup. Static objects get a model, flags and collision
 * shapes, from which the half cells covered by each form are computed; objects that name a Shell
 * point into the Shell list instead. Records are compared by address, since forms and Shell
 * references point at the records the lists own.
 */
#include "support/SystemDataServices.h"
#include "data/SystemData.h"
#include "data/definition/Battlefield.h"
#include "data/definition/MapObject.h"
#include "util/service/Services.h"

#include "data/DataTestSupport.h"
#include "render/SceneRenderer.h"
#include "render/resource/ResourceManager.h"
#include "support/HaltCatcher.h"

#include "GameLib/Graphics/Manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using QmTest::writeDiskFile;

// The battlefield and map-object lists, with the resource manager and the
// renderer that the objects' containers need, on the recording backend.
class MapDefinitionsTest : public QmTest::GameServicesTest {
protected:
  void SetUp() override {
    GameServicesTest::SetUp();
    GameLib::Graphics::Manager::useRecordingBackend(800, 600);
    services.create<ResourceManager>();
    services.create<SceneRenderer>(800, 600);
    QmTest::startSystemData(services);
    // Two names the tests' lists refer to: the model file behind "rock,rock", and a Shell without
    // a model for the object that stands for a unit.
    writeDiskFile("arc/picture/mapObject/rock.txt", "model{name rock;}\n");
    writeDiskFile("arc/data/shell.txt", "member{name crate;model none;}\n");
  }
  SystemData& data() { return services.require<SystemData>(); }
};

TEST_F(MapDefinitionsTest, BattlefieldsAreFoundByNameWithTheirMapAndSkin) {
  writeDiskFile("arc/data/battlefield/list.txt", "member{name a;fmf maps/a;skin marsh;background arc/scene/a.txt;}\n"
                                                 "member{name b;fmf b;skin night;}\n");
  const Battlefield* a = data().battlefield.get("a");
  ASSERT_NE(a, nullptr);
  // The fmf value is taken relative to the battlefield folder, so maps/a gains that prefix, while
  // the background path is kept as written.
  EXPECT_EQ(a->mapPath(), "arc/data/battlefield/maps/a");
  EXPECT_EQ(a->skin(), "marsh");
  EXPECT_EQ(a->background(), "arc/scene/a.txt");
  const Battlefield* b = data().battlefield.get("b");
  ASSERT_NE(b, nullptr);
  EXPECT_FALSE(b->hasBackground());
  EXPECT_EQ(data().battlefield.get("c"), nullptr);

  writeDiskFile("arc/data/battlefield/broken.txt", "member{name c;skin marsh;}\n");
  // A member without fmf halts the load, and the message has to name both the file and the key so
  // that the bad entry can be found.
  const std::string message =
      QmTest::haltMessageOf([&] { data().battlefield.load("arc/data/battlefield/broken.txt"); });
  EXPECT_NE(message.find("arc/data/battlefield/broken.txt"), std::string::npos) << message;
  EXPECT_NE(message.find("fmf"), std::string::npos) << message;
}

// Orders squares by x, then y, so that the comparisons do not depend on the order in which the
// squares were found. It sorts a copy and leaves the form's own list alone.
std::vector<MapObjectSquare> sorted(std::vector<MapObjectSquare> squares) {
  std::sort(squares.begin(), squares.end(),
            [](const MapObjectSquare& a, const MapObjectSquare& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
  return squares;
}

TEST_F(MapDefinitionsTest, StaticObjectsListTheHalfCellsTheirShapesCover) {
  writeDiskFile("arc/picture/mapObject/list.txt",
                "member{name rock;staticParameter{model rock,rock;randomTime 20;"
                "collision{shape{circle{position 0,0;radius 13;}}height 0,40;}flag{wall;pit;}}"
                "form{position 0,0;angle 45;}form{position 3,1;materials{position 0,0,2;}angle 90;}}\n"
                "member{name wide;staticParameter{model rock,rock;collision{shape{rect{size 48,16;}}height 0,8;}}"
                "form{position 1,0;}}\n"
                "member{name pebble;staticParameter{model rock,rock;collision{shape{circle{position 0,0;radius 2;}}"
                "height 0,8;}}form{position 2,0;}}\n");
  const MapObject& rock = *data().mapObject.get("rock");
  ASSERT_NE(rock.staticParameter(), nullptr);
  const MapObjectStatic& part = *rock.staticParameter();
  EXPECT_EQ(part.path(), "arc/picture/mapObject/rock.txt");
  EXPECT_NE(part.model(), nullptr);
  // Each flag word sets its own bit, so wall and pit together give 3.
  EXPECT_EQ(part.flags(), 1 | 2);
  EXPECT_EQ(part.randomTime, 20.f);
  ASSERT_EQ(part.collision().size(), 1u);
  EXPECT_EQ(part.collision()[0].top, 40.f);
  ASSERT_EQ(rock.forms().size(), 2u);
  // A form points back at its object in the list, so the object must not move in memory once its
  // forms are read.
  EXPECT_EQ(rock.forms()[0].object, &rock);
  EXPECT_EQ(rock.forms()[0].angle, 45.f);
  // With materials, "angle" is not read.
  EXPECT_TRUE(rock.forms()[1].hasMaterials);
  // The position 0,0,2 ends up in the last column of the world matrix, which puts z at row 2,
  // column 3.
  EXPECT_EQ(rock.forms()[1].materials.world.m[2][3], 2.f);
  EXPECT_EQ(rock.forms()[1].angle, 0.f);

  // A circle of radius 13 covers the four half cells of its cell.
  const std::vector<MapObjectSquare> four = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
  EXPECT_EQ(sorted(rock.forms()[0].squares), four);
  // A 48 x 16 box reaches into the neighbouring cells' half cells.
  const std::vector<MapObjectSquare> eight = {{-1, 0}, {-1, 1}, {0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}};
  // Squares count from the form's own cell: wide stands at 1,0 and still lists x from -1 to 2. The
  // box reaches 24 to each side in x but 8 in y, so it gains a half cell on both sides in x and
  // none in y: 4 by 2 squares.
  EXPECT_EQ(sorted(data().mapObject.get("wide")->forms()[0].squares), eight);
  // A pebble inside the tenth of a cell kept free around each square covers
  // none.
  EXPECT_TRUE(data().mapObject.get("pebble")->forms()[0].squares.empty());
  EXPECT_EQ(data().mapObject.get("pebble")->staticParameter()->flags(), 0);
}

TEST_F(MapDefinitionsTest, ShellObjectsAndTheLastFormOfAPositionWin) {
  writeDiskFile("arc/picture/mapObject/list.txt", "member{name first;staticParameter{model rock,rock;}"
                                                  "form{position 4,2;}form{position 5,2;}}\n"
                                                  "member{name crate;shell crate;form{position 4,2;angle 30;}}\n"
                                                  "member{name ghost;shell nothing;form{position 6,2;}}\n");
  const MapObject& crate = *data().mapObject.get("crate");
  // The object holds the Shell list's own record, not a copy. With a Shell there is no static
  // part, and so no shape that could cover squares.
  EXPECT_EQ(crate.shell(), data().shell.get("crate"));
  EXPECT_EQ(crate.staticParameter(), nullptr);
  EXPECT_TRUE(crate.forms()[0].squares.empty());
  // A Shell the list lacks: neither a unit nor a static object.
  const MapObject& ghost = *data().mapObject.get("ghost");
  EXPECT_EQ(ghost.shell(), nullptr);
  EXPECT_EQ(ghost.staticParameter(), nullptr);

  // Both first and crate have a form at 4,2, and crate comes later in the list, so its form is the
  // answer. At 5,2 there is just the second form of first, and a free position gives null.
  EXPECT_EQ(MapObject::findForm(data().mapObject, 4, 2), &crate.forms()[0]);
  EXPECT_EQ(MapObject::findForm(data().mapObject, 5, 2), &data().mapObject.get("first")->forms()[1]);
  EXPECT_EQ(MapObject::findForm(data().mapObject, 7, 2), nullptr);
}

TEST_F(MapDefinitionsTest, AStaticObjectNeedsItsParametersAndAModelName) {
  // The first text has neither a Shell nor static parameters; the second gives model one word
  // where the other lists give two.
  for (const char* text : {"member{name a;form{position 0,0;}}\n", "member{name a;staticParameter{model rock;}}\n"}) {
    writeDiskFile("arc/picture/mapObject/list.txt", text);
    // Emptying the list makes count read the file just written, instead of answering from what an
    // earlier pass left behind.
    data().mapObject.clear();
    const std::string message = QmTest::haltMessageOf([&] { data().mapObject.count(); });
    EXPECT_NE(message.find("arc/picture/mapObject/list.txt"), std::string::npos) << text << message;
  }
}

} // namespace
