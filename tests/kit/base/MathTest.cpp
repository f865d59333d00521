/*
 * Fixes the conventions of the math library with small cases worked out by hand: angles in
 * degrees, column vectors with the rightmost factor applied first, and a view that looks down -z
 * with depth running from 0 at the near plane to 1 at the far plane. Matrices start as the
 * identity and are built up by calls that each multiply on the right, then points are sent through
 * them and compared. Quarter turns and whole numbers are compared with EXPECT_EQ, other results
 * within a tolerance.
 */
#include "GameLib/Math.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace GameLib::Math;

namespace {

// An absolute tolerance, fit for the results of up to about ten units that pass through it here.
constexpr float tolerance = 1e-4f;

void expectNear(const Vector3& actual, const Vector3& expected, float eps = tolerance) {
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
  EXPECT_NEAR(actual.z, expected.z, eps);
}

} // namespace

TEST(MathFunctions, DegreesAndEdgeValues) {
  // Multiples of 90 degrees must come out exact: a plain float conversion to radians would give
  // about -4.4e-8 here, and the rotation tests below compare with EXPECT_EQ.
  EXPECT_EQ(GameLib::Math::cos(90.f), 0.f);
  EXPECT_EQ(GameLib::Math::sin(180.f), 0.f);
  EXPECT_EQ(GameLib::Math::sin(-90.f), -1.f);
  EXPECT_EQ(GameLib::Math::cos(-270.f), 0.f);
  EXPECT_EQ(GameLib::Math::cos(720.f), 1.f);
  EXPECT_NEAR(GameLib::Math::sin(30.f), 0.5f, 1e-6f);
  EXPECT_NEAR(GameLib::Math::cos(225.f), -std::sqrt(0.5f), 1e-6f);
  EXPECT_NEAR(GameLib::Math::tan(45.f), 1.f, 1e-6f);
  // The arguments are y, then x, and the result is in degrees, so (0, -1) points along -x and
  // gives 180.
  EXPECT_NEAR(GameLib::Math::atan2(1.f, 1.f), 45.f, 1e-5f);
  EXPECT_NEAR(GameLib::Math::atan2(0.f, -1.f), 180.f, 1e-5f);
  EXPECT_NEAR(GameLib::Math::atan2(-1.f, 0.f), -90.f, 1e-5f);
  EXPECT_EQ(GameLib::Math::atan2(0.f, 0.f), 0.f);
  EXPECT_EQ(GameLib::Math::sqrt(16.f), 4.f);
  EXPECT_EQ(GameLib::Math::sqrt(-1e-9f), 0.f); // rounding below zero is not NaN
}

TEST(Vector, LengthsCrossAndNormalize) {
  Vector3 v(3.f, 4.f, 12.f);
  // 9 + 16 + 144 = 169, whose root is exactly 13.
  EXPECT_EQ(v.squareLength(), 169.f);
  EXPECT_EQ(v.length(), 13.f);
  expectNear(v.normalized(), Vector3(3.f / 13.f, 4.f / 13.f, 12.f / 13.f));
  // The product is right-handed, x cross y giving z, and swapping the operands flips the sign.
  EXPECT_EQ(cross(Vector3(1, 0, 0), Vector3(0, 1, 0)), Vector3(0, 0, 1));
  EXPECT_EQ(cross(Vector3(0, 1, 0), Vector3(1, 0, 0)), Vector3(0, 0, -1));
  // 4 - 10 + 18 = 12.
  EXPECT_EQ(dot(Vector3(1, 2, 3), Vector3(4, -5, 6)), 12.f);
  EXPECT_EQ(Vector3(1, 2, 3) * 2.f - Vector3(1, 1, 1), Vector3(1, 3, 5));

  Vector3 zero;
  // A zero vector has no direction; it must stay zero instead of turning into NaN through a
  // division by its length.
  zero.normalize();
  EXPECT_EQ(zero, Vector3(0, 0, 0));
  Vector2 zero2;
  zero2.normalize();
  EXPECT_EQ(zero2, Vector2(0, 0));
  Vector2 w(0.f, -2.f);
  w.normalize();
  EXPECT_EQ(w, Vector2(0.f, -1.f));
}

