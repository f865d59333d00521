/*
 * Checks cross products, sides, segment and circle contacts, distances, closest points and line
 * intersections in the plane. The coordinates are mostly small whole numbers, so many results can
 * be compared exactly rather than within a tolerance. Segments whose two ends coincide come up
 * repeatedly, because they have no direction and a division by their length would fail. The
 * intersection checks reuse their output variables from call to call, so their order matters.
 */
#include "util/math/PlaneGeometry.h"

#include <gtest/gtest.h>

using GameLib::Math::Vector2;
using Math::Segment;

namespace {

TEST(PlaneGeometryTest, CrossAndSide) {
  // 1 * 1 - 0 * 0 = 1, and for the parallel pair below 2 * 6 - 3 * 4 = 0.
  EXPECT_EQ(Math::cross(Vector2(1, 0), Vector2(0, 1)), 1.f);
  EXPECT_EQ(Math::cross(Vector2(2, 3), Vector2(4, 6)), 0.f);
  EXPECT_GT(Math::side(Segment({0, 0}, {1, 0}), Vector2(0.5f, 1)), 0.f); // left of the direction
  EXPECT_LT(Math::side(Segment({0, 0}, {1, 0}), Vector2(0.5f, -1)), 0.f);
}

TEST(PlaneGeometryTest, SegmentsIntersect) {
  struct Case {
    const char* what;
    Segment s;
    Segment t;
    bool straddles;
    bool intersect;
  };
  // Straddling looks at the endless line through s: it holds when the ends of t lie on different
  // sides or just one lies on the line, even beyond s. With both ends on the line it is false, so
  // overlapping collinear segments intersect without straddling.
  const Case cases[] = {
      {"crossing", {{0, 0}, {2, 2}}, {{0, 2}, {2, 0}}, true, true},
      {"T junction", {{0, 0}, {2, 0}}, {{1, 0}, {1, 2}}, true, true},
      {"sharing an end", {{0, 0}, {2, 0}}, {{2, 0}, {2, 2}}, true, true},
      {"end on the line beyond s", {{0, 0}, {1, 0}}, {{2, 0}, {2, 1}}, true, false},
      {"apart", {{0, 0}, {1, 0}}, {{0, 1}, {1, 2}}, false, false},
      {"parallel", {{0, 0}, {2, 0}}, {{0, 1}, {2, 1}}, false, false},
      {"collinear overlapping", {{0, 0}, {2, 0}}, {{1, 0}, {3, 0}}, false, true},
      {"collinear, one inside", {{0, 0}, {4, 0}}, {{3, 0}, {1, 0}}, false, true},
      {"collinear touching ends", {{0, 0}, {2, 0}}, {{2, 0}, {3, 0}}, false, true},
      {"collinear apart", {{0, 0}, {2, 0}}, {{2.5f, 0}, {3, 0}}, false, false},
      {"a point on a segment", {{0, 0}, {2, 2}}, {{1, 1}, {1, 1}}, false, true},
      {"a point off a segment", {{0, 0}, {2, 2}}, {{1, 1.5f}, {1, 1.5f}}, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Math::straddles(c.s, c.t), c.straddles) << c.what;
    EXPECT_EQ(Math::segmentsIntersect(c.s, c.t), c.intersect) << c.what;
    // Intersection must not depend on the order of its arguments, while straddling does: in "end
    // on the line beyond s" it holds for t against s but not the other way round.
    EXPECT_EQ(Math::segmentsIntersect(c.t, c.s), c.intersect) << c.what << " swapped";
  }
}

TEST(PlaneGeometryTest, CirclesAndSegments) {
  // 3^2 + 4^2 is exactly 5^2, and the rim counts as inside.
  EXPECT_TRUE(Math::pointInCircle(Vector2(3, 4), Vector2(0, 0), 5)); // on the rim
  EXPECT_FALSE(Math::pointInCircle(Vector2(3, 4.01f), Vector2(0, 0), 5));
  // The centres are 3 apart and the radii add up to 3, so mere contact counts as overlap.
  EXPECT_TRUE(Math::circlesOverlap(Vector2(0, 0), 1, Vector2(3, 0), 2));
  EXPECT_FALSE(Math::circlesOverlap(Vector2(0, 0), 1, Vector2(3.01f, 0), 2));

  struct Case {
    const char* what;
    Segment s;
    bool touches;
  };
  const Vector2 centre(0, 0);
  // The nearest point of the segment decides, not that of its line. The segment from (2, 0) to (5,
  // 0) points at the centre but comes no closer than 2, outside the radius 1.
  const Case cases[] = {
      {"end inside", {{0.5f, 0}, {5, 5}}, true},
      {"passing through", {{-5, 0.5f}, {5, 0.5f}}, true},
      {"tangent", {{-5, 1}, {5, 1}}, true},
      {"passing by", {{-5, 1.01f}, {5, 1.01f}}, false},
      {"line hits, segment ends before", {{2, 0}, {5, 0}}, false},
      {"a point segment outside", {{2, 0}, {2, 0}}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Math::segmentTouchesCircle(c.s.a, c.s.b, centre, 1.f), c.touches) << c.what;
  }
}

TEST(PlaneGeometryTest, DistancesAndClosestPoints) {
  const Segment s({0, 0}, {4, 0});
  // The distance is to the endless line: x = 10 lies past the end at 4, yet only the height 3
  // counts, squared to 9. A segment without length is taken as a point: 3^2 + 4^2 = 25.
  EXPECT_EQ(Math::distanceToLineSquared(s, Vector2(10, 3)), 9.f);
  EXPECT_EQ(Math::distanceToLineSquared(Segment({1, 1}, {1, 1}), Vector2(4, 5)), 25.f);

  struct Case {
    Vector2 p;
    Vector2 closest;
  };
  // (2, 3) drops straight onto the segment. (-1, 1) and (9, -1) would land at x = -1 and x = 9, so
  // they are held to the ends 0 and 4.
  const Case cases[] = {{{2, 3}, {2, 0}}, {{-1, 1}, {0, 0}}, {{9, -1}, {4, 0}}, {{4, 2}, {4, 0}}};
  for (const Case& c : cases) {
    EXPECT_EQ(Math::closestPointOnSegment(s, c.p), c.closest) << c.p.x << "," << c.p.y;
  }
  EXPECT_EQ(Math::closestPointOnSegment(Segment({1, 1}, {1, 1}), Vector2(5, 5)), Vector2(1, 1));
}

TEST(PlaneGeometryTest, LineIntersections) {
  Vector2 point(7, 7);
  ASSERT_TRUE(Math::lineIntersection(Segment({0, 0}, {1, 1}), Segment({4, 0}, {3, 1}), point));
  EXPECT_EQ(point, Vector2(2, 2)); // beyond both segments: the lines meet
  EXPECT_FALSE(Math::lineIntersection(Segment({0, 0}, {1, 1}), Segment({0, 1}, {2, 3}), point));
  // Parallel lines reset the output to zero; the (2, 2) of the call before must not remain.
  EXPECT_EQ(point, Vector2(0, 0));
  EXPECT_FALSE(Math::lineIntersection(Segment({0, 0}, {0, 0}), Segment({0, 1}, {2, 3}), point));

  Vector2 first;
  Vector2 second;
  const Math::Circle circle({1, 0}, 2);
  // The direction comes first and a point of the line second. The two hits are ordered along that
  // direction: -1 before 3 when heading towards +x.
  ASSERT_TRUE(Math::lineCircleIntersections(Vector2(1, 0), Vector2(10, 0), circle, first, second));
  EXPECT_EQ(first, Vector2(-1, 0));
  EXPECT_EQ(second, Vector2(3, 0));
  // Straight down through (3, 5) is the line x = 3, which touches the circle at one point only, so
  // both outputs receive it.
  ASSERT_TRUE(Math::lineCircleIntersections(Vector2(0, -2), Vector2(3, 5), circle, first, second));
  EXPECT_EQ(first, Vector2(3, 0)); // grazing the rim
  EXPECT_EQ(second, Vector2(3, 0));
  EXPECT_FALSE(Math::lineCircleIntersections(Vector2(0, 1), Vector2(3.5f, 0), circle, first, second));
  // A zero direction describes no line and gives false, although the point itself lies inside the
  // circle.
  EXPECT_FALSE(Math::lineCircleIntersections(Vector2(0, 0), Vector2(1, 0), circle, first, second));
}

} // namespace
