#include "render/time/Curve.h"

#include "file/nml/NmlElement.h"

#include "support/HaltCatcher.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The first child of a parsed document.
class CurveDocument {
public:
  explicit CurveDocument(const char* text) {
    root.setSourceName("arc/test/curve.txt");
    EXPECT_TRUE(root.parseText(text)) << text;
  }
  const NmlElement& first() const { return *root.firstChild(); }
  Curve curve() const {
    Curve c;
    c.read(first());
    return c;
  }

  NmlElement root;
};

struct Sample {
  float time;
  float value;
};

void expectSamples(const Curve& curve, std::initializer_list<Sample> samples, const char* what) {
  for (const Sample& s : samples) {
    EXPECT_NEAR(curve.value(s.time), s.value, 1e-3f) << what << " at " << s.time;
  }
}

TEST(CurveTest, ConstantCurve) {
  const Curve c = CurveDocument("c{value 5;}").curve();
  EXPECT_TRUE(c.isConstant());
  for (float t : {-3.f, 0.f, 100.f}) {
    EXPECT_FLOAT_EQ(c.value(t), 5.f);
    EXPECT_FLOAT_EQ(c.velocity(t), 0.f);
    EXPECT_FLOAT_EQ(c.accel(t), 0.f);
  }
}

TEST(CurveTest, LinearKnotsWrapAndHoldTheirEnd) {
  const Curve c = CurveDocument("c{{value 0;delay 10;}{value 100;}}").curve();
  ASSERT_EQ(c.segments.size(), 1u);
  EXPECT_FLOAT_EQ(c.segments[0].endTime, 10.f);
  // The end is held at every whole period; between periods the curve repeats.
  expectSamples(c, {{0.f, 0.f}, {5.f, 50.f}, {10.f, 100.f}, {15.f, 50.f}, {20.f, 100.f}, {25.f, 50.f}}, "linear");
  EXPECT_NEAR(c.velocity(3.f), 10.f, 1e-4f);

  const Curve shifted = CurveDocument("c{offset 5;{value 0;delay 10;}{value 100;}}").curve();
  expectSamples(shifted, {{0.f, 50.f}, {4.f, 90.f}}, "offset");

  const Curve peak = CurveDocument("c{{value 0;delay 10;}{value 100;delay 10;}{value 0;}}").curve();
  ASSERT_EQ(peak.segments.size(), 2u);
  expectSamples(peak, {{5.f, 50.f}, {10.f, 100.f}, {15.f, 50.f}, {20.f, 0.f}}, "peak");
}

TEST(CurveTest, PointShapesTheAnchorAndNeighboursJoinSmoothly) {
  // Default degree 2 (one point): the first interval is the quadratic through
  // (0, 0), (5, 80), (10, 100), i.e. -1.2 t^2 + 22 t; the second the
  // quadratic through (10, 100) and (20, 0) with the first's velocity -2 at 10.
  const Curve c = CurveDocument("c{point{time 5;value 80;}{value 0;delay 10;}{value 100;delay 10;}{value 0;}}").curve();
  ASSERT_EQ(c.segments.size(), 2u);
  EXPECT_NEAR(c.segments[0].b, -1.2f, 1e-4f);
  EXPECT_NEAR(c.segments[0].c, 22.f, 1e-4f);
  EXPECT_NEAR(c.segments[0].a, 0.f, 1e-6f);
  expectSamples(c, {{2.f, 39.2f}, {5.f, 80.f}, {15.f, 70.f}, {20.f, 0.f}}, "quadratic");
  EXPECT_NEAR(c.velocity(9.999f), -2.f, 1e-2f);
  EXPECT_NEAR(c.velocity(10.f), -2.f, 1e-3f);
  EXPECT_NEAR(c.accel(12.f), -1.6f, 1e-3f);
}

TEST(CurveTest, CubicThroughTwoPoints) {
  // Default degree 3: 0.01 t (t - 30)(t - 15) through (0, 0), (10, 10), (20, -10), (30, 0).
  const Curve c =
      CurveDocument("c{point{time 10;value 10;}point{time 20;value -10;}{value 0;delay 30;}{value 0;}}").curve();
  ASSERT_EQ(c.segments.size(), 1u);
  EXPECT_NEAR(c.segments[0].a, 0.01f, 1e-6f);
  expectSamples(c, {{5.f, 12.5f}, {10.f, 10.f}, {20.f, -10.f}, {25.f, -12.5f}}, "cubic");
}

TEST(CurveTest, KeyKindsAndDuplicatePoints) {
  // "value" beats "velocity" on the same point; a repeated point is dropped,
  // so the quadratic still has its three distinct constraints.
  const Curve c = CurveDocument("c{point{time 5;velocity 999;value 80;}point{time 5;value 0;}"
                                "{value 0;delay 10;}{value 100;}}")
                      .curve();
  expectSamples(c, {{5.f, 80.f}}, "value wins");

  // Velocity knots: at rest at both ends with a value point between: the
  // point and both velocities leave only the constant 25.
  const Curve v = CurveDocument("c{point{time 5;value 25;}{velocity 0;delay 10;degree 3;}{velocity 0;}}").curve();
  EXPECT_NEAR(v.velocity(0.f), 0.f, 1e-4f);
  EXPECT_NEAR(v.velocity(9.999f), 0.f, 1e-2f);
  EXPECT_NEAR(v.value(5.f), 25.f, 1e-3f);
}

