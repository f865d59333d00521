#include "render/primitive/Primitive.h"

#include "render/PrimitiveTestSupport.h"
#include "support/HaltCatcher.h"

#include <gtest/gtest.h>

#include <string>

using GameLib::Math::Vector2;
using GameLib::Math::Vector3;
using PrimitiveTest::buildBatch;
using PrimitiveTest::expectNear;

namespace {

TEST(PrimitiveTest, PlainQuadFromItsRect) {
  const MeshBuffer quad = buildBatch("batch{rect 0,0,64,32;}");
  ASSERT_EQ(quad.vertexCount(), 4);
  ASSERT_EQ(quad.indexCount(), 6);
  const Vector3 positions[4] = {Vector3(-32, 16, 0), Vector3(32, 16, 0), Vector3(32, -16, 0), Vector3(-32, -16, 0)};
  const Vector2 uvs[4] = {Vector2(0, 0), Vector2(64, 0), Vector2(64, 32), Vector2(0, 32)};
  for (int k = 0; k < 4; ++k) {
    expectNear(quad.vertex(k).position, positions[k]);
    EXPECT_EQ(quad.vertex(k).uv, uvs[k]);
    expectNear(quad.vertex(k).normal, Vector3(0, 0, 1));
  }
  const int indices[6] = {0, 2, 1, 0, 3, 2};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(quad.index(i), indices[i]);
  }
  // Without a rect: a 1 x 1 quad; a single size value serves all axes.
  expectNear(buildBatch("batch{}").vertex(1).position, Vector3(0.5f, 0.5f, 0));
  expectNear(buildBatch("batch{size 10;}").vertex(1).position, Vector3(5, 5, 0));
}

TEST(PrimitiveTest, QuadTiltLeansTheCornerNormalsOutwards) {
  MeshBuffer buffer(4, 6);
  PrimitiveParams params;
  Primitive::quad(buffer, params, 90.f);
  // Corner 0 is the upper left: its normal points to 135 degrees in the plane.
  expectNear(buffer.vertex(0).normal, Vector3(-0.70711f, 0.70711f, 0));
  expectNear(buffer.vertex(2).normal, Vector3(0.70711f, -0.70711f, 0));
}

TEST(PrimitiveTest, TransformScalesRotatesThenMoves) {
  struct Case {
    const char* text;
    Vector3 corner1; // vertex 1 of a 2 x 2 quad starts at (1, 1, 0)
    Vector3 normal;
  };
  const Case cases[] = {
      {"batch{size 2;scale 200,100,100;}", Vector3(2, 1, 0), Vector3(0, 0, 1)},
      {"batch{size 2;rotate 0,0,90;}", Vector3(-1, 1, 0), Vector3(0, 0, 1)},
      {"batch{size 2;rotate 90,0,0;}", Vector3(1, 0, 1), Vector3(0, -1, 0)},
      {"batch{size 2;position 10,0,0;scale 200,200,100;rotate 0,0,90;}", Vector3(8, 2, 0), Vector3(0, 0, 1)},
      {"batch{size 2;reverseNormal 0;}", Vector3(1, 1, 0), Vector3(0, 0, -1)},
  };
  for (const Case& c : cases) {
    const MeshBuffer buffer = buildBatch(c.text);
    SCOPED_TRACE(c.text);
    expectNear(buffer.vertex(1).position, c.corner1);
    expectNear(buffer.vertex(1).normal, c.normal);
  }
}

TEST(PrimitiveTest, ColourAndPartsTakeTheParentTransformAfterTheirOwn) {
  const MeshBuffer tinted = buildBatch("batch{color 0x80ff0000;}");
  EXPECT_NEAR(tinted.vertex(0).color.alpha, 128.f / 255.f, 1e-5f);
  EXPECT_FLOAT_EQ(tinted.vertex(0).color.red(), 1.f);
  EXPECT_FLOAT_EQ(tinted.vertex(0).color.green(), 0.f);

  // The part moves by 10 in x, then the parent doubles everything.
  const MeshBuffer withPart = buildBatch("batch{size 2;scale 200,200,200;parts{size 2;position 10,0,0;}}");
  ASSERT_EQ(withPart.vertexCount(), 8);
  ASSERT_EQ(withPart.indexCount(), 12);
  expectNear(withPart.vertex(1).position, Vector3(2, 2, 0));
  expectNear(withPart.vertex(5).position, Vector3(22, 2, 0));
  EXPECT_EQ(withPart.index(6), 4); // the part's indices follow the quad's vertices

  // A kind that builds nothing still takes its parts.
  for (const char* text : {"batch{type none;parts{}}", "batch{type rect;parts{}}", "batch{type noSuchKind;parts{}}"}) {
    EXPECT_EQ(buildBatch(text).vertexCount(), 4) << text;
  }
  EXPECT_EQ(buildBatch("batch{type noSuchKind;}").vertexCount(), 0);
}

