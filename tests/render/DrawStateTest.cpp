/*
 * Checks the rules by which a DrawState is filled, merged with its parent and made ready for
 * drawing. A state comes from element text through load or is set up by hand; combined or combine
 * then merges parent and child, where some field values mean "take the parent's". Transforms go
 * into the world matrix until the billboard flag is set and into the billboard matrix from then
 * on, and resolveBillboard folds the two together. The last tests cover Transform itself and the
 * clamping rules of Color.
 */
#include "render/DrawState.h"
#include "render/Color.h"
#include "render/Transform.h"
#include "util/text/Cp932.h"

#include "file/nml/NmlElement.h"
#include "support/HaltCatcher.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using GameLib::Math::Matrix33;
using GameLib::Math::Matrix34;
using GameLib::Math::Vector3;

// The first element of a parsed text.
class Materials {
public:
  // The text must hold at least one element: mElement points to the root's first child, and
  // element() dereferences it without a check. The root is kept as a member because the element
  // belongs to its tree.
  explicit Materials(const char* text) {
    EXPECT_TRUE(mRoot.parseText(text)) << text;
    mElement = mRoot.firstChild();
  }
  const NmlElement& element() const { return *mElement; }

private:
  NmlElement mRoot;
  NmlElement* mElement = nullptr;
};

// Returns by value after the parsed document is gone, so the checks on the result see only what
// load stored in the state itself.
DrawState loaded(const char* text) {
  Materials m(text);
  DrawState s;
  s.load(m.element());
  return s;
}

