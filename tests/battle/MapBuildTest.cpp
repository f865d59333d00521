#include "battle/map/Map.h"

#include "battle/MapTestSupport.h"
#include "data/definition/Battlefield.h"
#include "data/definition/MapObject.h"
#include "file/nml/NmlElement.h"
#include "render/container/Texture.h"
#include "support/HaltCatcher.h"

#include "GameLib/Graphics/Recording.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using GameLib::Math::Vector2;
using GameLib::Math::Vector3;
using Map2D::ChipRun;
using Map2D::Map;
using Map2D::MapCells;

struct Chip {
  int column;
  int row;
  bool expandable;
};

// One map row of chips in layer 0 (column -1: an empty cell).
MapCells rowOf(const std::vector<Chip>& chips) {
  MapCells cells(static_cast<int>(chips.size()), 1);
  for (int x = 0; x < cells.width(); ++x) {
    const Chip& c = chips[static_cast<std::size_t>(x)];
    Map2D::ChipCell& cell = cells(x, 0).chips[0];
    cell.present = c.column >= 0;
    cell.column = c.column;
    cell.row = c.row;
    cell.expandable = c.expandable;
  }
  return cells;
}

struct RunSeen {
  int x;
  int length;
  int column;
  bool stretched;
  bool operator==(const RunSeen&) const = default;
};

std::vector<RunSeen> runsOf(const MapCells& cells) {
  std::vector<RunSeen> out;
  for (const ChipRun& r : Map2D::findChipRuns(cells, 0)) {
    out.push_back({r.x, r.length, r.column, r.stretched});
  }
  return out;
}