TEST(Matrix34, RotationsByNinetyDegreesAboutEachAxis) {
  const struct {
    char axis;
    Vector3 in;
    Vector3 out;
  } cases[] = {
      {'x', {0, 1, 0}, {0, 0, 1}},  {'x', {0, 0, 1}, {0, -1, 0}}, {'y', {0, 0, 1}, {1, 0, 0}},
      {'y', {1, 0, 0}, {0, 0, -1}}, {'z', {1, 0, 0}, {0, 1, 0}},  {'z', {0, 1, 0}, {-1, 0, 0}},
  };
  // A positive turn takes y to z about x, z to x about y, and x to y about z. Both matrix types
  // run through the same table so that their signs cannot drift apart.
  for (const auto& c : cases) {
    Matrix34 m;
    Matrix33 n;
    if (c.axis == 'x') {
      m.rotateX(90.f);
      n.rotateX(90.f);
    } else if (c.axis == 'y') {
      m.rotateY(90.f);
      n.rotateY(90.f);
    } else {
      m.rotateZ(90.f);
      n.rotateZ(90.f);
    }
    EXPECT_EQ(m.multiply(c.in), c.out) << c.axis;
    EXPECT_EQ(n.multiply(c.in), c.out) << c.axis;
  }
}

TEST(Matrix34, BuildersMultiplyOnTheRight) {
  // translate then rotate: the point is rotated first, then translated.
  Matrix34 a;
  a.translate(10.f, 0.f, 0.f);
  a.rotateZ(90.f);
  // The point turns to (0,1,0), then moves by 10 in x.
  EXPECT_EQ(a.multiply(Vector3(1, 0, 0)), Vector3(10, 1, 0));
  // rotate then translate: the translation is rotated too.
  Matrix34 b;
  b.rotateZ(90.f);
  b.translate(10.f, 0.f, 0.f);
  // The point moves to (11,0,0) first, then turns onto the y axis.
  EXPECT_EQ(b.multiply(Vector3(1, 0, 0)), Vector3(0, 11, 0));
}

TEST(Matrix34, TransformOrderIsTranslationRyRxRzScale) {
  Matrix34 m;
  m.translate(Vector3(0, 0, 5));
  m.rotateY(90.f);
  m.rotateX(90.f);
  m.rotateZ(90.f);
  m.scaleVector(Vector3(2, 1, 1));
  // (1,0,0) -scale-> (2,0,0) -Rz-> (0,2,0) -Rx-> (0,0,2) -Ry-> (2,0,0) -T-> (2,0,5)
  EXPECT_EQ(m.multiply(Vector3(1, 0, 0)), Vector3(2, 0, 5));

  Matrix34 t, ry, rx, rz, s;
  t.setTranslation(0, 0, 5);
  ry.setRotationY(90.f);
  rx.setRotationX(90.f);
  rz.setRotationZ(90.f);
  s.setScaling(2, 1, 1);
  // Multiplying the five single transforms from left to right must equal the chain of calls above,
  // which shows that each call appends its factor on the right.
  EXPECT_EQ(t * ry * rx * rz * s, m);
}

TEST(Matrix34, MultiplyDirectionIgnoresTranslation) {
  Matrix34 m;
  m.translate(100.f, -50.f, 7.f);
  m.rotateZ(90.f);
  m.scale(3.f);
  // Scaling gives (3,0,0) and the turn (0,3,0). The full multiply on the next line then adds the
  // translation: (0+100, 3-50, 0+7).
  EXPECT_EQ(m.multiplyDirection(Vector3(1, 0, 0)), Vector3(0, 3, 0));
  EXPECT_EQ(m.multiply(Vector3(1, 0, 0)), Vector3(100, -47, 7));
  EXPECT_EQ(m.translation(), Vector3(100, -50, 7));
}

TEST(Matrix34, ProductAppliesRightFactorFirst) {
  Matrix34 a, b;
  a.rotateX(30.f);
  a.translate(1, 2, 3);
  b.rotateY(-45.f);
  b.scale(2.f, 0.5f, 1.f);
  b.translate(-4, 0, 1);
  const Vector3 p(0.3f, -1.2f, 2.5f);
  // These factors do not commute, because of the turns, the uneven scale and the translations, so
  // a swapped product would show here.
  expectNear((a * b).multiply(p), a.multiply(b.multiply(p)));
  Matrix34 c = a;
  c.multiply(b);
  EXPECT_EQ(c, a * b);
  // Matrix33 factor: only the linear part is multiplied.
  Matrix33 r;
  r.rotateZ(90.f);
  Matrix34 d;
  d.translate(5, 0, 0);
  d.multiply(r);
  // The point turns to (0,1,0) and the translation of 5, set before the product, is still added.
  EXPECT_EQ(d.multiply(Vector3(1, 0, 0)), Vector3(5, 1, 0));
}