TEST(PrimitiveTest, LinearGradationRunsFromColour1ToColour2) {
  // A 2-unit cube: the bottom face at z = -1 takes color1, the top color2.
  const MeshBuffer cube =
      buildBatch("batch{type cube;size 2;gradation{color1 0xff0000ff;color2 0x80ff0000;vector 0,0,1;}}");
  ASSERT_GT(cube.vertexCount(), 0);
  int checked = 0;
  for (int i = 0; i < cube.vertexCount(); ++i) {
    const MeshVertex& v = cube.vertex(i);
    if (v.position.z < -0.99f) {
      EXPECT_NEAR(v.color.alpha, 1.f, 1e-5f);
      EXPECT_NEAR(v.color.blue(), 1.f, 1e-5f);
      EXPECT_NEAR(v.color.red(), 0.f, 1e-5f);
      ++checked;
    } else if (v.position.z > 0.99f) {
      EXPECT_NEAR(v.color.alpha, 128.f / 255.f, 1e-5f);
      EXPECT_NEAR(v.color.red(), 1.f, 1e-5f);
      EXPECT_NEAR(v.color.blue(), 0.f, 1e-5f);
      ++checked;
    }
  }
  EXPECT_EQ(checked, cube.vertexCount());

  // No extent along the vector: every vertex takes color1.
  const MeshBuffer flat = buildBatch("batch{gradation{color1 0xff00ff00;color2 0xffff0000;vector 0,0,1;}}");
  EXPECT_FLOAT_EQ(flat.vertex(2).color.green(), 1.f);
  EXPECT_FLOAT_EQ(flat.vertex(2).color.red(), 0.f);
  // Neither vector nor centre: no effect.
  EXPECT_EQ(buildBatch("batch{gradation{color1 0;color2 0;}}").vertex(0).color, Color());
}

TEST(PrimitiveTest, RadialGradationAddsTheLightToADimBase) {
  // A polygon fan: the centre vertex at distance 0 takes color1, the rim
  // (at the largest distance) color2, each over the base (1, 0.1, 0.1, 0.1).
  const MeshBuffer fan = buildBatch(
      "batch{type polygon;size 2;parameter{vertex 4;}gradation{color1 0xff000000;color2 0xff804000;center 0,0,0;}}");
  const Color centre = fan.vertex(0).color;
  EXPECT_FLOAT_EQ(centre.alpha, 1.f);
  EXPECT_NEAR(centre.red(), 0.1f, 1e-5f);
  EXPECT_NEAR(centre.blue(), 0.1f, 1e-5f);
  const Color rim = fan.vertex(1).color;
  EXPECT_NEAR(rim.red(), 0.1f + 128.f / 255.f, 1e-5f);
  EXPECT_NEAR(rim.green(), 0.1f + 64.f / 255.f, 1e-5f);
  EXPECT_NEAR(rim.blue(), 0.1f, 1e-5f);

  // All vertices at the centre (range 0): all take color2, without a division.
  const MeshBuffer point =
      buildBatch("batch{type polygon;size 0;gradation{color1 0xff000000;color2 0xffffffff;center 0,0,0;}}");
  EXPECT_FLOAT_EQ(point.vertex(0).color.red(), 1.f);
}

TEST(PrimitiveTest, GradationNeedsBothColours) {
  const std::string message = QmTest::haltMessageOf([] { buildBatch("batch{gradation{color1 0;vector 0,0,1;}}"); });
  EXPECT_NE(message.find("color2"), std::string::npos) << message;
  EXPECT_NE(message.find(PrimitiveTest::containerName), std::string::npos) << message;
}

TEST(PrimitiveTest, TooManyVerticesHaltNamingTheBatch) {
  // 16384 quads make 65536 vertices, the most 16-bit indices address.
  EXPECT_EQ(buildBatch("batch{type tree;parameter{number 16384;}}").vertexCount(), 65536);
  const std::string message = QmTest::haltMessageOf([] { buildBatch("batch{type tree;parameter{number 16385;}}"); });
  EXPECT_NE(message.find(PrimitiveTest::containerName), std::string::npos) << message;
  EXPECT_NE(message.find("batch"), std::string::npos) << message;
}

} // namespace