TEST(ChipRuns, PictureRunsAndStretchedRunsJoinButNeverMix) {
  struct Case {
    const char* what;
    std::vector<Chip> chips;
    std::vector<RunSeen> runs;
  } cases[] = {
      {"four picture columns", {{4, 0, false}, {5, 0, false}, {6, 0, false}, {7, 0, false}}, {{0, 4, 4, false}}},
      {"four copies of an expandable chip",
       {{2, 0, true}, {2, 0, true}, {2, 0, true}, {2, 0, true}},
       {{0, 4, 2, true}}},
      {"copies of a plain chip", {{2, 0, false}, {2, 0, false}}, {{0, 1, 2, false}, {1, 1, 2, false}}},
      {"stretched, then the next column",
       {{4, 0, true}, {4, 0, true}, {5, 0, true}},
       {{0, 2, 4, true}, {2, 1, 5, false}}},
      {"next column, then a copy", {{4, 0, true}, {5, 0, true}, {5, 0, true}}, {{0, 2, 4, false}, {2, 1, 5, false}}},
      {"an empty cell between", {{4, 0, false}, {-1, 0, false}, {5, 0, false}}, {{0, 1, 4, false}, {2, 1, 5, false}}},
      {"another picture row", {{4, 0, false}, {5, 1, false}}, {{0, 1, 4, false}, {1, 1, 5, false}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(runsOf(rowOf(c.chips)), c.runs) << c.what;
  }
}

TEST(ChipRuns, ARunIsOneQuadTexturedFromItsChips) {
  std::vector<MeshVertex> vertices;
  Map2D::appendRunQuad(ChipRun{2, 3, 4, 4, 1, false}, vertices);
  Map2D::appendRunQuad(ChipRun{0, 0, 4, 2, 0, true}, vertices);
  ASSERT_EQ(vertices.size(), 8u);
  // Upper-left, upper-right, lower-right, lower-left; 128 units wide.
  const Vector3 corners[4] = {{64, 128, 0}, {192, 128, 0}, {192, 96, 0}, {64, 96, 0}};
  // The picture from (128, 32), 128 texels wide, its top row at the top.
  const Vector2 texels[4] = {{128, 32}, {256, 32}, {256, 64}, {128, 64}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(vertices[static_cast<std::size_t>(i)].position, corners[i]) << i;
    EXPECT_EQ(vertices[static_cast<std::size_t>(i)].uv, texels[i]) << i;
    EXPECT_EQ(vertices[static_cast<std::size_t>(i)].normal, Vector3(0, 0, 1));
    EXPECT_EQ(vertices[static_cast<std::size_t>(i)].color, Color());
  }
  // A stretched run: 128 units wide, one chip of 32 texels.
  EXPECT_EQ(vertices[5].position.x - vertices[4].position.x, 128.f);
  EXPECT_EQ(vertices[5].uv.x - vertices[4].uv.x, 32.f);
}

class MapBuildTest : public MapTest::MapFixture {};

TEST_F(MapBuildTest, ALayerOfMoreThan16384QuadsIsSplitIntoMeshesOf65536Vertices) {
  std::vector<ChipRun> runs(Map2D::Model::quadsPerMesh + 1);
  Texture none;
  Map2D::Model model;
  model.build(runs, &none, DrawState());
  ASSERT_EQ(model.meshes().size(), 2u);
  EXPECT_EQ(model.meshes()[0].primitiveCount, 2 * Map2D::Model::quadsPerMesh);
  EXPECT_EQ(model.meshes()[1].primitiveCount, 2);
}

TEST_F(MapBuildTest, PointsAreasAndTheAttributeGrid) {
  Map map;
  MapCells cells = MapTest::cellsFromArt(map.chips(), {
                                                          "#~_k.",
                                                          "/.1..",
                                                          "..1.3",
                                                      });
  cells(3, 0).number = 40;
  cells(4, 2).number = -1;
  map.build(cells);
  EXPECT_EQ(map.width(), 5);
  EXPECT_EQ(map.height(), 3);
  // Point 1 is given twice: the last cell scanned (x outer, y inner) wins.
  ASSERT_EQ(map.points().size(), 2u);
  EXPECT_EQ(map.pointPosition(1, "test"), Map::cellCentre(2, 1));
  EXPECT_EQ(map.pointPosition(3, "test"), Vector2(144.f, 16.f));
  EXPECT_EQ(map.areaAt(3, 0), 40);
  EXPECT_EQ(map.areaAt(4, 0), -1); // a point's cell
  EXPECT_EQ(map.areaAt(0, 0), -1);
  EXPECT_EQ(map.areaAt(9, 9), -1);

  // Half cells: the wall square covers all four of its quarters, the
  // triangle only its lower-left one.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(map.attributesAt(0 + i % 2, 4 + i / 2), 1) << i;
  }
  EXPECT_EQ(map.attributesAt(0, 2), 1);
  EXPECT_EQ(map.attributesAt(1, 2), 0);
  EXPECT_EQ(map.attributesAt(0, 3), 0);
  EXPECT_EQ(map.attributesAt(2, 5), 4);
  EXPECT_EQ(map.attributesAt(4, 4), 2);
  EXPECT_EQ(map.attributesAt(7, 5), 8);
  EXPECT_EQ(map.attributesAt(8, 4), 0);
  EXPECT_EQ(map.attributesAt(-1, 0), 0);

  const std::string message = QmTest::haltMessageOf([&] { map.pointPosition(7, "arc/data/stage/s.txt"); });
  EXPECT_NE(message.find("arc/data/stage/s.txt"), std::string::npos) << message;
  EXPECT_NE(message.find("point 7"), std::string::npos) << message;
}

// A chip outlined by "segment" children and carrying a circle and a square:
// the segments sit on the cell's half cells, the shapes about its centre,
// all with the group's heights and bits; queries find them there.
TEST_F(MapBuildTest, ChipSegmentsAndShapesJoinTheCollisionAtTheirCell) {
  MapTest::writeFixedChipFiles("group{position 0,0;height 10,60;flag{water;}}\n"
                               "chip{position 0,0;segment{start 0,1;end 2,1;}segment{start 1,0;end 1,1;}"
                               "shape{circle{position 3,-2;radius 4;}}shape{rect{size 8,4;}}"
                               "roughCollision{leftBottom false;rightBottom false;leftTop false;rightTop false;}}\n");
  Map map;
  MapCells cells = MapTest::cellsFromArt(map.chips(), {"....", "....", "...."});
  cells(2, 1).collision = map.chips().findCollision(0, 0);
  map.build(cells);

  using Ends = std::set<std::tuple<float, float, float, float>>;
  Ends ends;
  for (const Map2D::MapSegment& s : map.collision().segments()) {
    ends.insert({s.start.x, s.start.y, s.end.x, s.end.y});
    EXPECT_EQ(s.bottom, 10.f);
    EXPECT_EQ(s.top, 60.f);
    EXPECT_EQ(s.mask, 4);
  }
  // The two segments from the half cell (4, 2), then the square's edges
  // about the centre (80, 48).
  EXPECT_EQ(ends, (Ends{{64.f, 48.f, 96.f, 48.f},
                        {80.f, 32.f, 80.f, 48.f},
                        {76.f, 50.f, 84.f, 50.f},
                        {84.f, 50.f, 84.f, 46.f},
                        {84.f, 46.f, 76.f, 46.f},
                        {76.f, 46.f, 76.f, 50.f}}));
  ASSERT_EQ(map.collision().circles().size(), 1u);
  const Map2D::MapCircle& circle = map.collision().circles()[0];
  EXPECT_EQ(circle.centre, Vector2(83.f, 46.f));
  EXPECT_EQ(circle.radius, 4.f);
  EXPECT_EQ(circle.bottom, 10.f);
  EXPECT_EQ(circle.top, 60.f);
  EXPECT_EQ(circle.mask, 4);
  // No rough quarter: the attribute grid stays open.
  EXPECT_EQ(map.attributesAt(4, 2), 0);

  // Near the circle and clear of every segment: only the circle is met, and
  // only by a water query within its heights.
  CollisionShape probe;
  probe.circle = Math::Circle(Vector2(87.f, 44.f), 1.f);
  probe.bottom = 20.f;
  probe.top = 30.f;
  MapContacts contacts;
  EXPECT_TRUE(map.collide(probe, 4, &contacts));
  EXPECT_EQ(contacts.circleCount, 1);
  EXPECT_EQ(contacts.segmentCount, 0);
  EXPECT_FALSE(map.collide(probe, 1, nullptr));
  probe.bottom = 70.f;
  probe.top = 80.f;
  EXPECT_FALSE(map.collide(probe, 4, nullptr));
  // A line across the short segment below the square.
  EXPECT_TRUE(map.segmentHits(Math::Segment(Vector2(70.f, 40.f), Vector2(90.f, 40.f)), 4));
  EXPECT_FALSE(map.segmentHits(Math::Segment(Vector2(70.f, 40.f), Vector2(90.f, 40.f)), 1));
  EXPECT_TRUE(map.lineClear(Vector2(70.f, 20.f), Vector2(90.f, 20.f), 4));
}

TEST_F(MapBuildTest, TheViewIsClampedInsideTheMapByHalfAScreen) {
  Map map;
  map.build(MapTest::cellsFromArt(map.chips(), std::vector<std::string>(40, std::string(20, '.'))));
  EXPECT_EQ(map.bounds(), Math::Rectangle(0.f, 0.f, 640.f, 1280.f));
  EXPECT_EQ(map.centre(), Vector2(320.f, 640.f));
  // 640 wide: the focus stays at x = 320; 1280 high: y within 300..980.
  EXPECT_EQ(map.clampView(Vector2(0.f, 0.f)), Vector2(320.f, 300.f));
  EXPECT_EQ(map.clampView(Vector2(5000.f, 700.f)), Vector2(320.f, 700.f));
  EXPECT_EQ(map.clampView(Vector2(-5.f, 5000.f)), Vector2(320.f, 980.f));
}

// Map objects: a walled rock, a rock drawn only, and a crate made from a
// Shell, read from the list's text.
class MapObjectsTest : public MapTest::MapFixture {
protected:
  void SetUp() override {
    MapFixture::SetUp();
    MapTest::writeFile("arc/data/shell.txt", "member{name crate;model none;}\n");
    MapTest::writeFile("arc/picture/mapObject/rock.txt",
                       "collision{name base;solid{shape{rect{size 4,4;}}height 0,10;}}\n"
                       "model{name rock;collision{name base;}}\n");
    list.parse("member{name wall;staticParameter{model rock,rock;"
               "collision{shape{circle{position 0,0;radius 13;}}height 0,40;}flag{wall;keepOut;}}"
               "form{position 0,0;}}\n"
               "member{name decor;staticParameter{model rock,rock;randomTime 30;"
               "collision{shape{circle{position 0,0;radius 13;}}height 0,40;}}"
               "form{position 1,0;materials{position 0,0,5;}}}\n"
               "member{name crate;shell crate;form{position 2,0;angle 90;}}\n",
               0, true, "list.txt");
    int i = 0;
    for (auto member = list.children("member"); member; ++member) {
      objects[i++].read(*member);
    }
  }
  NmlElement list;
  MapObject objects[3];
};

TEST_F(MapObjectsTest, StaticObjectsBlockThroughTheirFlagsAndShellObjectsArePlaced) {
  Map map;
  MapCells cells = MapTest::cellsFromArt(map.chips(), {"........"});
  cells(1, 0).form = &objects[0].forms()[0];
  cells(3, 0).form = &objects[1].forms()[0];
  cells(5, 0).form = &objects[2].forms()[0];
  map.build(cells);

  // The walled rock: its model's square, then its circle, at the cell
  // centre, with its flags as mask; its four half cells get the flags.
  ASSERT_EQ(map.collision().circles().size(), 1u);
  EXPECT_EQ(map.collision().circles()[0].centre, Vector2(48.f, 16.f));
  EXPECT_EQ(map.collision().circles()[0].mask, 1 | 8);
  EXPECT_EQ(map.collision().circles()[0].top, 40.f);
  ASSERT_EQ(map.collision().segments().size(), 4u);
  EXPECT_EQ(map.collision().segments()[0].start, Vector2(46.f, 18.f));
  EXPECT_EQ(map.collision().segments()[0].top, 10.f);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(map.attributesAt(2 + i % 2, i / 2), 1 | 8) << i;
  }
  // The decoration has no flag: no collision, no attributes, but drawn, with
  // its materials and a time offset below its randomTime.
  EXPECT_EQ(map.attributesAt(6, 0), 0);
  EXPECT_TRUE(map.lineClear(Vector2(96.f, 16.f), Vector2(128.f, 16.f), 15));
  ASSERT_EQ(map.staticObjects().size(), 2u);
  const Map2D::StaticMapObject& decor = map.staticObjects()[1];
  EXPECT_EQ(decor.model, objects[1].staticParameter()->model());
  EXPECT_EQ(decor.state.world.m[0][3], 112.f);
  EXPECT_EQ(decor.state.world.m[2][3], 5.f);
  EXPECT_GE(decor.timeOffset, 0.f);
  EXPECT_LT(decor.timeOffset, 30.f);
  // The crate becomes a unit when the battle places its objects.
  ASSERT_EQ(map.placements().size(), 1u);
  EXPECT_EQ(map.placements()[0].form, &objects[2].forms()[0]);
  EXPECT_EQ(map.placements()[0].x, 5);
  EXPECT_EQ(map.placements()[0].form->angle, 90.f);
}

