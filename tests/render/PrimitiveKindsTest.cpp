#include "render/primitive/Primitive.h"

#include "render/PrimitiveTestSupport.h"
#include "support/HaltCatcher.h"

#include "GameLib/Math/Functions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <string>

using GameLib::Math::Vector3;
using PrimitiveTest::buildBatch;
using PrimitiveTest::expectNear;

namespace {

// With size 64 a lathe has 14 segments (15 rings); a sphere 8 rings of 16
// segments.
TEST(PrimitiveKindsTest, VertexAndIndexCountsOfEveryKind) {
  struct Case {
    const char* text;
    int vertices;
    int indices;
  };
  const Case cases[] = {
      {"batch{size 64;}", 4, 6},
      {"batch{type tiltRect;size 64;}", 4, 6},
      // 6 profile points, 3 edges with triangles (the repeated points make hard edges).
      {"batch{type cylinder;size 64;}", 6 * 15, 6 * 14 * 3},
      {"batch{type cylinder;size 64;parameter{top 0;}}", 4 * 15, 6 * 14 * 2},
      {"batch{type cylinder;size 64;parameter{top false;bottom false;}}", 2 * 15, 6 * 14 * 1},
      // Body of 10 points (8 edges) plus three domes of 6 points on 16 segments.
      {"batch{type UFO;size 64;}", 10 * 15 + 3 * 6 * 17, 6 * 14 * 8 + 3 * 6 * 16 * 5},
      {"batch{type sphere;size 64;}", 8 * 17, 6 * 16 * 7},
      {"batch{type sphere;size 64;parameter{begin 90;}}", 4 * 17, 6 * 16 * 3},
      {"batch{type cube;size 64;}", 24, 36},
      {"batch{type cube;size 64;parameter{xPlus 0;yPlus 0;xMinor 0;yMinor 0;}}", 8, 12},
      {"batch{type dice;size 64;parameter{size 16,16,16;}}", 24, 36},
      {"batch{type tree;size 64;}", 8, 12},
      {"batch{type tree;size 64;parameter{number 3;}}", 12, 18},
      {"batch{type octahedron;size 64;}", 24, 24},
      {"batch{type rectPyramid;size 64;}", 16, 18},
      {"batch{type rectPyramid;size 64;parameter{bottom 0;}}", 12, 12},
      {"batch{type torus;size 64,64,32;}", 8 * 15, 6 * 14 * 7},
      {"batch{type hole;size 64;}", 4 * 15, 6 * 14 * 3},
      {"batch{type triangle;parameter{vertex 0,0,0;vertex 1,0,0;vertex 0,1,0;}}", 3, 3},
      // Prisms: per edge two side triangles and one per cap, three vertices each.
      {"batch{type prism;size 64;}", 8 * 4 * 3, 8 * 4 * 3},
      {"batch{type prism;size 64;parameter{vertex 5;density 2;side 0;}}", 5 * 2 * 3, 5 * 2 * 3},
      {"batch{type gear;size 64;parameter{z 6;}}", 24 * 4 * 3, 24 * 4 * 3},
      // 6 rings: a 4-point nose and the flat base (one repeated point).
      {"batch{type bullet;size 64;}", 6 * 15, 6 * 14 * 4},
      {"batch{type bullet;size 64;parameter{bottom 0;}}", 4 * 15, 6 * 14 * 3},
      {"batch{type star;size 64;}", 10 * 4 * 3, 10 * 4 * 3},
      {"batch{type bipyramid;size 64;}", 10 * 2 * 3, 10 * 2 * 3},
      {"batch{type bipyramid;size 64;parameter{top 0;}}", 10 * 3, 10 * 3},
      {"batch{type solidOfRevolution;size 64;parameter{vertex 0,100;vertex 50,0;vertex 0,-100;}}", 3 * 15, 6 * 14 * 2},
      // The hull of 20 points on a sphere: 36 faces.
      {"batch{type rock;size 64;parameter{cut 5;}}", 36 * 3, 36 * 3},
      {"batch{type rock;size 64,32,16;}", 36 * 3, 36 * 3},
      {"batch{type polygon;size 64;}", 5, 9},
      {"batch{type polygon;size 64;parameter{vertex 6;}}", 8, 18},
      // 0, 15, ..., 90: 7 steps of two vertices; a strip of 12 triangles.
      {"batch{type doubleSpiral;size 64;parameter{rotate 90;}}", 14, 36},
      {"batch{type doubleSpiral;size 64;parameter{rotate 100;}}", 16, 42},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const MeshBuffer buffer = buildBatch(c.text);
    EXPECT_EQ(buffer.vertexCount(), c.vertices);
    EXPECT_EQ(buffer.indexCount(), c.indices);
    PrimitiveTest::expectWellFormed(buffer);
  }
}

TEST(PrimitiveKindsTest, DegenerateParametersBuildNothing) {
  const char* texts[] = {
      "batch{type torus;size 0,64,64;}",
      "batch{type gear;parameter{z 0;}}",
      "batch{type prism;parameter{number 0;}}",
      "batch{type prism;parameter{vertex -3;}}",
      "batch{type star;parameter{vertex 0;}}",
      "batch{type bipyramid;parameter{vertex 0;}}",
      "batch{type polygon;parameter{vertex 0;}}",
      "batch{type tree;parameter{number 0;}}",
      "batch{type doubleSpiral;}",
      "batch{type sphere;size 64;parameter{start 90;end 90;}}",
      "batch{type belt;parameter{time 0;curve{value 0;}}}",
      "batch{type none;}",
  };
  for (const char* text : texts) {
    const MeshBuffer buffer = buildBatch(text);
    EXPECT_EQ(buffer.vertexCount(), 0) << text;
    EXPECT_EQ(buffer.indexCount(), 0) << text;
  }
}

TEST(PrimitiveKindsTest, MissingOrExcessiveParametersHaltNamingTheFile) {
  const char* texts[] = {
      "batch{type triangle;parameter{vertex 0,0,0;vertex 1,0,0;}}",
      "batch{type triangle;}",
      "batch{type dice;}",
      "batch{type gear;parameter{}}",
      "batch{type polygon;parameter{}}",
      "batch{type belt;parameter{curve{value 0;}}}",
      "batch{type belt;parameter{time 10;}}",
      // Counts no mesh can hold halt before anything is built.
      "batch{type prism;parameter{number 100000000;}}",
      "batch{type gear;parameter{z 1000000;}}",
      "batch{type star;parameter{vertex 2000000000;}}",
  };
  for (const char* text : texts) {
    const std::string message = QmTest::haltMessageOf([&] { buildBatch(text); });
    EXPECT_NE(message.find(PrimitiveTest::containerName), std::string::npos) << text << ": " << message;
  }
}

// A parameter written without its value ("loopU;") is a data error of its
// own, whatever kind of value the key takes: text, number, count or flag.
TEST(PrimitiveKindsTest, ParameterWithoutValueHaltsNamingFileAndKey) {
  struct Case {
    const char* text;
    const char* key;
  };
  const Case cases[] = {
      {"batch{type prism;parameter{loopU;}}", "loopU"},
      {"batch{type prism;parameter{vertex;}}", "vertex"},
      {"batch{type prism;parameter{density;}}", "density"},
      {"batch{type cylinder;parameter{top;}}", "top"},
      {"batch{type cylinder;parameter{proportion;}}", "proportion"},
      {"batch{type sphere;parameter{start;}}", "start"},
  };
  for (const Case& c : cases) {
    const std::string message = QmTest::haltMessageOf([&] { buildBatch(c.text); });
    EXPECT_NE(message.find(PrimitiveTest::containerName), std::string::npos) << c.text << ": " << message;
    EXPECT_NE(message.find(std::string("\"") + c.key + "\""), std::string::npos) << c.text << ": " << message;
  }
}

TEST(PrimitiveKindsTest, LatheSegmentRuleAndOmit) {
  struct Case {
    float size;
    bool omit;
    int segments;
  };
  const Case cases[] = {{64, false, 14}, {64, true, 7}, {16, false, 8}, {16, true, 6}, {4000, false, 128}};
  for (const Case& c : cases) {
    PrimitiveTest::OmitSetting omit(c.omit);
    EXPECT_EQ(Primitive::latheSegments(Vector3(c.size, c.size, c.size)), c.segments) << c.size << " " << c.omit;
  }
  // The sphere halves its rings and segments too: 4 rings of 8 segments.
  PrimitiveTest::OmitSetting omit(true);
  EXPECT_EQ(buildBatch("batch{type sphere;size 64;}").vertexCount(), 4 * 9);
}

TEST(PrimitiveKindsTest, LatheRingsCloseTheSeamAndFollowTheProfile) {
  // Cylinder with proportion 50: the top radius 1, the bottom 0.5 (of size / 2).
  const MeshBuffer narrow = buildBatch("batch{rect 0,0,64,30;type cylinder;size 64;parameter{proportion 50;}}");
  expectNear(narrow.vertex(1).position, Vector3(32, 0, 32));
  expectNear(narrow.vertex(3).position, Vector3(16, 0, -32));
  const MeshBuffer wide = buildBatch("batch{type cylinder;size 64;parameter{proportion -50;}}");
  expectNear(wide.vertex(1).position, Vector3(16, 0, 32));
  // The top cap's normal points up; the last ring repeats the first at u + width.
  expectNear(narrow.vertex(0).normal, Vector3(0, 0, 1));
  const int lastRing = 14 * 6;
  expectNear(narrow.vertex(lastRing + 1).position, narrow.vertex(1).position);
  EXPECT_FLOAT_EQ(narrow.vertex(lastRing).uv.x, 64.f);
  // v advances by height / 3 over each of the three edges with triangles.
  EXPECT_FLOAT_EQ(narrow.vertex(5).uv.y, 30.f);
  EXPECT_FLOAT_EQ(narrow.vertex(2).uv.y, 10.f);

  // A sphere band from 0 to 90 degrees with 8 rings: 4 points from the pole
  // down to 3 x 180 / 7 degrees.
  const MeshBuffer dome = buildBatch("batch{type sphere;size 64;parameter{start 0;end 90;}}");
  ASSERT_EQ(dome.vertexCount(), 4 * 17);
  expectNear(dome.vertex(0).position, Vector3(0, 0, 32));
  EXPECT_NEAR(dome.vertex(3).position.z, 32.f * GameLib::Math::cos(3.f * 180.f / 7.f), 1e-3f);
  expectNear(dome.vertex(0).normal, Vector3(0, 0, 1));
}

TEST(PrimitiveKindsTest, FlatKindPositions) {
  // tiltRect stands on its lower edge: all at y = -size.y/2, up to z = size.y.
  const MeshBuffer tilt = buildBatch("batch{type tiltRect;size 64,32,10;}");
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(tilt.vertex(i).position.y, -16.f, 1e-4f);
  }
  EXPECT_NEAR(tilt.vertex(0).position.z, 32.f, 1e-4f);
  EXPECT_NEAR(tilt.vertex(3).position.z, 0.f, 1e-4f);

