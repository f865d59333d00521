// The constructions the primitive kinds share: quad, lathe, extrusion and
// flat triangle.

#include "render/primitive/Primitive.h"

#include "util/math/MathUtil.h"

#include "GameLib/Math/Functions.h"

#include <algorithm>

using GameLib::Math::Vector2;
using GameLib::Math::Vector3;

namespace Primitive {

void quad(MeshBuffer& buffer, const PrimitiveParams& params, float tilt) {
  const float hx = params.size.x / 2.f;
  const float hy = params.size.y / 2.f;
  // Clockwise from the upper left, seen from +z; the texture coordinates follow the same order.
  const Vector3 positions[4] = {Vector3(-hx, hy, 0.f), Vector3(hx, hy, 0.f), Vector3(hx, -hy, 0.f),
                                Vector3(-hx, -hy, 0.f)};
  const Vector2 uvs[4] = {Vector2(params.u, params.v), Vector2(params.u + params.width, params.v),
                          Vector2(params.u + params.width, params.v + params.height),
                          Vector2(params.u, params.v + params.height)};
  const float sinTilt = GameLib::Math::sin(tilt);
  const float cosTilt = GameLib::Math::cos(tilt);
  const int base = buffer.vertexCount();
  for (int k = 0; k < 4; ++k) {
    // Each corner's normal leans outwards by the tilt, toward 135 - 90k degrees.
    const float corner = 135.f - 90.f * static_cast<float>(k);
    MeshVertex vertex;
    vertex.position = positions[k];
    vertex.uv = uvs[k];
    // Already of unit length, since the squares of sine and cosine add up to 1. A tilt of 0 gives
    // (0, 0, 1) at all corners.
    vertex.normal.set(sinTilt * GameLib::Math::cos(corner), sinTilt * GameLib::Math::sin(corner), cosTilt);
    buffer.addVertex(vertex);
  }
  // Indices count from base because the buffer may already hold other pieces. The order 0, 2, 1 is
  // counter-clockwise seen from +z although the corners are stored clockwise.
  buffer.addTriangle(base, base + 2, base + 1);
  buffer.addTriangle(base, base + 3, base + 2);
}

void lathe(MeshBuffer& buffer, const PrimitiveParams& params, std::span<const ProfilePoint> profile,
           bool profileNormals, int segments) {
  const int count = static_cast<int>(profile.size());
  if (count == 0 || segments <= 0) {
    return;
  }
  // Reads point j + 1, so j must stay below count - 1; the uses below check that first. The
  // comparison is exact, so a hard edge needs two identical points.
  auto samePoint = [&](int j) {
    return profile[j].radius == profile[j + 1].radius && profile[j].height == profile[j + 1].height;
  };
  int edges = 0;
  for (int j = 0; j + 1 < count; ++j) {
    if (!samePoint(j)) {
      ++edges;
    }
  }
  // The texture height is shared among the edges that get triangles. A full cylinder has 5 edges,
  // 2 of them of zero length, so cap, side and cap take a third each. A single point has no edge
  // and must not divide by zero.
  const float bandHeight = edges > 0 ? params.height / static_cast<float>(edges) : 0.f;

  const int base = buffer.vertexCount();
  for (int i = 0; i <= segments; ++i) {
    // Whole degrees, so the last ring's angle is exactly 360.
    const float theta = static_cast<float>((360 * i) / segments);
    const float c = GameLib::Math::cos(theta);
    const float s = GameLib::Math::sin(theta);
    const float u = params.u + params.width * static_cast<float>(i) / static_cast<float>(segments);
    float v = params.v;
    for (int j = 0; j < count; ++j) {
      const ProfilePoint& p = profile[j];
      MeshVertex vertex;
      vertex.position.set(params.size.x * c * p.radius / 2.f, params.size.y * s * p.radius / 2.f,
                          params.size.z * p.height / 2.f);
      vertex.uv.set(u, v);
      if (profileNormals) {
        vertex.normal.set(c * p.normalRadial, s * p.normalRadial, p.normalHeight);
      } else {
        // At either end of the profile the point stands in for its missing neighbour. At a doubled
        // point each copy sees its twin on one side, so its normal follows the edge on the other
        // side alone.
        const ProfilePoint& previous = profile[std::max(j - 1, 0)];
        const ProfilePoint& next = profile[std::min(j + 1, count - 1)];
        // This is the line from previous to next turned by a right angle. A side from (1, 1) to
        // (1, -1) gives a radial part of 2 and a height part of 0, pointing outwards; listing the
        // points upwards flips it.
        vertex.normal.set(c * (previous.height - next.height), s * (previous.height - next.height),
                          next.radius - previous.radius);
      }
      vertex.normal.normalize();
      buffer.addVertex(vertex);
      // v stands still between two equal points, so both copies of a hard edge share the same
      // texture row.
      if (j + 1 < count && !samePoint(j)) {
        v += bandHeight;
      }
    }
  }
  for (int j = 0; j + 1 < count; ++j) {
    if (samePoint(j)) {
      continue;
    }
    for (int i = 0; i < segments; ++i) {
      // Vertices are stored ring by ring, count to a ring, so adding count reaches the same
      // profile point one segment on, and adding 1 the next point down the profile.
      const int t = base + i * count + j;
      const int next = t + count;
      // This winding agrees with the neighbour normals above: a profile listed from top to bottom
      // faces outwards. Changing one needs the same change in the other.
      buffer.addTriangle(t, next + 1, next);
      buffer.addTriangle(t, t + 1, next + 1);
    }
  }
}

int latheSegments(const Vector3& size) {
  // A size of 64 by 64 gives 8 + 6 = 14 segments, or 7 with "omit". The clamp follows the halving,
  // so a body keeps at least 6.
  int n = Math::truncate((size.x + size.y) * 0.5f * 0.125f + 6.f);
  if (omitDetail()) {
    n /= 2;
  }
  return std::clamp(n, 6, 128);
}

void latheAuto(MeshBuffer& buffer, const PrimitiveParams& params, std::span<const ProfilePoint> profile) {
  // Normals come from the neighbours here, so a caller marks a hard edge by repeating the point.
  lathe(buffer, params, profile, false, latheSegments(params.size));
}

void extrude(MeshBuffer& buffer, const PrimitiveParams& params, std::span<const Vector2> outline,
             const ExtrudeOptions& options) {
  const int m = static_cast<int>(outline.size());
  if (m == 0) {
    return;
  }
  // The side's band is counted even when sides is off. With a height of 0.75 and both caps, each
  // band is 0.25 and they start at v, v + 0.25 and v + 0.5; without a top cap the side starts at
  // v.
  const int bands = 1 + (options.top ? 1 : 0) + (options.bottom ? 1 : 0);
  const float bandHeight = params.height / static_cast<float>(bands);
  const float topBand = params.v;
  const float sideBand = params.v + (options.top ? bandHeight : 0.f);
  const float bottomBand = sideBand + bandHeight;
  const float halfZ = params.size.z / 2.f;
  const Vector3 topCentre(0.f, 0.f, halfZ);
  const Vector3 bottomCentre(0.f, 0.f, -halfZ);
  const float u0 = params.u;
  const float u1 = params.u + params.width;
  const float uMiddle = params.u + params.width / 2.f;

  // An outline coordinate of 1 lies half the size from the axis before the proportion narrows or
  // widens that end.
  auto ring = [&](const Vector2& p, float proportion, float z) {
    return Vector3(proportion * params.size.x * p.x / 2.f, proportion * params.size.y * p.y / 2.f, z);
  };
  for (int i = 0; i < m; ++i) {
    const Vector2& p = outline[i];
    // The remainder joins the last point to the first, so the outline need not repeat its start.
    const Vector2& q = outline[(i + 1) % m];
    const Vector3 topP = ring(p, options.topProportion, halfZ);
    const Vector3 topQ = ring(q, options.topProportion, halfZ);
    const Vector3 bottomP = ring(p, options.bottomProportion, -halfZ);
    const Vector3 bottomQ = ring(q, options.bottomProportion, -halfZ);
    if (options.sides) {
      float left = u0;
      float right = u1;
      if (options.totalSide) {
        // With 4 outline points and a width of 1, side 0 takes u 0 to 0.25, side 1 0.25 to 0.5,
        // and so on.
        const float column = params.width / static_cast<float>(m);
        left = params.u + column * static_cast<float>(i);
        right = left + column;
      }
      const Vector2 uvTopP(left, sideBand);
      const Vector2 uvTopQ(right, sideBand);
      const Vector2 uvBottomP(left, sideBand + bandHeight);
      const Vector2 uvBottomQ(right, sideBand + bandHeight);
      // Each side is split along the line from topP to bottomQ. If a proportion of 0 pulls one end
      // to a point, one of the two triangles has no area and flatTriangle drops it, leaving a
      // pyramid's side.
      flatTriangle(buffer, topP, bottomP, bottomQ, uvTopP, uvBottomP, uvBottomQ);
      flatTriangle(buffer, topP, bottomQ, topQ, uvTopP, uvBottomQ, uvTopQ);
    }
    // A cap's centre maps to the middle of its band's outer edge (top edge
    // for the top cap, bottom edge for the bottom cap), the outline points to
    // the other edge's corners, the first point left.
    if (options.top) {
      flatTriangle(buffer, topCentre, topP, topQ, Vector2(uMiddle, topBand), Vector2(u0, topBand + bandHeight),
                   Vector2(u1, topBand + bandHeight));
    }
    if (options.bottom) {
      // q comes before p, the reverse of the top cap, so that this cap faces down.
      flatTriangle(buffer, bottomCentre, bottomQ, bottomP, Vector2(uMiddle, bottomBand + bandHeight),
                   Vector2(u1, bottomBand), Vector2(u0, bottomBand));
    }
  }
}

void flatTriangle(MeshBuffer& buffer, const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector2& t0,
                  const Vector2& t1, const Vector2& t2) {
  Vector3 normal;
  // Tested before the first vertex is added, so a degenerate triangle leaves the buffer as it was.
  if (!Math::triangleNormal(normal, p0, p1, p2)) {
    return;
  }
  const Vector3 positions[3] = {p0, p1, p2};
  const Vector2 uvs[3] = {t0, t1, t2};
  // No vertices are shared with neighbouring triangles, as each corner carries this face's normal.
  // That keeps the edges sharp and costs 3 vertices per triangle, which buffers of a fixed size
  // must allow for.
  const int base = buffer.vertexCount();
  for (int k = 0; k < 3; ++k) {
    MeshVertex vertex;
    vertex.position = positions[k];
    vertex.normal = normal;
    vertex.uv = uvs[k];
    buffer.addVertex(vertex);
  }
  buffer.addTriangle(base, base + 1, base + 2);
}

} // namespace Primitive