// A static object whose shape the map cannot hold is a data error, halted
// on when the map is built; without flags its shape does nothing, and it
// may be any size.
TEST_F(MapObjectsTest, AnObjectLargerThanTheMapHaltsNamingTheObject) {
  NmlElement bigList;
  bigList.parse("member{name boulder;staticParameter{model rock,rock;"
                "collision{shape{circle{position 0,0;radius 4000;}}height 0,40;}flag{wall;}}form{position 0,0;}}\n"
                "member{name cloud;staticParameter{model rock,rock;"
                "collision{shape{circle{position 0,0;radius 4000;}}height 0,40;}}form{position 1,0;}}\n",
                0, true, "list.txt");
  MapObject big[2];
  int i = 0;
  for (auto member = bigList.children("member"); member; ++member) {
    big[i++].read(*member);
  }
  Map map;
  MapCells cells = MapTest::cellsFromArt(map.chips(), {"........"});
  cells(2, 0).form = &big[1].forms()[0];
  map.build(cells);
  EXPECT_EQ(map.attributesAt(4, 0), 0);

  cells(5, 0).form = &big[0].forms()[0];
  const std::string message = QmTest::haltMessageOf([&] { map.build(cells); });
  EXPECT_NE(message.find(": the map object \"boulder\" of arc/picture/mapObject/list.txt: its collision shape 1 "
                         "does not fit in the map of 8 x 1 cells"),
            std::string::npos)
      << message;
}