  // The cube's faces point outwards, in the order +x, -y, -x, +y, top, bottom.
  const MeshBuffer cube = buildBatch("batch{type cube;size 2,4,6;}");
  const Vector3 normals[6] = {Vector3(1, 0, 0), Vector3(0, -1, 0), Vector3(-1, 0, 0),
                              Vector3(0, 1, 0), Vector3(0, 0, 1),  Vector3(0, 0, -1)};
  const Vector3 extents(1, 2, 3);
  for (int face = 0; face < 6; ++face) {
    SCOPED_TRACE(face);
    for (int k = 0; k < 4; ++k) {
      const MeshVertex& v = cube.vertex(face * 4 + k);
      expectNear(v.normal, normals[face]);
      // Each vertex lies on its face's plane and on the box's corners.
      EXPECT_NEAR(
          v.position.dot(normals[face]),
          extents.dot(Vector3(std::fabs(normals[face].x), std::fabs(normals[face].y), std::fabs(normals[face].z))),
          1e-4f);
      EXPECT_NEAR(std::fabs(v.position.x), 1.f, 1e-4f);
      EXPECT_NEAR(std::fabs(v.position.y), 2.f, 1e-4f);
      EXPECT_NEAR(std::fabs(v.position.z), 3.f, 1e-4f);
    }
  }
  // Side textures come from the second row of the rectangle, the bottom's from the third.
  const MeshBuffer textured = buildBatch("batch{rect 0,0,8,8;type cube;}");
  EXPECT_FLOAT_EQ(textured.vertex(0).uv.y, 8.f);
  EXPECT_FLOAT_EQ(textured.vertex(20).uv.y, 16.f);

