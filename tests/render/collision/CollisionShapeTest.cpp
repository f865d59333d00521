/*
 * Checks shapes that pair a flat outline, either polygon or circle, with a height range from
 * bottom to top. Two shapes overlap when both their height ranges and their outlines meet, and
 * touching counts as meeting. The overlap test can also fill one edge list per shape, and it
 * empties the lists it is given before reporting. Without lists it may answer by a shorter route,
 * so the cases run both ways and must agree.
 */
#include "render/collision/CollisionShape.h"

#include "render/collision/ShapeTestSupport.h"
#include "support/HaltCatcher.h"
#include "GameLib/Math/Functions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using GameLib::Math::Matrix34;
using GameLib::Math::Vector2;
using GameLib::Math::Vector3;
using ShapeTest::expectNear;

namespace {

// Heights are stored as given, not sorted, so that a case can pass them reversed.
CollisionShape box(float x0, float y0, float x1, float y1, float bottom = 0.f, float top = 10.f) {
  CollisionShape shape;
  shape.setRectangle(Math::Rectangle(x0, y0, x1, y1));
  shape.bottom = bottom;
  shape.top = top;
  return shape;
}

CollisionShape disc(float x, float y, float r, float bottom = 0.f, float top = 10.f) {
  CollisionShape shape;
  shape.circle = Math::Circle(Vector2(x, y), r);
  shape.bottom = bottom;
  shape.top = top;
  return shape;
}

CollisionShape regularPolygon(int n, float radius, float turn) {
  CollisionShape shape;
  for (int k = 0; k < n; ++k) {
    // Angles are in degrees and fall as k grows, so the corners run clockwise, as a rectangle's
    // do. With n = 16 they are 22.5 degrees apart.
    const float angle = turn - 360.f * static_cast<float>(k) / static_cast<float>(n);
    shape.vertices[shape.count++] = Vector2(radius * GameLib::Math::cos(angle), radius * GameLib::Math::sin(angle));
  }
  shape.top = 1.f;
  return shape;
}

// Comparing whole vectors checks the count, the order and the repeats in one go.
std::vector<Math::Segment> listed(const EdgeList& list) { return std::vector<Math::Segment>(list.begin(), list.end()); }

TEST(CollisionShapeTest, ReadsShapeAndHeights) {
  NmlElement root;
  CollisionShape shape;
  // A leftover value that read() has to overwrite.
  shape.bottom = 99.f;
  shape.read(ShapeTest::parse(root, "solid{name wall;shape{rect{size 4,2;}position 1,0,0;}height -5,20;}"));
  ASSERT_EQ(shape.count, 4);
  // The 4 by 2 rectangle is centred on the origin, so its first corner (-2, 1) moves by 1 in x to
  // (-1, 1).
  expectNear(shape.vertices[0], {-1, 1}, "moved corner");
  EXPECT_EQ(shape.bottom, -5.f);
  EXPECT_EQ(shape.top, 20.f);

  struct HaltCase {
    const char* text;
    const char* expected;
  };
  // A missing shape, a missing height and a height with one number instead of two must each halt
  // with a message that names the key and the source file.
  const HaltCase cases[] = {
      {"solid{height 0,1;}", "no child \"shape\""},
      {"solid{shape{rect{size 1,1;}}}", "no attribute \"height\""},
      {"solid{shape{rect{size 1,1;}}height 5;}", "\"height\""},
  };
  for (const HaltCase& c : cases) {
    const std::string message = QmTest::haltMessageOf([&] {
      NmlElement r;
      CollisionShape s;
      s.read(ShapeTest::parse(r, c.text));
    });
    EXPECT_TRUE(ShapeTest::contains(message, c.expected)) << c.text << " -> " << message;
    EXPECT_TRUE(ShapeTest::contains(message, ShapeTest::fixtureFile)) << c.text << " -> " << message;
  }
}

TEST(CollisionShapeTest, ResetCentreAndTransform) {
  CollisionShape shape = box(0, 0, 4, 2, 2, 6);
  Vector3 centre;
  ASSERT_TRUE(shape.centre3D(centre));
  EXPECT_EQ(centre.x, 2.f);
  EXPECT_EQ(centre.y, 1.f);
  // The centre's z is the middle of the height range, (2 + 6) / 2 = 4.
  EXPECT_EQ(centre.z, 4.f);

  Matrix34 matrix;
  matrix.translate(Vector3(10, 0, 5));
  // Scaling is called last but acts on the points first. Bottom becomes 2 * 2 + 5 = 9 and top 6 *
  // 2 + 5 = 17.
  matrix.scale(1.f, 1.f, 2.f);
  shape.transform(matrix);
  expectNear(shape.vertices[0], {10, 2}, "moved corner");
  EXPECT_FLOAT_EQ(shape.bottom, 9.f);
  EXPECT_FLOAT_EQ(shape.top, 17.f);

  CollisionShape copy;
  copy = shape;
  EXPECT_EQ(copy.count, 4);
  EXPECT_EQ(copy.top, 17.f);

  shape.reset();
  EXPECT_TRUE(shape.isEmpty());
  EXPECT_EQ(shape.bottom, 0.f);
  EXPECT_EQ(shape.top, 0.f);
  // An empty shape has no centre, yet z is still written: the 4 from the first call is replaced by
  // 0.
  EXPECT_FALSE(shape.centre3D(centre));
  EXPECT_EQ(centre.z, 0.f);
}

TEST(CollisionShapeTest, OverlapCases) {
  struct Case {
    const char* what;
    CollisionShape a;
    CollisionShape b;
    bool overlaps;
  };
  // Height ranges include their ends, so 10 against 10 meets and 10 against 10.01 does not. The
  // circle at (3, 1) is 1 away from the square's side, so radius 1 touches it and 0.9 misses.
  const Case cases[] = {
      {"heights only touching", box(0, 0, 2, 2, 0, 10), box(1, 1, 3, 3, 10, 20), true},
      {"heights reversed and touching", box(0, 0, 2, 2, 10, 0), box(1, 1, 3, 3, 20, 10), true},
      {"heights inside each other", box(0, 0, 2, 2, 0, 10), box(1, 1, 3, 3, 4, 5), true},
      {"heights apart", box(0, 0, 2, 2, 0, 10), box(1, 1, 3, 3, 10.01f, 20), false},
      {"squares sharing an edge", box(0, 0, 2, 2), box(2, 0, 4, 2), true},
      {"squares 0.001 apart", box(0, 0, 2, 2), box(2.001f, 0, 4, 2), false},
      {"polygon and circle", box(0, 0, 2, 2), disc(3, 1, 1), true},
      {"circle and polygon", disc(3, 1, 0.9f), box(0, 0, 2, 2), false},
      {"two circles touching", disc(0, 0, 1), disc(0, 2, 1), true},
      {"empty shape", CollisionShape(), box(-5, -5, 5, 5), false},
  };
  for (const Case& c : cases) {
    EdgeList edgesOfB;
    EdgeList edgesOfA;
    // The third argument receives the edges of the second shape and the fourth those of the first.
    EXPECT_EQ(CollisionShape::overlaps(c.a, c.b, &edgesOfB, &edgesOfA), c.overlaps) << c.what;
    EXPECT_EQ(CollisionShape::overlaps(c.a, c.b, nullptr, nullptr), c.overlaps) << c.what << " without lists";
    EXPECT_EQ(CollisionShape::overlaps(c.b, c.a, nullptr, &edgesOfA), c.overlaps) << c.what << " swapped";
  }
}

TEST(CollisionShapeTest, ReportsTheEdgesOfBothPolygonsInOrder) {
  // Edges are numbered clockwise from the top: 0 top, 1 right, 2 bottom, 3 left. The shared side
  // at x = 2 is therefore edge 1 of a and edge 3 of b.
  const CollisionShape a = box(0, 0, 2, 2);
  const CollisionShape b = box(2, 0, 4, 2);
  EdgeList edgesOfB;
  EdgeList edgesOfA;
  ASSERT_TRUE(CollisionShape::overlaps(a, b, &edgesOfB, &edgesOfA));
  // Every meeting pair, b's edges outer and a's inner: the shared side and
  // the edges that end on it.
  const std::vector<Math::Segment> expectedB = {b.edge(0), b.edge(0), b.edge(2), b.edge(2),
                                                b.edge(3), b.edge(3), b.edge(3)};
  // Read side by side, the two lists give the seven pairs. An edge appears once for each edge it
  // meets, so b's edge 3 is listed three times, against a's edges 0, 1 and 2.
  const std::vector<Math::Segment> expectedA = {a.edge(0), a.edge(1), a.edge(1), a.edge(2),
                                                a.edge(0), a.edge(1), a.edge(2)};
  EXPECT_EQ(listed(edgesOfB), expectedB);
  EXPECT_EQ(listed(edgesOfA), expectedA);

  // One list alone is filled the same way.
  EdgeList only;
  ASSERT_TRUE(CollisionShape::overlaps(a, b, nullptr, &only));
  EXPECT_EQ(listed(only), expectedA);

  // Wholly inside: overlapping, nothing to report.
  ASSERT_TRUE(CollisionShape::overlaps(box(0, 0, 10, 10), box(4, 4, 5, 5), &edgesOfB, &edgesOfA));
  // Both lists held seven entries from the first call, so zero also shows that they were emptied.
  EXPECT_EQ(edgesOfB.count, 0);
  EXPECT_EQ(edgesOfA.count, 0);
}

TEST(CollisionShapeTest, CircleEdgesGoToThePolygonsListAndListsNeverGoStale) {
  const CollisionShape square = box(0, 0, 2, 2);
  // The nearest points of the top and bottom edges are the corners at x = 2, √2 = 1.414 from the
  // centre and so within 1.5. The left edge is 3 away.
  const CollisionShape round = disc(3, 1, 1.5f);
  EdgeList edgesOfB;
  EdgeList edgesOfA;
  ASSERT_TRUE(CollisionShape::overlaps(square, round, &edgesOfB, &edgesOfA));
  EXPECT_EQ(edgesOfB.count, 0);
  EXPECT_EQ(listed(edgesOfA), (std::vector<Math::Segment>{square.edge(0), square.edge(1), square.edge(2)}));

  ASSERT_TRUE(CollisionShape::overlaps(round, square, &edgesOfB, &edgesOfA));
  EXPECT_EQ(edgesOfA.count, 0);
  EXPECT_EQ(edgesOfB.count, 3);

  // Two circles report nothing; neither does a height miss after a hit.
  ASSERT_TRUE(CollisionShape::overlaps(round, disc(0, 0, 5), &edgesOfB, &edgesOfA));
  EXPECT_EQ(edgesOfB.count, 0);
  EXPECT_EQ(edgesOfA.count, 0);
  // Fills the square's list again, so that the height miss that follows has something to clear.
  ASSERT_TRUE(CollisionShape::overlaps(square, round, &edgesOfB, &edgesOfA));
  ASSERT_FALSE(CollisionShape::overlaps(square, disc(3, 1, 1.5f, 50, 60), &edgesOfB, &edgesOfA));
  EXPECT_EQ(edgesOfB.count, 0);
  EXPECT_EQ(edgesOfA.count, 0);
}

TEST(CollisionShapeTest, EdgeListsKeepTheFirstEight) {
  // Two 16-gons turned half a step apart: every edge of one crosses two of
  // the other.
  const CollisionShape a = regularPolygon(16, 10.f, 0.f);
  const CollisionShape b = regularPolygon(16, 10.f, 11.25f);
  EdgeList edgesOfB;
  EdgeList edgesOfA;
  ASSERT_TRUE(CollisionShape::overlaps(a, b, &edgesOfB, &edgesOfA));
  ASSERT_EQ(edgesOfB.count, EdgeList::capacity);
  ASSERT_EQ(edgesOfA.count, EdgeList::capacity);
  // Each edge of b is listed twice, once per crossing, so the eight places hold edges 0 to 3 and
  // the rest of the pairs are dropped.
  EXPECT_EQ(edgesOfB.edges[0], b.edge(0));
  EXPECT_EQ(edgesOfB.edges[1], b.edge(0));
  EXPECT_EQ(edgesOfB.edges[7], b.edge(3));
}

} // namespace

