/*
 * Checks the flat shape that is either a polygon of up to sixteen vertices or, when it has no
 * vertices, a circle. The tests follow it from reading and transforming through measuring to the
 * touch, overlap and clearance queries. Borders belong to the shape, so contact counts as overlap.
 * Reported edges are numbered by the vertex order that reading or setRectangle() produces, which
 * makes that order part of what is checked.
 */
#include "render/collision/Shape.h"

#include "render/collision/ShapeTestSupport.h"
#include "support/HaltCatcher.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using GameLib::Math::Matrix34;
using GameLib::Math::Vector2;
using GameLib::Math::Vector3;
using ShapeTest::expectNear;

namespace {

Shape readShape(const char* text) {
  NmlElement root;
  Shape shape;
  shape.read(ShapeTest::parse(root, text));
  // The parsed element ends with this function, so the returned shape has to stand on its own.
  return shape;
}

// Fills the vertices directly, past the reader, so that cases can choose the winding and use
// shapes of one or two points.
Shape polygon(std::initializer_list<Vector2> points) {
  Shape shape;
  for (const Vector2& p : points) {
    shape.vertices[shape.count++] = p;
  }
  return shape;
}

Shape square(float x0, float y0, float x1, float y1) {
  Shape shape;
  shape.setRectangle(Math::Rectangle(x0, y0, x1, y1));
  return shape;
}

Shape circle(float x, float y, float r) {
  Shape shape;
  // The vertex count stays 0, and that is what makes the shape a circle.
  shape.circle = Math::Circle(Vector2(x, y), r);
  return shape;
}

// A count of 0 means that the circle fields hold the expectation; otherwise the vertices do, four
// at most.
struct ReadCase {
  const char* text;
  int count;
  float vertices[8]; // x, y of each vertex
  float centreX;     // circles
  float centreY;
  float radius;
};

TEST(ShapeReadTest, EachFormAndTransform) {
  const float r3 = 1.7320508f;
  // Sizes are full widths, so the polygon of size 2,4 has half axes 1 and 2; its second corner, at
  // -120 degrees, is (-0.5, -√3). Scales are percentages: with 300, the vertex (1, 0) becomes (3,
  // 0), turns by 90 degrees to (0, 3) and moves by 10 to (10, 3). A circle's radius is scaled as
  // well, from 2 to 6.
  const ReadCase cases[] = {
      {"shape{rect{size 64,32;}}", 4, {-32, 16, 32, 16, 32, -16, -32, -16}, 0, 0, 0},
      {"shape{polygon{number 4;size 10,10;}}", 4, {5, 0, 0, -5, -5, 0, 0, 5}, 0, 0, 0},
      {"shape{polygon{number 3;size 2,4;}}", 3, {1, 0, -0.5f, -r3, -0.5f, r3}, 0, 0, 0},
      {"shape{vertex 0,0;vertex 0,2;vertex 2,2;vertex 2,0;}", 4, {0, 0, 0, 2, 2, 2, 2, 0}, 0, 0, 0},
      {"shape{circle{position 3,4;radius 5;}}", 0, {}, 3, 4, 5},
      // the forms are tried in a fixed order: rect before circle
      {"shape{circle{position 1,1;radius 1;}rect{size 2,2;}}", 4, {-1, 1, 1, 1, 1, -1, -1, -1}, 0, 0, 0},
      {"shape{rect{size 2,2;}scale 200,200,100;}", 4, {-2, 2, 2, 2, 2, -2, -2, -2}, 0, 0, 0},
      {"shape{vertex 1,0;vertex 0,1;rotate 0,0,90;}", 2, {0, 1, -1, 0}, 0, 0, 0},
      {"shape{vertex 1,2;rotate 180,0,0;}", 1, {1, -2}, 0, 0, 0},
      // scaled, then turned, then moved
      {"shape{vertex 1,0;position 10,0,0;rotate 0,0,90;scale 300;}", 1, {10, 3}, 0, 0, 0},
      {"shape{circle{position 1,0;radius 2;}position 10,20,0;scale 300;}", 0, {}, 13, 20, 6},
      {"shape{circle{position 1,0;radius 2;}rotate 0,0,90;}", 0, {}, 0, 1, 2},
  };
  for (const ReadCase& c : cases) {
    const Shape shape = readShape(c.text);
    // Stops here on a mismatch, since the loop below would otherwise read expected corners that
    // were not given.
    ASSERT_EQ(shape.count, c.count) << c.text;
    for (int i = 0; i < shape.count; ++i) {
      expectNear(shape.vertices[i], Vector2(c.vertices[2 * i], c.vertices[2 * i + 1]),
                 std::string(c.text) + " vertex " + std::to_string(i));
    }
    if (c.count == 0) {
      EXPECT_TRUE(shape.isCircle()) << c.text;
      expectNear(shape.circle.centre, Vector2(c.centreX, c.centreY), c.text);
      EXPECT_NEAR(shape.circle.radius, c.radius, 1e-4f) << c.text;
    } else {
      // A polygon must leave the circle part at radius 0.
      EXPECT_EQ(shape.circle.radius, 0.f) << c.text;
    }
  }
}

TEST(ShapeReadTest, SixteenVerticesAtMostAndRequiredKeysHalt) {
  // The closing brace is left off so that the text can either end at the limit of sixteen or take
  // one vertex more.
  std::string sixteen = "shape{";
  for (int i = 0; i < 16; ++i) {
    sixteen += "vertex " + std::to_string(i) + ",0;";
  }
  EXPECT_EQ(readShape((sixteen + "}").c_str()).count, 16);
  EXPECT_EQ(readShape("shape{polygon{number 16;size 2,2;}}").count, 16);

  struct HaltCase {
    std::string text;
    std::string expected;
  };
  // Too many or too few vertices halt with the count. A shape with none of the four forms names
  // them all, and a missing or short value names its key.
  const HaltCase cases[] = {
      {sixteen + "vertex 16,0;}", "17 vertices"},
      {"shape{polygon{number 17;size 2,2;}}", "17 vertices"},
      {"shape{polygon{number 0;size 2,2;}}", "0 vertices"},
      {"shape{position 1,2,3;}", "\"rect\", \"polygon\", \"vertex\" and \"circle\""},
      {"shape{rect{size 64;}}", "\"size\""},
      {"shape{polygon{size 2,2;}}", "\"number\""},
      {"shape{circle{position 1,2;}}", "\"radius\""},
      {"shape{vertex 1;}", "\"vertex\""},
  };
  for (const HaltCase& c : cases) {
    const std::string message = QmTest::haltMessageOf([&] { readShape(c.text.c_str()); });
    EXPECT_TRUE(ShapeTest::contains(message, c.expected)) << c.text << " -> " << message;
    EXPECT_TRUE(ShapeTest::contains(message, ShapeTest::fixtureFile)) << c.text << " -> " << message;
  }
}

TEST(ShapeMeasureTest, CentreBoundsAndRadius) {
  Vector2 centre;
  Vector2 min;
  Vector2 max;

  const Shape box = square(0, 0, 4, 2);
  ASSERT_TRUE(box.centre(centre));
  expectNear(centre, {2, 1}, "box centre");
  ASSERT_TRUE(box.bounds(min, max));
  expectNear(min, {0, 0}, "box min");
  expectNear(max, {4, 2}, "box max");
  EXPECT_NEAR(box.radius(), 2.2360680f, 1e-5f); // every corner is √5 from the centre

  const Shape uneven = polygon({{0, 0}, {0, 3}, {3, 0}});
  ASSERT_TRUE(uneven.centre(centre));
  expectNear(centre, {1, 1}, "triangle centre");
  // The radius is the root mean square of the corner distances, not the largest one. The two far
  // corners here are √5 = 2.236 away and so lie outside it.
  EXPECT_NEAR(uneven.radius(), 2.0f, 1e-5f); // √((2 + 5 + 5) / 3)

  const Shape round = circle(1, 2, 3);
  ASSERT_TRUE(round.centre(centre));
  expectNear(centre, {1, 2}, "circle centre");
  ASSERT_TRUE(round.bounds(min, max));
  expectNear(min, {-2, -1}, "circle min");
  expectNear(max, {4, 5}, "circle max");
  EXPECT_EQ(round.radius(), 3.f);

  const Shape empty;
  // Filled beforehand to show that a failed centre() leaves the caller's value alone.
  centre = Vector2(7, 7);
  EXPECT_TRUE(empty.isEmpty());
  EXPECT_FALSE(empty.centre(centre));
  EXPECT_FALSE(empty.bounds(min, max));
  expectNear(centre, {7, 7}, "empty leaves the fallback");
  EXPECT_EQ(empty.radius(), 0.f);
}

TEST(ShapeTransformTest, TranslateTransformAndSetRectangle) {
  Shape box = square(0, 0, 2, 2);
  box.translate(Vector2(1, -1));
  // The first corner is the top left, (0, 2), which moves to (1, 1); the third is the bottom
  // right.
  expectNear(box.vertices[0], {1, 1}, "translated top left");
  expectNear(box.vertices[2], {3, -1}, "translated bottom right");

  Shape round = circle(1, 0, 2);
  round.translate(Vector2(0, 5));
  expectNear(round.circle.centre, {1, 5}, "translated circle");

  // A turn about z with uniform scale s multiplies the radius by s.
  Matrix34 turn;
  // A shift in z must not change a flat radius.
  turn.translate(Vector3(0, 0, 7));
  turn.rotateZ(30.f);
  turn.scale(2.f);
  Shape turned = circle(0, 0, 1.5f);
  turned.transform(turn);
  EXPECT_NEAR(turned.circle.radius, 3.f, 1e-5f);

  Matrix34 flat;
  // An uneven scale still gives a circle. Its radius grows by √((2² + 1²) / 2) = 1.581, and the z
  // scale of 5 plays no part.
  flat.scaleVector(Vector3(2, 1, 5));
  Shape stretched = circle(1, 1, 1);
  stretched.transform(flat);
  expectNear(stretched.circle.centre, {2, 1}, "scaled centre");
  EXPECT_NEAR(stretched.circle.radius, 1.5811388f, 1e-5f); // |(2, 1)| / √2

  // Starts as a circle, so setRectangle() must also clear the radius, not just write the corners.
  Shape replaced = circle(5, 5, 5);
  replaced.setRectangle(Math::Rectangle(-1, -2, 3, 4));
  ASSERT_EQ(replaced.count, 4);
  // Corners run clockwise from the top left. Edge 0 is therefore the top and edge 1 the right
  // side, which the edge list tests rely on.
  expectNear(replaced.vertices[0], {-1, 4}, "corner 0");
  expectNear(replaced.vertices[1], {3, 4}, "corner 1");
  expectNear(replaced.vertices[2], {3, -2}, "corner 2");
  expectNear(replaced.vertices[3], {-1, -2}, "corner 3");
  EXPECT_EQ(replaced.circle.radius, 0.f);
}

TEST(ShapePredicateTest, ContainsEdgesIncluded) {
  const Shape box = square(0, 0, 2, 2);
  struct Case {
    Vector2 p;
    bool inside;
  };
  const Case cases[] = {
      {{1, 1}, true}, {{0, 1}, true}, {{2, 2}, true}, {{1, 0}, true}, {{2.001f, 1}, false}, {{-1, -1}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(box.contains(c.p), c.inside) << c.p.x << "," << c.p.y;
  }
  // setRectangle() winds clockwise; this is the same square the other way round, and contains()
  // must accept both.
  const Shape counterClockwise = polygon({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
  EXPECT_TRUE(counterClockwise.contains(Vector2(1, 1)));
  // A segment contains nothing, not even its own points.
  EXPECT_FALSE(polygon({{0, 0}, {2, 0}}).contains(Vector2(1, 0)));
}

TEST(ShapePredicateTest, TouchesSegment) {
  const Shape box = square(0, 0, 2, 2);
  const Shape stick = polygon({{0, 0}, {4, 0}});
  const Shape point = polygon({{1, 1}});
  const Shape round = circle(0, 0, 1);
  const Shape empty;
  struct Case {
    const char* what;
    // Points at the shapes declared above, which have to outlive the table.
    const Shape* shape;
    Math::Segment segment;
    bool touches;
  };
  // The segment from (0, 0) to (2, 2) passes right through the single vertex, but without an edge
  // there is nothing to touch. In the case past the circle's end, the line through the segment
  // would cross the circle; the segment itself stops 1 short of the rim.
  const Case cases[] = {
      {"end inside", &box, {{1, 1}, {5, 5}}, true},
      {"wholly inside", &box, {{0.5f, 0.5f}, {1.5f, 1.5f}}, true},
      {"crossing", &box, {{-1, 1}, {3, 1}}, true},
      {"end on an edge", &box, {{1, -1}, {1, 0}}, true},
      {"missing", &box, {{3, 0}, {3, 2}}, false},
      {"segment shape crossed", &stick, {{2, -1}, {2, 1}}, true},
      {"segment shape touched at its end", &stick, {{4, 0}, {4, 3}}, true},
      {"segment shape missed", &stick, {{5, -1}, {5, 1}}, false},
      {"one vertex has no edge", &point, {{0, 0}, {2, 2}}, false},
      {"circle crossed", &round, {{-2, 0.5f}, {2, 0.5f}}, true},
      {"circle tangent", &round, {{-2, 1}, {2, 1}}, true},
      {"circle missed past the end", &round, {{2, 0}, {3, 0}}, false},
      {"empty shape", &empty, {{-1, 0}, {1, 0}}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.shape->touchesSegment(c.segment), c.touches) << c.what;
  }
}

TEST(ShapeOverlapTest, PairsWithoutLists) {
  const Shape box = square(0, 0, 2, 2);
  struct Case {
    const char* what;
    Shape a;
    Shape b;
    bool overlaps;
  };
  // The corner (2, 2) is √2 = 1.41421 from (3, 3), so radius 1.4 misses and 1.41422 touches.
  // Containment is tried both ways round, because then no edges cross and one shape has to be
  // found inside the other.
  const Case cases[] = {
      {"crossing squares", box, square(1, 1, 3, 3), true},
      {"squares sharing an edge", box, square(2, 0, 4, 2), true},
      {"squares sharing a corner", box, square(2, 2, 4, 4), true},
      {"squares 0.001 apart", box, square(2.001f, 0, 4, 2), false},
      {"square inside square", box, square(0.5f, 0.5f, 1.5f, 1.5f), true},
      {"square around square", square(0.5f, 0.5f, 1.5f, 1.5f), box, true},
      {"segment through a square", box, polygon({{-1, 1}, {3, 1}}), true},
      {"segment beside a square", box, polygon({{3, -1}, {3, 3}}), false},
      {"circle on an edge", box, circle(3, 1, 1), true},
      {"circle near a corner", box, circle(3, 3, 1.4f), false},
      {"circle touching a corner", box, circle(3, 3, 1.41422f), true},
      {"circle around the square", circle(1, 1, 10), box, true},
      {"circle inside the square", circle(1, 1, 0.1f), box, true},
      {"circles touching", circle(0, 0, 1), circle(3, 0, 2), true},
      {"circles apart", circle(0, 0, 1), circle(3.01f, 0, 2), false},
      {"empty against a square", Shape(), box, false},
      {"square against empty", box, Shape(), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Shape::overlapsShape(c.a, c.b), c.overlaps) << c.what;
  }
}

TEST(ShapeOverlapTest, CircleEdgesAreReportedInOrder) {
  const Shape box = square(0, 0, 2, 2);
  EdgeList edges;
  // A stale entry that the next call must drop.
  edges.add(Math::Segment({9, 9}, {9, 9}));
  // Touches the top edge (0) and the right edge (1) near their common corner.
  ASSERT_TRUE(Shape::overlapsCircle(box, &edges, Math::Circle({2.5f, 2.5f}, 0.8f)));
  ASSERT_EQ(edges.count, 2);
  EXPECT_EQ(edges.edges[0], box.edge(0));
  EXPECT_EQ(edges.edges[1], box.edge(1));

  // Inside without reaching an edge: true, no edges.
  ASSERT_TRUE(Shape::overlapsCircle(box, &edges, Math::Circle({1, 1}, 0.5f)));
  // The edges are 1 away from the centre and the radius is 0.5, so the overlap comes from the
  // centre lying inside the square.
  EXPECT_EQ(edges.count, 0);
  // A miss returns false and leaves the list empty as well.
  EXPECT_FALSE(Shape::overlapsCircle(box, &edges, Math::Circle({5, 5}, 1)));
  EXPECT_EQ(edges.count, 0);
}

} // namespace

namespace {

TEST(ShapeClearanceTest, TheSmallestFreeMultiplierAlongADirection) {
  const Shape box = square(0, 0, 2, 2);
  struct Case {
    const char* what;
    Vector2 direction;
    Math::Segment edge;
    float expected; // the exact clearance; the result lies above it by under 0.01
  };
  // The multiplier counts lengths of the direction vector, not units of distance. Leaving the line
  // at 1.9 in steps of 0.25 takes 1.9 / 0.25 = 7.6. Going down, the top at 2 has to pass 0.5,
  // which takes 1.5.
  const Case cases[] = {
      {"up out of a floor", {0, 1}, {{-10, 0.5f}, {10, 0.5f}}, 0.5f},
      {"down through it", {0, -1}, {{-10, 0.5f}, {10, 0.5f}}, 1.5f},
      {"in quarter steps, past the first doubling", {0, 0.25f}, {{-10, 1.9f}, {10, 1.9f}}, 7.6f},
      {"sideways off a short wall", {1, 0}, {{1, 1}, {1, 5}}, 1.f},
  };
  for (const Case& c : cases) {
    const float t = box.clearanceAlong(c.direction, c.edge);
    // Strictly greater, because at the exact clearance the shapes still touch, and touching counts
    // as overlap.
    EXPECT_GT(t, c.expected) << c.what;
    EXPECT_LE(t, c.expected + 0.01f) << c.what;
  }
  // Zero stands for no answer as well as for no need to move: the shape is already free, the
  // direction has no length, or the edge is infinite.
  EXPECT_EQ(box.clearanceAlong({0, 1}, Math::Segment({-10, 5}, {10, 5})), 0.f); // not touching
  EXPECT_EQ(box.clearanceAlong({0, 0}, Math::Segment({-10, 1}, {10, 1})), 0.f); // never leaves it
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(box.clearanceAlong({0, 1}, Math::Segment({-inf, 1}, {inf, 1})), 0.f);

  // Against a circle: the polygon test and the circle test.
  const float aroundCircle = box.clearanceAlong({-1, 0}, Math::Circle({2.5f, 1}, 1));
  // The circle reaches left to 2.5 - 1 = 1.5 and the square's right side is at 2, so the square
  // has to move back by 0.5.
  EXPECT_GT(aroundCircle, 0.5f);
  EXPECT_LE(aroundCircle, 0.51f);
  // The centres are 1.5 apart and the radii add up to 2, so moving straight away takes 0.5.
  const float circles = circle(0, 0, 1).clearanceAlong({0, -1}, Math::Circle({0, 1.5f}, 1));
  EXPECT_GT(circles, 0.5f);
  EXPECT_LE(circles, 0.51f);
}

} // namespace