TEST_F(MapObjectsTest, DrawingPutsTheBackgroundBehindTheLayersAndTheObjects) {
  MapTest::writeFile("arc/scene/backdrop.txt", "batch{name b;size 4,4,1;}model{name backdrop;batch{name b;}}\n");
  MapTest::writeFile("arc/scene/back.txt", "container{name c;path arc/scene/backdrop.txt;}\n"
                                           "object{name o;model c,backdrop;}\n");
  Map map;
  MapCells cells = MapTest::cellsFromArt(map.chips(), {"...."});
  cells(1, 0).chips[1].present = true; // one shadow chip
  cells(2, 0).form = &objects[1].forms()[0];
  map.build(cells);
  ASSERT_EQ(map.layerModels().size(), 4u);
  EXPECT_EQ(map.layerModels()[0]->meshes().size(), 1u);
  EXPECT_EQ(map.layerModels()[1]->texture(), &map.chips().shadowPicture());
  EXPECT_EQ(map.layerModels()[2]->meshes().size(), 0u);

  // The background scene's draw is flushed, so drawn, before anything of
  // the map is queued.
  map.scene().loadFile("arc/scene/back.txt");
  SceneRenderer& renderer = services.require<SceneRenderer>();
  GameLib::Graphics::Recording::clear();
  map.draw(0.f);
  EXPECT_EQ(GameLib::Graphics::Recording::callsOf(GameLib::Graphics::Call::DRAW_INDEXED).size(), 1u);
  EXPECT_EQ(renderer.opaqueCount(), 1);      // layer 0
  EXPECT_EQ(renderer.transparentCount(), 1); // the shadow layer
}