namespace {

// Boxes along the axes answer from their extents when no edges are asked
// for; the polygon test with edge lists must agree, touching included.
TEST(CollisionShapeTest, BoxesAlongTheAxesAgreeWithThePolygonTest) {
  // A constant seed makes failures repeatable. Unsigned overflow simply wraps, and the lowest 8
  // bits are dropped because they repeat soonest in such a generator.
  std::uint32_t state = 99u;
  auto next = [&](int n) {
    state = state * 1664525u + 1013904223u;
    return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(n));
  };
  int overlapping = 0;
  for (int round = 0; round < 2000; ++round) {
    // Corners on a lattice of 0.5, so that edges often touch exactly.
    auto corner = [&] { return static_cast<float>(next(24)) * 0.5f; };
    float x0 = corner(), x1 = corner(), y0 = corner(), y1 = corner();
    // A box without width or height is skipped; the skipped rounds still count towards the 2000.
    if (x0 == x1 || y0 == y1) {
      continue;
    }
    CollisionShape a = box(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
    const float u = corner(), v = corner();
    // The added 0.5 keeps both sides of b above zero, even when corner() gives 0.
    CollisionShape b = box(u, v, u + 0.5f + corner(), v + 0.5f + corner());
    if (round % 2 == 0) {
      // Swapping corners 1 and 3 walks the same rectangle the other way round, so the extent route
      // must not depend on winding.
      std::swap(b.vertices[1], b.vertices[3]); // the other winding
    }
    EdgeList edgesOfB;
    EdgeList edgesOfA;
    const bool full = CollisionShape::overlaps(a, b, &edgesOfB, &edgesOfA);
    EXPECT_EQ(CollisionShape::overlaps(a, b, nullptr, nullptr), full) << round;
    overlapping += full ? 1 : 0;
  }
  // Agreement would mean little if nearly all pairs missed, so a fair number of real overlaps is
  // required.
  EXPECT_GT(overlapping, 200);
}

} // namespace
