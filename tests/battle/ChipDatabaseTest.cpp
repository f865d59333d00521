/*
 * Writes small chip texts under arc/chip, builds a ChipDatabase over them and checks what its
 * lookups return. The constructor reads the collision list, so a test must write that file before
 * it declares the database. loadSkin then reads a skin's chip list and links its chips to the
 * collision entries already built. The last test checks that a malformed collision list halts
 * construction with a message that locates the mistake.
 */
#include "battle/map/ChipDatabase.h"

#include "battle/MapTestSupport.h"
#include "support/HaltCatcher.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using Map2D::ChipDatabase;
using Map2D::CollisionEntry;

using Edges = std::vector<std::array<int, 4>>;

// Flattens each segment to {start x, start y, end x, end y}, so one comparison covers the number
// of edges, their order and their direction.
Edges edgesOf(const std::vector<GridSegment>& segments) {
  Edges out;
  for (const GridSegment& s : segments) {
    out.push_back({s.a.x, s.a.y, s.b.x, s.b.y});
  }
  return out;
}

class ChipDatabaseTest : public MapTest::MapFixture {};

TEST_F(ChipDatabaseTest, TheCollisionListGivesGroupsChipsAndTheirPalette) {
  MapTest::writeFile("arc/chip/collision.txt",
                     "group{position 0,0;height 0,64;flag{wall;water;}}\n"
                     "group{position 1,0;height 32,8;flag{}}\n"
                     "chip{position 0,0;polygon{vertex 0,0;vertex 2,0;vertex 2,2;rotate 1;}"
                     "roughCollision{leftBottom false;rightBottom 1;leftTop 0;rightTop true;}}\n"
                     "chip{position 1,0;segment{start 0,1;end 2,1;}segment{start 1,0;end 1,2;}"
                     "shape{circle{position 0,0;radius 4;}}"
                     "roughCollision{leftBottom false;rightBottom false;leftTop false;rightTop false;}}\n");
  ChipDatabase chips;
  // Every group is paired with every chip: 2 groups times 2 chips give 4 entries, each found at
  // the sum of the two positions.
  ASSERT_EQ(chips.entries().size(), 4u);
  const CollisionEntry* turned = chips.findCollision(0, 0);
  ASSERT_NE(turned, nullptr);
  // Each flag named in the group sets its own bit, and the two are combined in one mask.
  EXPECT_EQ(turned->group->attributes, 1 | 4);
  EXPECT_EQ(turned->group->bottom, 0.f);
  EXPECT_EQ(turned->group->top, 64.f);
  // (0, 0), (2, 0), (2, 2) turned a quarter about the centre, closed.
  EXPECT_EQ(edgesOf(turned->chip->edges), (Edges{{2, 0, 2, 2}, {2, 2, 0, 2}, {0, 2, 2, 0}}));
  // The corner flags come out as written, though the polygon was turned by "rotate 1": rotation
  // does not move them. Both 0/1 and true/false are accepted.
  EXPECT_FALSE(turned->chip->leftBottom);
  EXPECT_TRUE(turned->chip->rightBottom);
  EXPECT_FALSE(turned->chip->leftTop);
  EXPECT_TRUE(turned->chip->rightTop);

  // Group 0 + chip 1 and group 1 + chip 0 both sit at 1,0: the first pair
  // (groups outer, chips inner) is found.
  const CollisionEntry* shared = chips.findCollision(1, 0);
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(shared->group, turned->group);
  EXPECT_EQ(edgesOf(shared->chip->edges), (Edges{{0, 1, 2, 1}, {1, 0, 1, 2}}));
  ASSERT_EQ(shared->chip->shapes.size(), 1u);
  EXPECT_EQ(shared->chip->shapes[0].circle.radius, 4.f);
  // Group 1 at 1,0 plus chip 1 at 1,0 gives 2,0; the group's empty flag block leaves no attribute
  // bits.
  const CollisionEntry* last = chips.findCollision(2, 0);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->group->attributes, 0);
  EXPECT_EQ(chips.findCollision(0, 1), nullptr);
}

TEST_F(ChipDatabaseTest, AChipListNamesCollisionAndExpandableChips) {
  MapTest::writeFile("arc/chip/marsh/chip.txt", "chip{position 0,0;collision 0,1;}\n"
                                                "chip{position 1,0;collision 7,7;horizontalExpandable true;}\n"
                                                "chip{position 2,0;horizontalExpandable 2;}\n"
                                                "chip{position 3,0;horizontalExpandable false;}\n"
                                                "chip{position 2,0;}\n");
  MapTest::writeFile("arc/chip/marsh/chip.tga", MapTest::tinyTga());
  ChipDatabase chips;
  chips.loadSkin("marsh");
  const Map2D::ChipList& list = chips.skinChips();
  ASSERT_EQ(list.size(), 5u);
  // The chip holds a pointer to the database's own entry, not a copy, so comparing addresses is
  // enough.
  EXPECT_EQ(list[0].collision, chips.findCollision(0, 1));
  EXPECT_NE(list[0].collision, nullptr);
  EXPECT_EQ(list[1].collision, nullptr); // 7,7 names no entry
  EXPECT_TRUE(list[1].horizontalExpandable);
  // Any non-zero number reads as true. The later chip at 2,0 leaves the key out, which means
  // false, so a true result shows that the earlier one was found.
  EXPECT_TRUE(ChipDatabase::findChip(list, 2, 0)->horizontalExpandable); // the first of two
  EXPECT_FALSE(list[3].horizontalExpandable);
  EXPECT_FALSE(list[0].horizontalExpandable);
  EXPECT_EQ(ChipDatabase::findChip(list, 4, 0), nullptr);
  EXPECT_EQ(chips.skinPicture().fileName(), "arc/chip/marsh/chip.tga");
  // The shadow set's chips and state: blended over the ground, depth tested,
  // not written.
  EXPECT_TRUE(ChipDatabase::findChip(chips.shadowChips(), 0, 0)->horizontalExpandable);
  EXPECT_EQ(chips.shadowState().blendMode, 1);
  EXPECT_TRUE(chips.shadowState().depthTest);
  EXPECT_FALSE(chips.shadowState().depthWrite);
  EXPECT_TRUE(chips.chipState().depthWrite);
}

TEST_F(ChipDatabaseTest, MissingRequiredKeysHaltNamingTheFileAndTheKey) {
  // Each text leaves out one required key. A missing block is reported as a child, a missing value
  // as an attribute, and the element is given as its path from the root.
  const struct {
    const char* text;
    const char* element;
    const char* missing;
  } cases[] = {
      {"chip{position 0,0;polygon{vertex 0,0;}}\n", "root/chip", "no child \"roughCollision\""},
      {"group{position 0,0;height 0,1;}\n", "root/group", "no child \"flag\""},
      {"chip{position 0,0;roughCollision{leftBottom true;rightBottom true;leftTop true;}}\n",
       "root/chip/roughCollision", "no attribute \"rightTop\""},
  };
  for (const auto& c : cases) {
    MapTest::writeFile("arc/chip/collision.txt", c.text);
    // Construction alone must halt, since the constructor parses the list just written.
    const std::string message = QmTest::haltMessageOf([] { ChipDatabase chips; });
    EXPECT_NE(message.find("arc/chip/collision.txt, line "), std::string::npos) << c.text << message;
    EXPECT_NE(message.find("element \"" + std::string(c.element) + "\""), std::string::npos)
        << c.text << message;
    EXPECT_NE(message.find(c.missing), std::string::npos) << c.text << message;
  }
}

} // namespace