TEST(CurveTest, Fallbacks) {
  struct Case {
    const char* text;
    float time;
    float value;
    const char* what;
  };
  const Case cases[] = {
      // Degree 0: capacity 1, the knot's value held.
      {"c{{value 3;delay 10;degree 0;}{value 9;}}", 5.f, 3.f, "degree 0"},
      // Degree 3 without points: two constraints, so a line.
      {"c{{value 0;delay 10;degree 3;}{value 100;}}", 5.f, 50.f, "short list"},
      // Degree 9: capacity clamped to 4, still two constraints.
      {"c{{value 0;delay 10;degree 9;}{value 100;}}", 2.f, 20.f, "large degree"},
      // Two velocities leave the value free: the line through the knot values.
      {"c{{velocity 1;delay 10;}{velocity 1;}}", 5.f, 1.f, "singular"},
      // A knot interval of no length is singular too; the next interval fits.
      {"c{{value 0;delay 0;}{value 10;delay 10;}{value 20;}}", 5.f, 15.f, "zero-length interval"},
      // A point after the last knot: the last interval is the anchor,
      // 0.15 t^2 - 0.5 t through (0, 0), (10, 10), (20, 50).
      {"c{point{time 20;value 50;}{value 0;delay 10;}{value 10;}}", 5.f, 1.25f, "late point"},
      // An end time below 0 does not wrap: the line through (0, 0), (-10, 10).
      {"c{{value 0;delay -10;}{value 10;}}", 5.f, -5.f, "negative period"},
      // One knot: a constant.
      {"c{{value 7;delay 10;}}", 3.f, 7.f, "one knot"},
      // Children but no knot: the constant 0.
      {"c{point{time 1;value 4;}}", 3.f, 0.f, "no knot"},
  };
  for (const Case& c : cases) {
    const Curve curve = CurveDocument(c.text).curve();
    EXPECT_NEAR(curve.value(c.time), c.value, 1e-3f) << c.what;
  }
}

TEST(CurveTest, MissingKeysHaltNamingTheFile) {
  const char* texts[] = {"c{{delay 10;}{value 1;}}", "c{point{value 1;}{value 0;}}", "c{}"};
  for (const char* text : texts) {
    CurveDocument doc(text);
    const std::string message = QmTest::haltMessageOf([&] { doc.curve(); });
    EXPECT_NE(message.find("arc/test/curve.txt"), std::string::npos) << text << ": " << message;
  }
}

TEST(CurveTest, ScaleMultipliesEverything) {
  Curve c = CurveDocument("c{{value 2;delay 10;}{value 4;}}").curve();
  c.scale(10.f);
  EXPECT_NEAR(c.value(5.f), 30.f, 1e-4f);
  Curve k = CurveDocument("c{value 2;}").curve();
  k.scale(-3.f);
  EXPECT_FLOAT_EQ(k.value(0.f), -6.f);
}

TEST(CurveTest, VectorCurvesReadAllAxesOrOne) {
  Curve3 c;
  CurveDocument all("c{all{value 4;}x{value 1;}}");
  c.read(all.first());
  EXPECT_TRUE(c.all);
  EXPECT_EQ(c.value(0.f), GameLib::Math::Vector3(4, 4, 4));

  CurveDocument axes("c{x{value 1;}z{{value 0;delay 10;}{value 10;}}}");
  c.read(axes.first());
  EXPECT_FALSE(c.all);
  EXPECT_EQ(c.value(5.f), GameLib::Math::Vector3(1, 0, 5)); // y absent: constant 0
  EXPECT_NEAR(c.velocity(5.f).z, 1.f, 1e-5f);
  EXPECT_EQ(c.accel(5.f), GameLib::Math::Vector3());

  CurveDocument itself("c{{value 0;delay 10;}{value 10;}}");
  c.read(itself.first());
  EXPECT_TRUE(c.all);
  EXPECT_EQ(c.value(5.f), GameLib::Math::Vector3(5, 5, 5));
  c.scale(2.f);
  EXPECT_EQ(c.value(5.f), GameLib::Math::Vector3(10, 10, 10));

  c.setConstant(GameLib::Math::Vector3(1, 2, 3));
  EXPECT_FALSE(c.all);
  EXPECT_FLOAT_EQ(c.y.value(0.f), 2.f);

  Curve2 flat;
  CurveDocument flatAxes("c{y{value 3;}}");
  flat.read(flatAxes.first());
  EXPECT_EQ(flat.value(0.f), GameLib::Math::Vector2(0, 3));
  CurveDocument flatAll("c{value 6;}");
  flat.read(flatAll.first());
  EXPECT_EQ(flat.value(0.f), GameLib::Math::Vector2(6, 6));
  flat.setConstant(GameLib::Math::Vector2(1, 2));
  EXPECT_EQ(flat.value(9.f), GameLib::Math::Vector2(1, 2));
}

} // namespace