TEST_F(MapBuildTest, LoadReadsTheMapFileIntoCellsAndBuilds) {
  MapTest::writeFile("arc/chip/marsh/chip.txt", "chip{position 1,1;collision 0,1;}\nchip{position 4,0;}\n"
                                                "chip{position 5,0;horizontalExpandable true;}\n");
  MapTest::writeFile("arc/chip/marsh/chip.tga", MapTest::tinyTga());
  MapTest::writeFile("arc/picture/mapObject/list.txt", "");
  MapTest::writeFile("arc/data/battlefield/list.txt", "member{name field;fmf f;skin marsh;}\n");
  // 3 x 2 cells, file row 0 on top.
  MapTest::FmfBytes file(3, 2);
  file.set(0, 0, 0, 0x11) // water chip at the top left: gives collision 0,1
      .set(0, 1, 0, 0x11)
      .set(4, 1, 0, 0x00) // layer 4 replaces it with a wall square
      .set(0, 0, 1, 0x04) // a picture run of 4,0 and 5,0 below
      .set(0, 1, 1, 0x05)
      .set(4, 2, 1, 0x77)  // a collision position the list lacks: none
      .set(5, 2, 0, 0x03)  // a form the (empty) list lacks: none
      .set(6, 2, 0, 0x0A); // point 10
  MapTest::writeFile("arc/data/battlefield/f.fmf", file.text());
  Map map;
  map.load(*services.require<SystemData>().battlefield.get("field"));
  EXPECT_EQ(map.name(), "arc/data/battlefield/f.fmf");
  EXPECT_EQ(map.width(), 3);
  EXPECT_EQ(map.height(), 2);
  EXPECT_EQ(map.attributesAt(0, 2), 4); // top left: water
  EXPECT_EQ(map.attributesAt(2, 2), 1); // layer 4's wall
  EXPECT_EQ(map.attributesAt(4, 0), 0);
  EXPECT_EQ(map.pointPosition(10, "test"), Map::cellCentre(2, 1));
  EXPECT_EQ(map.layerModels()[0]->meshes().size(), 1u);
  // Two water chips side by side (not expandable) and one run of two below.
  EXPECT_EQ(map.layerModels()[0]->meshes()[0].primitiveCount, 2 * 3);
}

} // namespace