void expectNear(const Vector3& a, const Vector3& b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST(DrawStateTest, DefaultsAreNeutral) {
  const DrawState s;
  // The defaults 6 for blend, 3 for cull and -1 for the count double as "inherit" values: in a
  // combine, a child that still has them takes the parent's setting.
  EXPECT_EQ(s.blendMode, 6);
  EXPECT_TRUE(s.depthTest && s.depthWrite);
  EXPECT_EQ(s.cull, 3);
  EXPECT_EQ(s.lightMask, 0);
  EXPECT_EQ(s.primitiveCount, -1);
  EXPECT_EQ(s.world, Matrix34());
  EXPECT_FLOAT_EQ(s.color.transparency, 1.f);
  EXPECT_EQ(s.color.diffuse, Vector3(1, 1, 1));
}

TEST(DrawStateTest, CombineRulesFieldByField) {
  DrawState parent;
  // setBlendMode(1) also clears the parent's depthWrite, which the two depthWrite checks below
  // rely on.
  parent.setBlendMode(1);
  parent.cull = 1;
  parent.lightMask = DrawState::lightOver;
  parent.negative = true;
  parent.indexOffset = 6;
  parent.primitiveCount = 4;

  DrawState inheriting; // blend 6, cull 3, zero offset, count -1
  inheriting.lightMask = DrawState::lightBack;
  inheriting.negative = true;
  // The child leaves blend, cull, offset and count at their inherit values, so the parent's 1, 1,
  // 6 and 4 come through. Light bits are not replaced but joined with OR.
  const DrawState a = DrawState::combined(parent, inheriting);
  EXPECT_EQ(a.blendMode, 1);
  EXPECT_EQ(a.cull, 1);
  EXPECT_EQ(a.lightMask, DrawState::lightOver | DrawState::lightBack);
  EXPECT_FALSE(a.negative); // XOR
  EXPECT_EQ(a.indexOffset, 6);
  EXPECT_EQ(a.primitiveCount, 4);
  EXPECT_FALSE(a.depthWrite);

  DrawState overriding;
  // 0 is a real cull setting, unlike 3, so it must beat the parent's 1.
  overriding.cull = 0; // switches culling off
  // Assigned directly, not through setBlendMode, so the child's depthWrite stays true and a false
  // result can only come from the parent.
  overriding.blendMode = 0;
  overriding.indexOffset = 3;
  overriding.primitiveCount = 1;
  overriding.frontEnd = true;
  overriding.immediate = true;
  const DrawState b = DrawState::combined(parent, overriding);
  EXPECT_EQ(b.cull, 0);
  EXPECT_EQ(b.blendMode, 0);
  EXPECT_EQ(b.indexOffset, 3);
  EXPECT_EQ(b.primitiveCount, 1);
  EXPECT_TRUE(b.frontEnd && b.immediate && b.negative);
  EXPECT_FALSE(b.depthWrite); // AND keeps the parent's false

  // A child with "blendMode" 2 turns depth writing off for a writing parent.
  DrawState writing;
  DrawState additive;
  additive.setBlendMode(2);
  // depthWrite is joined with AND: true from the parent and false from the child give false, while
  // depthTest is true on both sides and stays true.
  const DrawState c = DrawState::combined(writing, additive);
  EXPECT_FALSE(c.depthWrite);
  EXPECT_TRUE(c.depthTest);
  EXPECT_EQ(c.blendMode, 2);
}

// Each row gives the argument, the stored blend mode and the resulting depthWrite. -1 is stored as
// the inherit value 6; 0 keeps depth writing on, while 1 and 5 turn it off.
TEST(DrawStateTest, SetBlendModeTable) {
  struct Case {
    int value;
    int blend;
    bool depthWrite;
  } cases[] = {{-1, 6, true}, {0, 0, true}, {1, 1, false}, {5, 5, false}};
  for (const Case& c : cases) {
    DrawState s;
    // Starts from false so that the check below proves that setBlendMode switches the depth test
    // on, and not just that the default was left alone.
    s.depthTest = false;
    s.setBlendMode(c.value);
    EXPECT_EQ(s.blendMode, c.blend) << c.value;
    EXPECT_TRUE(s.depthTest) << c.value;
    EXPECT_EQ(s.depthWrite, c.depthWrite) << c.value;
  }
  DrawState s;
  // Gives the state a mode and a depthWrite that differ from the defaults, so a reset by the
  // ignored calls would show.
  s.setBlendMode(2);
  s.setBlendMode(7); // other values change nothing
  s.setBlendMode(-2);
  EXPECT_EQ(s.blendMode, 2);
  EXPECT_FALSE(s.depthWrite);
}

TEST(DrawStateTest, WorldMatricesMultiplyParentThenChild) {
  DrawState parent;
  parent.translate(10, 0, 0);
  Transform turn;
  turn.rotate.z = 90;
  DrawState child;
  child.applyTransform(turn);
  child.translate(5, 0, 0);
  // Matrices multiply on the right, so the call made last acts first on a point: the origin moves
  // to (5, 0, 0), the 90 degree turn takes it to (0, 5, 0), and the parent's move gives (10, 5,
  // 0).
  const DrawState s = DrawState::combined(parent, child);
  expectNear(s.world.multiply(Vector3()), Vector3(10, 5, 0), "child acts first");
  expectNear(s.normal.multiply(Vector3(1, 0, 0)), Vector3(0, 1, 0), "normal carries the rotation");
}

TEST(DrawStateTest, NestedReversesCancelAndMirrorFollowsTheAxisCount) {
  DrawState reverseX;
  reverseX.reverseX = true;
  DrawState s;
  // combine folds the child's reverse flags into the world matrix as a sign change and toggles
  // mirror. The second combine flips x again, so -1 times -1 restores the identity and mirror goes
  // back to false.
  s.combine(reverseX);
  expectNear(s.world.multiply(Vector3(1, 2, 3)), Vector3(-1, 2, 3), "once");
  EXPECT_TRUE(s.mirror);
  EXPECT_FALSE(s.reverseX); // the parent's own flags are not changed
  s.combine(reverseX);
  EXPECT_EQ(s.world, Matrix34());
  EXPECT_FALSE(s.mirror);

  DrawState two;
  two.reverseX = true;
  two.reverseZ = true;
  // Folds the state's own flags into its world matrix and clears them, so that they are not
  // applied again later.
  two.applyReverse();
  EXPECT_FALSE(two.mirror); // two axes: no net mirror
  EXPECT_FALSE(two.reverseX || two.reverseZ);
  expectNear(two.world.multiply(Vector3(1, 2, 3)), Vector3(-1, 2, -3), "x and z");

  // A child that is itself mirrored passes it on.
  DrawState mirrored;
  mirrored.mirror = true;
  DrawState p;
  p.combine(mirrored);
  EXPECT_TRUE(p.mirror);
}

TEST(DrawStateTest, ColourCombineByColorBlend) {
  DrawState parent;
  parent.color.diffuse = Vector3(0.5f, 0.5f, 0.5f);
  parent.color.transparency = 0.5f;
  parent.color.emission = Vector3(0.2f, 0, 0);
  parent.color.sharpness = 2.f;

  DrawState multiply;
  multiply.color.diffuse = Vector3(0.5f, 1, 0);
  multiply.color.transparency = 0.5f;
  multiply.color.emission = Vector3(0.1f, 0, 0);
  multiply.color.sharpness = 1.f;
  // With the default colorBlend the parent counts fully: diffuse and transparency multiply (0.5 x
  // 0.5 = 0.25), while emission and sharpness add (0.2 + 0.1 = 0.3 and 2 + 1 = 3).
  const DrawState a = DrawState::combined(parent, multiply);
  expectNear(a.color.diffuse, Vector3(0.25f, 0.5f, 0), "multiplied");
  EXPECT_FLOAT_EQ(a.color.transparency, 0.25f);
  EXPECT_NEAR(a.color.emission.x, 0.3f, 1e-6f);
  EXPECT_FLOAT_EQ(a.color.sharpness, 3.f);

  DrawState replace = multiply;
  // A colorBlend of 0 removes the parent's share from the products and the sums alike, leaving the
  // child's own values.
  replace.color.colorBlend = 0.f;
  const DrawState b = DrawState::combined(parent, replace);
  expectNear(b.color.diffuse, Vector3(0.5f, 1, 0), "the child's diffuse alone");
  EXPECT_FLOAT_EQ(b.color.transparency, 0.5f);
  EXPECT_NEAR(b.color.emission.x, 0.1f, 1e-6f);
  EXPECT_FLOAT_EQ(b.color.sharpness, 1.f);
}

TEST(DrawStateTest, LoadReadsMaterialKeys) {
  const DrawState s =
      loaded("materials{blendMode 1;depthTest false;cull true,false;background;frontEnd;negative;reverse 0,1,0;"
             "diffuse 50;ambient 10,20,30;emission 100;specular 40;sharpness 150;transparency 50;colorBlend 25;"
             "light{over;camera;}}");
  EXPECT_EQ(s.blendMode, 1);
  // The explicit key holds against blendMode 1, although setBlendMode alone would turn the depth
  // test on.
  EXPECT_FALSE(s.depthTest);
  // The text has no depthWrite key; the false comes from blendMode 1.
  EXPECT_FALSE(s.depthWrite);
  EXPECT_EQ(s.cull, 1);
  EXPECT_TRUE(s.background && s.frontEnd && s.negative);
  EXPECT_FALSE(s.reverseX);
  EXPECT_TRUE(s.reverseY);
  EXPECT_EQ(s.lightMask, DrawState::lightOver | DrawState::lightCamera);
  expectNear(s.color.diffuse, Vector3(0.5f, 0.5f, 0.5f), "one value serves all three");
  expectNear(s.color.ambient, Vector3(0.1f, 0.2f, 0.3f), "ambient");
  expectNear(s.color.emission, Vector3(1, 1, 1), "emission");
  expectNear(s.color.specular, Vector3(0.4f, 0.4f, 0.4f), "specular");
  // Sharpness is a percentage like the colours but may exceed 100: 150 gives 1.5.
  EXPECT_FLOAT_EQ(s.color.sharpness, 1.5f);
  EXPECT_FLOAT_EQ(s.color.transparency, 0.5f);
  EXPECT_FLOAT_EQ(s.color.colorBlend, 0.25f);
}

TEST(DrawStateTest, LoadEdgeCases) {
  // The two cull values act as bits 1 and 2: "true,false" gives 1, "false,true" 2, neither 0 and
  // both 3, which is the inherit value. The light mask 13 is 1 + 4 + 8, three bits for three light
  // keys. A blendMode of 9 is out of range and leaves the default 6.
  struct Case {
    const char* text;
    int cull;
    int lightMask;
    int blend;
  } cases[] = {
      {"materials{cull true,true;}", 3, 0, 6}, // both: inherit, as no "cull"
      {"materials{cull false,true;}", 2, 0, 6},          {"materials{cull false,false;}", 0, 0, 6},
      {"materials{over;camera;blendMode 9;}", 3, 0, 6}, // light keys outside "light" set nothing
      {"materials{light{spot;ground;back;}}", 3, 13, 6}, {"materials{transparency 33.9;}", 3, 0, 6},
  };
  for (const Case& c : cases) {
    const DrawState s = loaded(c.text);
    EXPECT_EQ(s.cull, c.cull) << c.text;
    EXPECT_EQ(s.lightMask, c.lightMask) << c.text;
    EXPECT_EQ(s.blendMode, c.blend) << c.text;
  }
  // Integer percentages truncate before the division.
  EXPECT_FLOAT_EQ(loaded("materials{transparency 33.9;}").color.transparency, 0.33f);
}

TEST(DrawStateTest, LoadTurnsTheTransformIntoTheWorldOrTheBillboardMatrix) {
  const DrawState plain = loaded("materials{position 10,0,0;rotate 0,0,90;scale 200;}");
  // Scale 200 is a percentage, so (1, 0, 0) becomes (2, 0, 0), the turn makes it (0, 2, 0) and the
  // move (10, 2, 0).
  expectNear(plain.world.multiply(Vector3(1, 0, 0)), Vector3(10, 2, 0), "scale, turn, move");
  // The normal matrix leaves the scale out: the result has length 1, not 2.
  expectNear(plain.normal.multiply(Vector3(1, 0, 0)), Vector3(0, 1, 0), "rotation in the normal matrix");
  EXPECT_EQ(plain.billboardMatrix, Matrix34());

  // With the billboard key the transform must skip the world matrix, because resolveBillboard
  // replaces the rotation there and needs the offset kept apart.
  const DrawState board = loaded("materials{billboard;position 0,5,0;}");
  EXPECT_TRUE(board.billboard);
  EXPECT_EQ(board.world, Matrix34());
  expectNear(board.billboardMatrix.multiply(Vector3()), Vector3(0, 5, 0), "into the billboard matrix");
}

TEST(DrawStateTest, AColourKeyWithTwoValuesHaltsNamingIt) {
  // Colour keys take one value for all three channels or three separate ones; two values fit
  // neither form and halt.
  const std::string message = QmTest::haltMessageOf([] { loaded("materials{diffuse 10,20;}"); });
  EXPECT_NE(message.find("diffuse"), std::string::npos) << message;
}

TEST(DrawStateTest, TransformOrderScaleThenZThenXThenYThenMove) {
  Transform t;
  t.rotate = Vector3(90, 90, 0);
  t.position = Vector3(1, 2, 3);
  Matrix34 m;
  Matrix33 n;
  // Fills the normal matrix, passed by pointer, and the full matrix in one call. The order shows
  // in the numbers: turning about y first would leave (0, 1, 0) alone, and x would then give (0,
  // 0, 1), so the point would end at (1, 2, 4).
  Transform::toMatrix(t, &n, m);
  // Ry(90) Rx(90) (0, 1, 0): x turns y to z, then y turns z to x.
  expectNear(m.multiply(Vector3(0, 1, 0)), Vector3(2, 2, 3), "Ry × Rx"_sj);
  expectNear(n.multiply(Vector3(0, 1, 0)), Vector3(1, 0, 0), "normal");
  Materials e("t{rotate 1;scale 50,100,200;}");
  Transform r;
  // The result 2 matches the two keys in the text; the single rotate value serves all three axes.
  EXPECT_EQ(r.read(e.element()), 2);
  EXPECT_EQ(r.rotate, Vector3(1, 1, 1));
  expectNear(r.scale, Vector3(0.5f, 1, 2), "percent");
}

TEST(DrawStateTest, BillboardStatesKeepTransformsApartAndResolveFacingTheCamera) {
  DrawState s;
  s.translate(5, 0, 0);
  Transform turn;
  turn.rotate.z = 30;
  s.applyTransform(turn);
  // From here on translate goes to the billboard matrix, so the world's x below is still 5.
  s.billboard = true;
  s.translate(0, 2, 0); // after the billboard point
  EXPECT_FLOAT_EQ(s.world.m[0][3], 5.f);

  Matrix34 cameraRotation;
  cameraRotation.rotateX(90); // the camera's y axis is the world's z
  // The offset (0, 2, 0) is turned by the camera to (0, 0, 2) and then moved by the world
  // translation to (5, 0, 2). The normal and billboard matrices return to identity, so the offset
  // is held in the world matrix alone.
  s.resolveBillboard(cameraRotation);
  EXPECT_EQ(s.normal, Matrix33());
  EXPECT_EQ(s.billboardMatrix, Matrix34());
  // The object's own turn is cancelled: the camera's rotation takes its place.
  expectNear(s.world.multiply(Vector3()), Vector3(5, 0, 2), "billboard offset turned by the camera");
  expectNear(s.world.multiply(Vector3(0, 1, 0)), Vector3(5, 0, 3), "faces the camera");

  // A front-end billboard takes no camera rotation.
  DrawState front;
  front.frontEnd = true;
  front.billboard = true;
  front.translate(0, 2, 0);
  front.resolveBillboard(cameraRotation);
  expectNear(front.world.multiply(Vector3()), Vector3(0, 2, 0), "front end");

  // Not a billboard: nothing changes.
  DrawState plain;
  plain.translate(1, 0, 0);
  plain.resolveBillboard(cameraRotation);
  expectNear(plain.world.multiply(Vector3()), Vector3(1, 0, 0), "plain");
}

TEST(DrawStateTest, MultiplyMatricesAndCombineRouteIntoTheBillboardMatrix) {
  Matrix34 world;
  world.translate(1, 0, 0);
  Matrix33 normal;
  normal.rotateZ(90);
  Matrix34 board;
  board.translate(0, 0, 4);

  DrawState s;
  s.multiplyMatrices(world, normal, board);
  expectNear(s.world.multiply(Vector3()), Vector3(1, 0, 0), "world");
  expectNear(s.normal.multiply(Vector3(1, 0, 0)), Vector3(0, 1, 0), "normal");
  expectNear(s.billboardMatrix.multiply(Vector3()), Vector3(0, 0, 4), "billboard");

  DrawState b;
  b.billboard = true;
  // On a billboard both the world and the board matrix go into the billboard matrix, giving 1 in x
  // and 4 in z, and the world stays identity. The combine at the end follows the same rule.
  b.multiplyMatrices(world, normal, board);
  EXPECT_EQ(b.world, Matrix34());
  expectNear(b.billboardMatrix.multiply(Vector3()), Vector3(1, 0, 4), "both into the billboard");

  DrawState child;
  child.world = world;
  child.billboardMatrix = board;
  DrawState c;
  c.billboard = true;
  c.combine(child);
  EXPECT_EQ(c.world, Matrix34());
  expectNear(c.billboardMatrix.multiply(Vector3()), Vector3(1, 0, 4), "combine");
}

TEST(ColorTest, PackingClampingAndArithmetic) {
  // Arguments run alpha, red, green, blue. Packing clamps each channel and cuts off the fraction:
  // 0.5 x 255 = 127.5 becomes 0x7F.
  EXPECT_EQ(Color(1.2f, -0.1f, 0.5f, 1.f).toARGB(), 0xFF007FFFu);
  Color c;
  EXPECT_EQ(c.toARGB(), 0xFFFFFFFFu);
  c.setARGB(0x80FF0040u);
  EXPECT_NEAR(c.alpha, 128.f / 255.f, 1e-6f);
  EXPECT_EQ(c.toARGB(), 0x80FF0040u);
  // set clamps to 0..1, unlike the constructor, which keeps values such as the red of 2 used
  // below.
  c.set(2.f, -1.f, 0.5f, 3.f);
  EXPECT_EQ(c, Color(1.f, 0.f, 0.5f, 1.f));

  Color sum(0.5f, 0.8f, 0.1f, 0.f);
  // add clamps at 1 (0.5 + 0.7 gives 1) and subtract at 0 (1 - 2 gives 0).
  sum.add(Color(0.7f, 0.3f, 0.1f, 0.f));
  EXPECT_EQ(sum.alpha, 1.f);
  EXPECT_EQ(sum.red(), 1.f);
  sum.subtract(Color(2.f, 0.f, 0.f, 0.f));
  EXPECT_EQ(sum.alpha, 0.f);

  // Had the red of 2 been clamped to 1 first, the middle would be 0.5.
  const Color mid = Color::lerp(Color(0, 0, 0, 0), Color(1, 2, 1, 1), 0.5f);
  EXPECT_FLOAT_EQ(mid.alpha, 0.5f);
  EXPECT_FLOAT_EQ(mid.red(), 1.f); // no clamp
  Color big(0.2f, 0.9f, 0.1f, 0.5f);
  big.maximize(Color(0.5f, 0.1f, 0.2f, 0.4f));
  EXPECT_EQ(big, Color(0.5f, 0.9f, 0.2f, 0.5f));
  Color product(0.5f, 2.f, 1.f, 1.f);
  // multiply does not clamp either: red becomes 2 x 2 = 4.
  product.multiply(Color(0.5f, 2.f, 0.f, 1.f));
  EXPECT_EQ(product, Color(0.25f, 4.f, 0.f, 1.f));
}

} // namespace