TEST(Matrix34, InverseUndoesTheTransform) {
  Matrix34 m;
  m.translate(3, -2, 8);
  m.rotateY(37.f);
  m.rotateX(-12.f);
  // The uneven scale makes sure that a mere transpose of the linear part cannot pass as the
  // inverse.
  m.scale(2.f, 3.f, 0.5f);
  Matrix34 inverse;
  ASSERT_TRUE(inverse.setInverse(m));
  const Vector3 p(1.5f, -7.f, 4.f);
  expectNear(inverse.multiply(m.multiply(p)), p);
  expectNear(m.multiply(inverse.multiply(p)), p);

  Matrix34 flat;
  // A zero scale in y flattens space to a plane, so the determinant is 0 and no inverse exists.
  flat.scale(1.f, 0.f, 1.f);
  EXPECT_FALSE(flat.invert());
  EXPECT_EQ(flat, Matrix34()); // a singular matrix inverts to the identity

  Matrix33 n;
  n.rotateZ(30.f);
  n.rotateX(60.f);
  Matrix33 ni;
  ASSERT_TRUE(ni.setInverse(n));
  expectNear((n * ni).multiply(Vector3(1, 2, 3)), Vector3(1, 2, 3));
  Matrix33 nt = n;
  nt.transpose();
  expectNear(nt.multiply(Vector3(1, 2, 3)), ni.multiply(Vector3(1, 2, 3))); // a rotation's inverse is its transpose
}

TEST(Matrix44, PerspectiveMapsNearAndFarToDepthZeroAndOne) {
  Matrix44 p;
  // The 90 degrees are the vertical angle: at distance 10 the half height is 10 * tan(45) = 10 and
  // the half width twice that, 20, since 800 / 400 = 2. At distance 1000 the half width is 2000.
  p.setPerspectiveTransform(90.f, 800.f, 400.f, 10.f, 1000.f);
  const struct {
    Vector3 in;
    float x, y, depth;
  } cases[] = {
      {{0, 0, -10}, 0, 0, 0},   // centre of the near plane
      {{0, 0, -1000}, 0, 0, 1}, // centre of the far plane
      {{20, 10, -10}, 1, 1, 0}, // top-right corner at the near plane (aspect 2)
      {{-2000, 0, -1000}, -1, 0, 1},
  };
  for (const auto& c : cases) {
    const Vector4 clip = p.multiply(c.in);
    // The divisions below need a w that is not zero, and a negative one would mean a point behind
    // the eye.
    ASSERT_GT(clip.w, 0.f);
    EXPECT_NEAR(clip.x / clip.w, c.x, 1e-5f);
    EXPECT_NEAR(clip.y / clip.w, c.y, 1e-5f);
    EXPECT_NEAR(clip.z / clip.w, c.depth, 1e-5f);
  }
  // The w that comes out is the distance in front of the eye, which is what makes far things
  // smaller.
  EXPECT_NEAR(p.multiply(Vector3(0, 0, -10)).w, 10.f, 1e-5f);
}

TEST(Matrix44, OrthogonalDepthArgumentsAreFarThenNearViewZ) {
  // The front-end screen: 800 x 600 logical units, origin at the centre.
  Matrix44 o;
  o.setOrthogonalTransform(-400.f, 400.f, -300.f, 300.f, -400.f, 400.f);
  const struct {
    Vector3 in;
    Vector4 out;
  } cases[] = {
      {{400, 300, 400}, {1, 1, 0, 1}},
      {{-400, -300, -400}, {-1, -1, 1, 1}},
      {{200, -150, 0}, {0.5f, -0.5f, 0.5f, 1}},
  };
  // Depth falls as z rises: (400 - z) / 800 gives 0 at z = 400, 0.5 at z = 0 and 1 at z = -400.
  for (const auto& c : cases) {
    const Vector4 clip = o.multiply(c.in);
    EXPECT_NEAR(clip.x, c.out.x, 1e-6f);
    EXPECT_NEAR(clip.y, c.out.y, 1e-6f);
    EXPECT_NEAR(clip.z, c.out.z, 1e-6f);
    EXPECT_EQ(clip.w, 1.f);
  }
  // The battle box: far at -9 D, near at 0.9 D.
  const float d = 30000.f;
  Matrix44 b;
  b.setOrthogonalTransform(-200.f, 200.f, -150.f, 150.f, -9.f * d, 0.9f * d);
  EXPECT_NEAR(b.multiply(Vector3(0, 0, -9.f * d)).z, 1.f, 1e-6f);
  EXPECT_NEAR(b.multiply(Vector3(0, 0, 0.9f * d)).z, 0.f, 1e-6f);
  EXPECT_NEAR(b.multiply(Vector3(200, 150, 0)).x, 1.f, 1e-6f);
  EXPECT_NEAR(b.multiply(Vector3(200, 150, 0)).y, 1.f, 1e-6f);
  // The y scale is 2 divided by the height, 150 - (-150) = 300.
  EXPECT_NEAR(b.m[1][1], 2.f / 300.f, 1e-9f); // "second row, third column" is m[1][2], beside this
}