  // The dice: a unit layout scaled by the size; the sides tile along u.
  const MeshBuffer dice = buildBatch("batch{rect 0,0,1,1;type dice;size 10,20,30;parameter{size 4,5,6;}}");
  for (int i = 0; i < 24; ++i) {
    EXPECT_NEAR(std::fabs(dice.vertex(i).position.x), 5.f, 1e-4f);
    EXPECT_NEAR(std::fabs(dice.vertex(i).position.y), 10.f, 1e-4f);
    EXPECT_NEAR(std::fabs(dice.vertex(i).position.z), 15.f, 1e-4f);
  }
  expectNear(dice.vertex(4).normal, Vector3(0, 0, -1));
  EXPECT_FLOAT_EQ(dice.vertex(4).uv.y, 11.f);  // bottom row at v + b + c
  EXPECT_FLOAT_EQ(dice.vertex(20).uv.x, 12.f); // side 3 at u + 3a

  // rectPyramid: apex at size.z, faces leaning outwards.
  const MeshBuffer pyramid = buildBatch("batch{type rectPyramid;size 2,2,1;}");
  expectNear(pyramid.vertex(0).normal, Vector3(0, 0, -1));
  for (int side = 0; side < 4; ++side) {
    const MeshVertex& apex = pyramid.vertex(4 + side * 3);
    expectNear(apex.position, Vector3(0, 0, 1));
    EXPECT_GT(apex.normal.z, 0.f);
    const Vector3 middle = (pyramid.vertex(5 + side * 3).position + pyramid.vertex(6 + side * 3).position) * 0.5f;
    EXPECT_GT(apex.normal.dot(middle), 0.f); // outwards
  }
  // The octahedron's lower pyramid points down.
  const MeshBuffer octahedron = buildBatch("batch{type octahedron;size 2,2,4;}");
  float lowest = FLT_MAX;
  for (int i = 0; i < octahedron.vertexCount(); ++i) {
    lowest = std::min(lowest, octahedron.vertex(i).position.z);
  }
  EXPECT_NEAR(lowest, -2.f, 1e-4f);

