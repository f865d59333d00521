// Primitive kinds made of flat pieces: tiltRect, cube, dice, tree,
// octahedron, rectPyramid, triangle and polygon.

#include "render/primitive/PrimitiveKinds.h"

#include "file/nml/NmlElement.h"

#include "GameLib/GameLib.h"
#include "GameLib/Math/Functions.h"
#include "GameLib/Math/Matrix34.h"

using GameLib::Math::Matrix34;
using GameLib::Math::Vector2;
using GameLib::Math::Vector3;

namespace {

// A quad built on its own, moved by matrix and appended.
void placedQuad(MeshBuffer& buffer, const PrimitiveParams& params, const Matrix34& matrix) {
  // transform moves every vertex of its buffer, so the quad is placed in a buffer of its own
  // before it joins the others.
  MeshBuffer piece(4, 6);
  Primitive::quad(piece, params, 0.f);
  Primitive::transform(piece, matrix, false);
  MeshBuffer::append(buffer, piece);
}

// The texture rectangle is kept, so the same picture stretches over the new size.
PrimitiveParams sized(const PrimitiveParams& params, float x, float y) {
  PrimitiveParams p = params;
  p.size.set(x, y, params.size.z);
  return p;
}

} // namespace

namespace Primitive {

void buildTiltRect(MeshBuffer& buffer, const PrimitiveParams& params, const KindParameters&) {
  const int first = buffer.vertexCount();
  quad(buffer, params, 0.f);
  // Stood up on its lower edge: the upper edge reaches z = size.y.
  for (int i = first; i < buffer.vertexCount(); ++i) {
    Vector3& p = buffer.vertex(i).position;
    // z must be taken from y before y changes. With size.y = 4, the upper edge goes from y = 2 to
    // y = -2, z = 4; the lower edge stays at y = -2, z = 0.
    p.z = p.y + params.size.y / 2.f;
    p.y -= p.z;
  }
}

void buildCube(MeshBuffer& buffer, const PrimitiveParams& params, const KindParameters& parameters) {
  // Sides in the order +x, -y, -x, +y; the texture holds three rows: top,
  // sides, bottom.
  static const char* const sideFlags[4] = {"xPlus", "yMinor", "xMinor", "yPlus"};
  const Vector3 half = params.size * 0.5f;
  const Vector3 offsets[4] = {Vector3(half.x, 0.f, 0.f), Vector3(0.f, -half.y, 0.f), Vector3(-half.x, 0.f, 0.f),
                              Vector3(0.f, half.y, 0.f)};
  // With v = 0 and height 32, the top's texture starts at 0, that of all four sides at 32 and the
  // bottom's at 64.
  const PrimitiveParams sideRect = params.withRect(params.u, params.v + params.height, params.width, params.height);
  for (int k = 0; k < 4; ++k) {
    if (!parameters.getBool(sideFlags[k], true)) {
      continue;
    }
    // Sides facing along x span the y size, those facing along y the x size.
    const float width = (k % 2 == 0) ? params.size.y : params.size.x;
    Matrix34 m;
    m.translate(offsets[k]);
    // Read from the last call up: the quad is stood upright facing -y, turned by 90, 0, -90 or
    // -180 degrees to face its side, then moved out.
    m.rotateZ(90.f - 90.f * static_cast<float>(k));
    m.rotateX(90.f);
    placedQuad(buffer, sized(sideRect, width, params.size.z), m);
  }
  if (parameters.getBool("top", true)) {
    Matrix34 m;
    m.translate(0.f, 0.f, half.z);
    placedQuad(buffer, params, m);
  }
  if (parameters.getBool("bottom", true)) {
    Matrix34 m;
    m.translate(0.f, 0.f, -half.z);
    m.rotateX(180.f);
    placedQuad(buffer, params.withRect(params.u, params.v + 2.f * params.height, params.width, params.height), m);
  }
}

void buildDice(MeshBuffer& buffer, const PrimitiveParams& params, const KindParameters& parameters) {
  // These numbers measure the texture only; the shape's extent is params.size. With 32, 32, 16 the
  // sides start 32 below v and the bottom 48 below, and the layout covers 128 by 80 texels.
  const NmlAttribute& layout = parameters.required("size");
  const float a = layout.getFloat(0);
  const float b = layout.getFloat(1);
  const float c = layout.getFloat(2);
  // A unit cube with the unfolded layout: top row a x b, then four sides of
  // a x c side by side, then the bottom a x b.
  PrimitiveParams unit = params;
  unit.size.set(1.f, 1.f, 1.f);
  MeshBuffer dice(24, 36);
  {
    Matrix34 m;
    m.translate(0.f, 0.f, 0.5f);
    placedQuad(dice, unit.withRect(params.u, params.v, a, b), m);
  }
  {
    Matrix34 m;
    m.translate(0.f, 0.f, -0.5f);
    m.rotateY(180.f);
    placedQuad(dice, unit.withRect(params.u, params.v + b + c, a, b), m);
  }
  for (int k = 0; k < 4; ++k) {
    Matrix34 m;
    // The turn about z acts last here, so one offset serves all four sides, in the order -y, +x,
    // +y, -x.
    m.rotateZ(90.f * static_cast<float>(k));
    m.translate(0.f, -0.5f, 0.f);
    m.rotateX(90.f);
    placedQuad(dice, unit.withRect(params.u + a * static_cast<float>(k), params.v + b, a, c), m);
  }
  Matrix34 scale;
  // Scaling the finished unit cube lets every face be placed alike, and the separate buffer keeps
  // the scale off geometry already in the target.
  scale.scaleVector(params.size);
  transform(dice, scale, false);
  MeshBuffer::append(buffer, dice);
}

// Upright quads crossing on the z axis. Half a turn is enough, since each quad extends to both
// sides of the axis: a number of 3 gives 0, 60 and 120 degrees. The first is size.x wide, the
// others size.y. A number of 0 or less builds nothing.
void buildTree(MeshBuffer& buffer, const PrimitiveParams& params, const KindParameters& parameters) {
  const int n = parameters.getCount("number", 2);
  for (int i = 0; i < n; ++i) {
    const float width = i == 0 ? params.size.x : params.size.y;
    Matrix34 m;
    m.rotateZ(180.f * static_cast<float>(i) / static_cast<float>(n));
    m.rotateX(90.f);
    placedQuad(buffer, sized(params, width, params.size.z), m);
  }
}

// The base lies in z = 0 and the apex at the full size.z, so the body is not centred in height.
void rectPyramid(MeshBuffer& buffer, const PrimitiveParams& params, bool bottom) {
  if (bottom) {
    Matrix34 m;
    m.rotateX(180.f);
    placedQuad(buffer, params, m);
  }
  const Vector3 apex(0.f, 0.f, params.size.z);
  const Vector2 apexUv(params.u + params.width / 2.f, params.v + params.height / 2.f);
  // Only the signs of cosine and sine count, and angles of 45 degrees plus quarter turns keep both
  // away from zero. A gamma of 45 gives the corner (-x/2, y/2) with uv (u, v); 135 gives (x/2,
  // y/2) with (u + width, v).
  auto corner = [&](float gamma, Vector3& position, Vector2& uv) {
    const bool cosPositive = GameLib::Math::cos(gamma) > 0.f;
    const bool sinPositive = GameLib::Math::sin(gamma) > 0.f;
    position.set(cosPositive ? -params.size.x / 2.f : params.size.x / 2.f,
                 sinPositive ? params.size.y / 2.f : -params.size.y / 2.f, 0.f);
    uv.set(cosPositive ? params.u : params.u + params.width, sinPositive ? params.v : params.v + params.height);
  };
  for (int k = 0; k < 4; ++k) {
    Vector3 p0;
    Vector3 p1;
    Vector2 t0;
    Vector2 t1;
    corner(45.f + 90.f * static_cast<float>(k), p0, t0);
    corner(45.f + 90.f * static_cast<float>(k + 1), p1, t1);
    // Ordered so that the face normal points outwards.
    flatTriangle(buffer, apex, p1, p0, apexUv, t1, t0);
  }
}

void buildRectPyramid(MeshBuffer& buffer, const PrimitiveParams& params, const KindParameters& parameters) {
  rectPyramid(buffer, params, parameters.getBool("bottom", true));
}

void buildOctahedron(MeshBuffer& buffer, const PrimitiveParams& params, const KindParameters&) {
  PrimitiveParams half = params;
  // Two half-height pyramids meet at z = 0 without base quads: size.z = 10 puts the tips at 5 and
  // -5. The lower one is turned in its own buffer so that the upper stays put.
  half.size.z = params.size.z / 2.f;
  rectPyramid(buffer, half, false);
  MeshBuffer lower(16, 18);
  rectPyramid(lower, half, false);
  Matrix34 m;
  m.rotateX(180.f);
  transform(lower, m, false);
  MeshBuffer::append(buffer, lower);
}

void buildTriangle(MeshBuffer& buffer, const PrimitiveParams& params, const KindParameters& parameters) {
  // Exactly three keeps k inside corners. It also ensures that element() is not null below, since
  // count gives 0 without a "parameter" child. The coordinates are used as given; size plays no
  // part.
  if (parameters.count("vertex") != 3) {
    const MyString message =
        parameters.batch().describe() + ": a batch of type \"triangle\" needs exactly three \"vertex\" parameters";
    GameLib::halt(__FILE__, __LINE__, message.c_str());
  }
  Vector3 corners[3];
  int k = 0;
  for (auto vertex = parameters.element()->attributes("vertex"); vertex; ++vertex, ++k) {
    corners[k].set(vertex->getFloat(0), vertex->getFloat(1), vertex->getFloat(2));
  }
  flatTriangle(buffer, corners[0], corners[1], corners[2], Vector2(params.u, params.v),
               Vector2(params.u, params.v + params.height), Vector2(params.u + params.width, params.v));
}

void buildPolygon(MeshBuffer& buffer, const PrimitiveParams& params, const KindParameters& parameters) {
  // Three corners by default; a "parameter" child must give "vertex".
  int n = 3;
  if (parameters.element()) {
    // Needed because getCount alone would quietly take 3 for an absent key.
    parameters.required("vertex");
    n = parameters.getCount("vertex", 3);
  }
  if (n <= 0) {
    return;
  }
  const int centre = buffer.vertexCount();
  MeshVertex vertex;
  vertex.normal.set(0.f, 0.f, 1.f);
  vertex.uv.set(params.u, params.v);
  buffer.addVertex(vertex);
  // The rim gets n + 1 vertices: the last repeats the first position but carries the right end of
  // the texture. For n = 3 the angles are 0, 120, 240 and 360, which makes 5 vertices with the
  // centre.
  for (int i = 0; i <= n; ++i) {
    const float angle = 360.f * static_cast<float>(i) / static_cast<float>(n);
    vertex.position.set(GameLib::Math::cos(angle) * params.size.x / 2.f,
                        GameLib::Math::sin(angle) * params.size.y / 2.f, 0.f);
    vertex.uv.set(params.u + params.width * static_cast<float>(i) / static_cast<float>(n), params.v + params.height);
    buffer.addVertex(vertex);
  }
  for (int i = 0; i < n; ++i) {
    buffer.addTriangle(centre, centre + i + 1, centre + i + 2);
  }
}

} // namespace Primitive