TEST(Matrix44, ViewTransformPutsTheEyeAtTheOriginLookingDownMinusZ) {
  // 30000 * cos(30) = 25980.762 and 30000 * sin(30) = 15000.
  const Vector3 eye(25980.762f, 0.f, 15000.f); // 30000 away at 30 degrees above the x axis
  const Vector3 target(0, 0, 0);
  const Vector3 up(0, 0, 1);
  Matrix44 view;
  view.multiplyViewTransform(eye, target, up);
  const Vector4 e = view.multiply(eye);
  // Floats near 30000 are about 0.002 apart, so the tolerances here are much wider than for
  // unit-sized values.
  EXPECT_NEAR(e.x, 0.f, 0.01f);
  EXPECT_NEAR(e.y, 0.f, 0.01f);
  EXPECT_NEAR(e.z, 0.f, 0.01f);
  const Vector4 t = view.multiply(target);
  EXPECT_NEAR(t.x, 0.f, 0.01f);
  EXPECT_NEAR(t.y, 0.f, 0.01f);
  EXPECT_NEAR(t.z, -30000.f, 0.05f);
  // World up (z) shows as view +y; looking toward -x, the world +y axis is to the right (+x).
  const Vector4 above = view.multiply(Vector3(0, 0, 100));
  // Seen from 30 degrees above, the 100 units show as about 86.6, so only the sign is checked.
  EXPECT_GT(above.y, 0.f);
  EXPECT_NEAR(above.x, 0.f, 0.01f);
  const Vector4 right = view.multiply(Vector3(0, 100, 0));
  EXPECT_NEAR(right.x, 100.f, 0.01f);

  // Projection × view: the target lands at the centre of the screen.
  Matrix44 pv;
  pv.setPerspectiveTransform(60.f, 800.f, 600.f, 3000.f, 300000.f);
  // The view is multiplied onto the right of the projection, so points pass through the view
  // first.
  pv.multiplyViewTransform(eye, target, up);
  const Vector4 c = pv.multiply(target);
  EXPECT_NEAR(c.x / c.w, 0.f, 1e-5f);
  EXPECT_NEAR(c.y / c.w, 0.f, 1e-5f);
  EXPECT_GT(c.z / c.w, 0.f);
  // The target, 30000 away, lies between the planes at 3000 and 300000; its depth is about 0.91,
  // since depth is not linear in distance.
  EXPECT_LT(c.z / c.w, 1.f);

  // The inverse of a view transform from the origin is the camera's rotation:
  // it maps the view's -z onto the line of sight.
  Matrix34 billboard;
  // Moving the eye to the origin and the target by the same amount keeps the line of sight but
  // leaves no translation to invert.
  billboard.setViewTransform(Vector3(0, 0, 0), target - eye, up);
  ASSERT_TRUE(billboard.invert());
  expectNear(billboard.multiplyDirection(Vector3(0, 0, -1)), (target - eye).normalized());
}

TEST(Matrix44, ProductWithAffineMatrix) {
  Matrix44 p;
  p.setOrthogonalTransform(-400.f, 400.f, -300.f, 300.f, -400.f, 400.f);
  Matrix34 world;
  world.translate(100, 0, 0);
  world.rotateZ(90.f);
  const Vector4 a = (p * world).multiply(Vector3(0, 300, 0));
  EXPECT_NEAR(a.x, -0.5f, 1e-6f); // (0,300) turns to (-300,0), then +100 in x: -200 / 400
  EXPECT_NEAR(a.y, 0.f, 1e-6f);
  Matrix44 q = p;
  // The multiply in place must put its argument on the right, as the operator does.
  q.multiply(world);
  EXPECT_EQ(q, p * world);
}