  // The triangle is not scaled by the size; its texture corners are fixed.
  const MeshBuffer triangle =
      buildBatch("batch{rect 0,0,8,4;type triangle;size 100;parameter{vertex 0,0,0;vertex 1,0,0;vertex 0,1,0;}}");
  expectNear(triangle.vertex(1).position, Vector3(1, 0, 0));
  EXPECT_EQ(triangle.vertex(1).uv, GameLib::Math::Vector2(0, 4));
  EXPECT_EQ(triangle.vertex(2).uv, GameLib::Math::Vector2(8, 0));
  expectNear(triangle.vertex(0).normal, Vector3(0, 0, 1));

  // The polygon's rim closes on itself.
  const MeshBuffer polygon = buildBatch("batch{rect 0,0,12,6;type polygon;size 4;parameter{vertex 4;}}");
  expectNear(polygon.vertex(1).position, Vector3(2, 0, 0));
  expectNear(polygon.vertex(5).position, Vector3(2, 0, 0));
  EXPECT_FLOAT_EQ(polygon.vertex(5).uv.x, 12.f);
  EXPECT_FLOAT_EQ(polygon.vertex(0).uv.y, 0.f);
  EXPECT_FLOAT_EQ(polygon.vertex(3).uv.y, 6.f);
}

TEST(PrimitiveKindsTest, ExtrusionBandsAndSideTexture) {
  // A pentagram prism with the side texture wrapped once around it.
  const MeshBuffer star = buildBatch(
      "batch{rect 0,0,50,30;type prism;size 2;parameter{vertex 5;density 2;loopU totalSide;top 0;bottom 0;}}");
  ASSERT_EQ(star.vertexCount(), 30);
  float maxU = 0.f;
  for (int i = 0; i < star.vertexCount(); ++i) {
    maxU = std::max(maxU, star.vertex(i).uv.x);
    EXPECT_GE(star.vertex(i).uv.y, 0.f);
    EXPECT_LE(star.vertex(i).uv.y, 30.f); // one band: the sides take the whole height
  }
  EXPECT_FLOAT_EQ(maxU, 50.f);
  EXPECT_FLOAT_EQ(star.vertex(2).uv.x, 10.f); // edge 0 ends at one fifth of the width
  // The pentagram's second point is at 144 degrees.
  expectNear(star.vertex(2).position, Vector3(GameLib::Math::cos(144.f), GameLib::Math::sin(144.f), -1.f));

  // Three bands: top cap, sides, bottom cap.
  const MeshBuffer prism = buildBatch("batch{rect 0,0,30,30;type prism;size 2;parameter{number 4;}}");
  // Edge 0: side triangles (vertices 0-5), then the top cap (6-8), then the bottom (9-11).
  EXPECT_FLOAT_EQ(prism.vertex(0).uv.y, 10.f);
  EXPECT_FLOAT_EQ(prism.vertex(1).uv.y, 20.f);
  EXPECT_EQ(prism.vertex(6).uv, GameLib::Math::Vector2(15, 0));  // top centre: middle of the top edge
  EXPECT_EQ(prism.vertex(7).uv, GameLib::Math::Vector2(0, 10));  // first outline point, left
  EXPECT_EQ(prism.vertex(9).uv, GameLib::Math::Vector2(15, 30)); // bottom centre: middle of the bottom edge
  expectNear(prism.vertex(6).normal, Vector3(0, 0, 1));
  expectNear(prism.vertex(9).normal, Vector3(0, 0, -1));
  // Side normals point away from the axis.
  const Vector3 sideMiddle = (prism.vertex(0).position + prism.vertex(2).position) * 0.5f;
  EXPECT_GT(prism.vertex(0).normal.dot(sideMiddle), 0.f);

  // A bipyramid's cones take the caps' bands as a prism counts them (the
  // side's band unused): the same texture maps alike on both.
  for (const char* caps : {"", "top 0;", "bottom 0;"}) {
    SCOPED_TRACE(caps);
    const std::string prismText =
        std::string("batch{rect 0,0,30,30;type prism;size 2;parameter{number 4;side 0;") + caps + "}}";
    const std::string bipyramidText =
        std::string("batch{rect 0,0,30,30;type bipyramid;size 2;parameter{vertex 4;") + caps + "}}";
    const MeshBuffer capsOnly = buildBatch(prismText.c_str());
    const MeshBuffer bipyramid = buildBatch(bipyramidText.c_str());
    ASSERT_EQ(bipyramid.vertexCount(), capsOnly.vertexCount());
    for (int i = 0; i < bipyramid.vertexCount(); ++i) {
      EXPECT_EQ(bipyramid.vertex(i).uv, capsOnly.vertex(i).uv) << i;
    }
  }

  // Proportions narrow the top (one value serves both ends).
  const MeshBuffer cone = buildBatch("batch{type prism;size 2;parameter{number 4;proportion 50;top 0;bottom 0;}}");
  expectNear(cone.vertex(0).position, Vector3(0.5f, 0, 1));
  expectNear(cone.vertex(1).position, Vector3(0.5f, 0, -1));
  const MeshBuffer frustum =
      buildBatch("batch{type prism;size 2;parameter{number 4;proportion 100,0;top 0;bottom 0;}}");
  EXPECT_EQ(frustum.vertexCount(), 4 * 3); // the bottom ring collapses: one triangle per side
}

