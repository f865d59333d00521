/*
 * Checks the scalar, angle, interval, rotation, plane and solver-column helpers against values
 * worked out by hand. Where many inputs matter, a table of cases runs through a loop that prints
 * the input on failure. The tests share only the tolerance and the vector comparison, so they can
 * run in any order. Inside a test the order can matter: the statistics, the narrowing interval and
 * the solver matrix carry their state from one check to the next.
 */
#include "util/math/MathUtil.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

using GameLib::Math::Vector2;
using GameLib::Math::Vector3;

namespace {

// An absolute bound, fit for results of about the size used here, where sines and cosines leave
// small rounding errors.
constexpr float tolerance = 1e-4f;

void expectNear(const Vector3& actual, const Vector3& expected) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(MathUtilTest, ClampAngleStepWrapsClampsAndHalves) {
  struct Case {
    float max, from, to, step;
  };
  // The difference is brought to the short way round first. From 350 to 10 it is -340, which wraps
  // to 20 and gives the limit 10; 724 wraps to 4 and gives 2. With the limit 30, going from 10 to
  // 20 gives half the way, 5.
  const Case cases[] = {
      {10.f, 0.f, 350.f, -5.f}, // 350 wraps to -10, within the limit, halved
      {10.f, 0.f, 90.f, 10.f},  {10.f, 0.f, -90.f, -10.f},     {10.f, 350.f, 10.f, 10.f},   {30.f, 10.f, 20.f, 5.f},
      {10.f, 0.f, 0.f, 0.f},    {10.f, 0.f, 720.f + 4.f, 2.f}, {10.f, 170.f, -170.f, 10.f}, // the short way round is
                                                                                            // +20
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(Math::clampAngleStep(c.max, c.from, c.to), c.step) << c.from << " -> " << c.to;
  }
}

TEST(MathUtilTest, IntegerHelpers) {
  struct DigitCase {
    int n, digits;
  };
  // The minus sign counts as a digit, so -10 needs 3. INT_MIN has ten digits and a sign, 11 in
  // all, and cannot simply be negated because its positive value does not fit an int.
  const DigitCase digits[] = {{0, 1}, {9, 1}, {10, 2}, {-1, 2}, {-10, 3}, {INT_MAX, 10}, {INT_MIN, 11}};
  for (const DigitCase& c : digits) {
    EXPECT_EQ(Math::digitCount(c.n), c.digits) << c.n;
  }
  struct PowerCase {
    int n, power;
  };
  // The smallest power of two not below n: 8 stays 8 and 1025 goes up to 2048. Zero and negative
  // numbers give 1.
  const PowerCase powers[] = {{-4, 1}, {0, 1}, {1, 1}, {2, 2}, {5, 8}, {8, 8}, {1025, 2048}};
  for (const PowerCase& c : powers) {
    EXPECT_EQ(Math::nextPowerOfTwo(c.n), c.power) << c.n;
  }
  // 2^30 is the largest power of two an int can hold, so for n above it the result is smaller than
  // n. A caller sizing something by it must not expect room for n there.
  EXPECT_EQ(Math::nextPowerOfTwo(INT_MAX), 1 << 30); // no overflow
  EXPECT_EQ(Math::sign(-0.5f), -1);
  EXPECT_EQ(Math::sign(0.f), 0);
  EXPECT_EQ(Math::sign(3.f), 1);
  EXPECT_EQ(Math::truncate(-2.7f), -2);
  // Casting NaN or a float beyond the int range is undefined in C++, so these three lines pin the
  // chosen results: 0 for NaN and the nearest int limit for the others.
  EXPECT_EQ(Math::truncate(NAN), 0);
  EXPECT_EQ(Math::truncate(1e20f), INT_MAX);
  EXPECT_EQ(Math::truncate(-1e20f), INT_MIN);
}

TEST(MathUtilTest, ScalarHelpers) {
  // The ratio comes first, then the two ends: 4 + 0.25 * (8 - 4) = 5.
  EXPECT_FLOAT_EQ(Math::lerp(0.25f, 4.f, 8.f), 5.f);
  expectNear(Math::lerp(0.5f, Vector3(0, 2, 4), Vector3(2, 2, 0)), Vector3(1, 2, 2));
  EXPECT_FLOAT_EQ(Math::softRatio(-2.f, 3.f, 1.f), -2.f);
  // These two lines hold the allowed distance from 1 between 0.009 and 0.011. For a vector one
  // component outside it is enough to fail, as z does below with 0.9.
  EXPECT_TRUE(Math::isApproxOne(1.009f));
  EXPECT_FALSE(Math::isApproxOne(1.011f));
  EXPECT_TRUE(Math::isApproxOne(Vector3(1.f, 0.995f, 1.005f)));
  EXPECT_FALSE(Math::isApproxOne(Vector3(1.f, 1.f, 0.9f)));
}

TEST(MathUtilTest, StatisticsTrackExtremesAndMean) {
  Math::PointStats points;
  points.add(Vector2(3, 4));
  points.add(Vector2(1, 0));
  points.add(Vector2(-6, 8));
  // The lengths are 5, 1 and 10. The extremes are chosen by length but kept as the vectors
  // themselves, and the sum is taken per component: 3 + 1 - 6 = -2 and 4 + 0 + 8 = 12.
  EXPECT_EQ(points.count, 3);
  EXPECT_EQ(points.shortest, Vector2(1, 0));
  EXPECT_EQ(points.longest, Vector2(-6, 8));
  EXPECT_EQ(points.sum, Vector2(-2, 12));

  Math::ValueStats values;
  EXPECT_FLOAT_EQ(values.mean(), 0.f); // nothing added: 0, not a division by zero
  for (float x : {4.f, -2.f, 10.f}) {
    values.add(x);
  }
  EXPECT_FLOAT_EQ(values.min, -2.f);
  EXPECT_FLOAT_EQ(values.max, 10.f);
  EXPECT_FLOAT_EQ(values.mean(), 4.f);
  // After a reset the old extremes -2 and 10 must not survive, so the single value 7 has to become
  // minimum, maximum and mean.
  values.reset();
  values.add(7.f);
  EXPECT_FLOAT_EQ(values.min, 7.f);
  EXPECT_FLOAT_EQ(values.max, 7.f);
  EXPECT_FLOAT_EQ(values.mean(), 7.f);
}

TEST(MathUtilTest, IntervalsTakeTheirEndsInEitherOrder) {
  // The larger end is given first on purpose. The interval still covers 1 to 5, both ends
  // included.
  const Math::Interval p{5.f, 1.f};
  EXPECT_TRUE(p.contains(1.f));
  EXPECT_TRUE(p.contains(5.f));
  EXPECT_FALSE(p.contains(5.1f));
  struct Case {
    Math::Interval q;
    bool overlap, inside, equal;
  };
  // The inside column asks whether q lies within p, not the reverse, so {0, 9} is false. {1, 5}
  // equals p although its ends are in the other order.
  const Case cases[] = {
      {{2.f, 3.f}, true, true, false},   {{5.f, 9.f}, true, false, false}, // touching counts
      {{6.f, 9.f}, false, false, false}, {{0.f, 9.f}, true, false, false}, // p inside q
      {{1.f, 5.f}, true, true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Math::intervalsOverlap(p, c.q), c.overlap) << c.q.a << "," << c.q.b;
    EXPECT_EQ(Math::intervalInside(p, c.q), c.inside) << c.q.a << "," << c.q.b;
    EXPECT_EQ(Math::intervalsEqual(p, c.q), c.equal) << c.q.a << "," << c.q.b;
  }

  // Bisection for the root of x^2 - 2 ends when no float lies between the ends.
  Math::Interval range{1.f, 2.f};
  // The cap turns an interval that never reports exhaustion into a failed check instead of an
  // endless loop. Floats between 1 and 2 are 2^-23 apart, so about 23 halvings are enough.
  int steps = 0;
  while (!range.isExhausted() && steps < 100) {
    const float m = range.midpoint();
    // The first end only moves to points whose square is below 2 and the second only to the
    // others, so the root stays between them. That is why the first end can be compared with it
    // afterwards.
    if (m * m < 2.f) {
      range.moveFirstToMidpoint();
    } else {
      range.moveSecondToMidpoint();
    }
    ++steps;
  }
  EXPECT_LT(steps, 100);
  EXPECT_NEAR(range.a, std::sqrt(2.f), 1e-6f);
}

TEST(MathUtilTest, RotationsAndDirections) {
  Vector3 v(1, 0, 5);
  // Source and target are the same vector, so both x and y must be read before either is written;
  // otherwise the new y would be worked out from the new x. The z of 5 stays as it is.
  Math::rotateZ(v, v, 90.f); // in place
  expectNear(v, Vector3(0, 1, 5));
  Vector2 w;
  Math::rotate2D(Vector2(0, 2), w, 90.f);
  EXPECT_NEAR(w.x, -2.f, tolerance);
  EXPECT_NEAR(w.y, 0.f, tolerance);

  Vector3 u;
  // The first angle turns from +x towards +y, the second lifts towards +z.
  Math::unitVectorFromAngles(u, 90.f, 0.f);
  expectNear(u, Vector3(0, 1, 0));
  Math::unitVectorFromAngles(u, 0.f, 90.f);
  expectNear(u, Vector3(0, 0, 1));

  // Only z: the plane rotation; with x or y, the transform order Ry Rx Rz.
  Math::rotateByAngles(u, Vector3(1, 0, 0), 0.f, 0.f, 90.f);
  expectNear(u, Vector3(0, 1, 0));
  Math::rotateByAngles(u, Vector3(1, 0, 0), 90.f, 0.f, 90.f); // z turns x onto y, then x turns y onto z
  expectNear(u, Vector3(0, 0, 1));
  Math::rotateByAngles(u, Vector3(0, 0, 1), 0.f, 90.f, 0.f);
  expectNear(u, Vector3(1, 0, 0));

  float stored = 0.f;
  // The angle is returned and also stored through the pointer, which may be left out as in the
  // last call. Directions below the x axis give negative angles.
  EXPECT_NEAR(Math::angleOf(Vector2(-1, 0), &stored), 180.f, tolerance);
  EXPECT_NEAR(stored, 180.f, tolerance);
  EXPECT_NEAR(Math::angleOf(Vector2(0, -3)), -90.f, tolerance);
}

TEST(MathUtilTest, PlaneSidesAndTriangleNormals) {
  const Vector3 p0(0, 0, 0), p1(1, 0, 0), p2(0, 1, 0);
  // The point to be judged is the second argument, between the points of the plane. The positive
  // side is the one p1 x p2 points to, here +z; (3, 3, 0) lies outside the triangle but in its
  // plane and gives exactly 0.
  EXPECT_GT(Math::planeSide(p0, Vector3(0, 0, 2), p1, p2), 0.f);
  EXPECT_LT(Math::planeSide(p0, Vector3(0, 0, -2), p1, p2), 0.f);
  EXPECT_EQ(Math::planeSide(p0, Vector3(3, 3, 0), p1, p2), 0.f);

  Vector3 n;
  // The edges' cross product is (0, 0, 6), and the result is brought to length 1. For points on
  // one line the product is zero and has no direction, hence the false below.
  EXPECT_TRUE(Math::triangleNormal(n, Vector3(0, 0, 0), Vector3(2, 0, 0), Vector3(0, 3, 0)));
  expectNear(n, Vector3(0, 0, 1));
  Math::Triangle collinear{{Vector3(0, 0, 0), Vector3(1, 1, 1), Vector3(2, 2, 2)}};
  EXPECT_FALSE(Math::triangleNormal(n, collinear));
}

TEST(MathUtilTest, SolverColumnOperations) {
  Math::SolverMatrix m(2, 3);
  const float cells[2][3] = {{2, 4, 6}, {1, 3, 5}};
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 3; ++c) {
      m.at(r, c) = cells[r][c];
    }
  }
  m.swapColumns(0, 2);
  // The rows are now 6 4 2 and 5 3 1; the later steps build on this state.
  EXPECT_EQ(m.at(0, 0), 6.f);
  EXPECT_EQ(m.at(1, 2), 1.f);
  m.swapColumns(1, 1);
  EXPECT_EQ(m.at(0, 1), 4.f);

  m.scaleColumn(0, 2); // column 2 = (2, 1) / 2
  EXPECT_EQ(m.at(0, 2), 1.f);
  EXPECT_EQ(m.at(1, 2), 0.5f);

  // Column 0 is (6, 5); eliminating against column 2 (1, 0.5) leaves (0, 2).
  m.eliminateColumn(0, 0, 2);
  // The factor is the entry in row 0, which is 6: (6, 5) - 6 * (1, 0.5) = (0, 2).
  EXPECT_EQ(m.at(0, 0), 0.f);
  EXPECT_FLOAT_EQ(m.at(1, 0), 2.f);
  // Nothing when the entry is already 0 or the columns are the same.
  m.eliminateColumn(0, 0, 2);
  EXPECT_FLOAT_EQ(m.at(1, 0), 2.f);
  // Without the exception for equal columns, the column would be subtracted from itself and its
  // leading 1 would be lost.
  m.eliminateColumn(0, 2, 2);
  EXPECT_EQ(m.at(0, 2), 1.f);
  // Exactly proportional entries become exactly 0.
  m.at(0, 1) = 3.f;
  m.at(1, 1) = 1.5f;
  m.eliminateColumn(0, 1, 2);
  EXPECT_EQ(m.at(0, 1), 0.f);
  EXPECT_EQ(m.at(1, 1), 0.f);
}

} // namespace