TEST(PrimitiveKindsTest, BeltFollowsItsCurve) {
  // The centre moves along x at 1 per frame: steps of (10 / 2) / (1 + 1) = 2.5.
  const MeshBuffer belt =
      buildBatch("batch{rect 0,0,16,40;type belt;parameter{time 10;curve{x{{value 0;delay 10;}{value 10;}}}}}");
  ASSERT_EQ(belt.vertexCount(), 10);
  ASSERT_EQ(belt.indexCount(), 24);
  expectNear(belt.vertex(0).position, Vector3(0, -32, 0), 1e-2f);
  expectNear(belt.vertex(1).position, Vector3(0, 32, 0), 1e-2f);
  expectNear(belt.vertex(8).position, Vector3(10, -32, 0), 1e-2f);
  expectNear(belt.vertex(0).normal, Vector3(0, 0, 1), 1e-2f);
  EXPECT_FLOAT_EQ(belt.vertex(1).uv.x, 16.f);
  EXPECT_FLOAT_EQ(belt.vertex(2).uv.y, 10.f);
  EXPECT_FLOAT_EQ(belt.vertex(9).uv.y, 40.f);
  EXPECT_EQ(belt.vertex(0).color, Color());

  // Two curves are the edges; colours and transparency in percent per edge.
  const MeshBuffer ribbon = buildBatch(
      "batch{type belt;parameter{time 4;curve{x{{value 0;delay 4;}{value 4;}}}curve{x{{value 0;delay 4;}{value 4;}}"
      "y{value 10;}}color{value 50;}color{value 100;}transparency{value 25;}}}");
  ASSERT_GE(ribbon.vertexCount(), 4);
  expectNear(ribbon.vertex(1).position, Vector3(0, 10, 0), 1e-3f);
  EXPECT_NEAR(ribbon.vertex(0).color.red(), 0.5f, 1e-5f);
  EXPECT_NEAR(ribbon.vertex(1).color.red(), 1.f, 1e-5f);
  EXPECT_NEAR(ribbon.vertex(1).color.alpha, 0.25f, 1e-5f);

  // A curve that moves fast is sampled finely, but never beyond 2048 samples.
  const MeshBuffer dense =
      buildBatch("batch{type belt;parameter{time 100;curve{x{{value 0;delay 100;}{value 1000000;}}}}}");
  EXPECT_EQ(dense.vertexCount(), 2 * 2048);
}

TEST(PrimitiveKindsTest, DoubleSpiralArmsDescendTogether) {
  const MeshBuffer spiral = buildBatch("batch{type doubleSpiral;size 2,2,10;parameter{rotate 90;}}");
  expectNear(spiral.vertex(0).position, Vector3(1, 0, 5));
  expectNear(spiral.vertex(1).position, Vector3(0, 1, 5));
  expectNear(spiral.vertex(12).position, Vector3(0, 1, -5));
  expectNear(spiral.vertex(13).position, Vector3(-1, 0, -5));
  // All triangles face one way: adjacent normals agree.
  for (int i = 0; i + 1 < spiral.vertexCount(); ++i) {
    EXPECT_GT(spiral.vertex(i).normal.dot(spiral.vertex(i + 1).normal), 0.f) << i;
  }
}

} // namespace
