// Primitive kinds extruded from outlines, and polyhedra: prism, gear, star,
// bipyramid and rock.

#include "render/primitive/PrimitiveKinds.h"

#include "file/nml/NmlElement.h"
#include "util/math/MathUtil.h"

#include "GameLib/Math/Functions.h"

#include <array>
#include <vector>

using GameLib::Math::Vector2;
using GameLib::Math::Vector3;

namespace {

// The cos and sin used here take degrees, so callers pass shares of 360. Angle 0 lies on +x and
// rising angles turn towards +y.
Vector2 onCircle(float degrees, float radius) {
  return Vector2(GameLib::Math::cos(degrees) * radius, GameLib::Math::sin(degrees) * radius);
}

// 1 / sharp, with a sharpness of 0 giving radius 0 rather than infinity.
float innerRadius(float sharp) { return sharp != 0.f ? 1.f / sharp : 0.f; }

} // namespace

namespace Primitive {

void buildPrism(MeshBuffer& buffer, const PrimitiveParams& params, const KindParameters& parameters) {
  // "vertex" wins over "number" when both are given, and with neither the outline has 8 points.
  const int n = parameters.has("vertex") ? parameters.getCount("vertex", 8) : parameters.getCount("number", 8);
  if (n <= 0) {
    return;
  }
  const float density = parameters.getFloat("density", 1.f);
  ExtrudeOptions options;
  options.top = parameters.getBool("top", true);
  options.bottom = parameters.getBool("bottom", true);
  options.sides = parameters.getBool("side", true);
  // Proportions are percentages: the values 100 and 50 give 1.0 at the top and 0.5 at the bottom.
  // Without the key, both keep the defaults of ExtrudeOptions.
  if (parameters.has("proportion")) {
    const NmlAttribute& proportion = parameters.required("proportion");
    options.topProportion = proportion.getFloat(0) / 100.f;
    // One value serves top and bottom.
    options.bottomProportion = proportion.valueCount() >= 2 ? proportion.getFloat(1) / 100.f : options.topProportion;
  }
  // Only the exact text "totalSide" turns this on; other texts act like "oneSide".
  options.totalSide = parameters.getText("loopU", "oneSide") == "totalSide";
  // A density above 1 steps over points: 5 and 2 make a pentagram.
  std::vector<Vector2> outline;
  // With 5 points and density 2 the angles are 0, 144, 288, 432 and 576 degrees; going past 360 is
  // harmless because cos and sin repeat. A density that is not whole makes the closing step from
  // the last point to the first differ from the others.
  for (int i = 0; i < n; ++i) {
    outline.push_back(onCircle(360.f * static_cast<float>(i) * density / static_cast<float>(n), 1.f));
  }
  extrude(buffer, params, outline, options);
}

void buildGear(MeshBuffer& buffer, const PrimitiveParams& params, const KindParameters& parameters) {
  // Halts when the key is absent. getCount alone would fall back to 0 and leave the gear out
  // without a message.
  parameters.required("z");
  const int teeth = parameters.getCount("z", 0);
  if (teeth <= 0) {
    return;
  }
  const float a = 360.f / static_cast<float>(teeth);
  std::vector<Vector2> outline;
  // Four points per tooth: two at radius 1 for the tip, two at 0.8 for the gap. With 8 teeth a is
  // 45 degrees, so the first tooth has its tip from 2.8 to 19.7 degrees and its gap from 25.3 to
  // 42.2; the slanted flanks fill the a / 8 between them.
  for (int i = 0; i < teeth; ++i) {
    const float start = a * static_cast<float>(i);
    outline.push_back(onCircle(start + a / 16.f, 1.f));
    outline.push_back(onCircle(start + a / 2.f - a / 16.f, 1.f));
    outline.push_back(onCircle(start + a / 2.f + a / 16.f, 0.8f));
    outline.push_back(onCircle(start + a - a / 16.f, 0.8f));
  }
  // Default options: a gear does not read the "top", "bottom" and "side" keys that prism and star
  // accept.
  extrude(buffer, params, outline, ExtrudeOptions());
}

void buildStar(MeshBuffer& buffer, const PrimitiveParams& params, const KindParameters& parameters) {
  const int n = parameters.getCount("vertex", 5);
  if (n <= 0) {
    return;
  }
  // The default of 2 puts the inner points at half the radius. A sharpness of 1 gives a regular
  // polygon of 2 * n corners, and one between 0 and 1 pushes the inner points outside the outer
  // ones.
  const float inner = innerRadius(parameters.getFloat("sharp", 2.f));
  ExtrudeOptions options;
  options.top = parameters.getBool("top", true);
  options.bottom = parameters.getBool("bottom", true);
  options.sides = parameters.getBool("side", true);
  std::vector<Vector2> outline;
  // Tips fall on even i and notches on odd i, so 5 tips make ten points 36 degrees apart.
  for (int i = 0; i < 2 * n; ++i) {
    outline.push_back(onCircle(360.f * static_cast<float>(i) / static_cast<float>(2 * n), i % 2 == 0 ? 1.f : inner));
  }
  extrude(buffer, params, outline, options);
}

void buildBipyramid(MeshBuffer& buffer, const PrimitiveParams& params, const KindParameters& parameters) {
  const int n = parameters.getCount("vertex", 10);
  if (n <= 0) {
    return;
  }
  const bool top = parameters.getBool("top", true);
  const bool bottom = parameters.getBool("bottom", true);
  const float inner = innerRadius(parameters.getFloat("sharp", 1.f));
  // Texture bands counted as an extrusion counts them: the top cap's, the
  // side's and the bottom cap's. The cones take the caps' bands; the side's
  // is unused, so a texture made for a prism maps the same way.
  if (!top && !bottom) {
    return;
  }
  const int bands = 1 + (top ? 1 : 0) + (bottom ? 1 : 0);
  // With both cones and a height of 96, each band is 32 high and the bottom cone's starts at v +
  // 64. With the bottom cone alone there are two bands of 48 and it starts at v + 48.
  const float bandHeight = params.height / static_cast<float>(bands);
  const float topBand = params.v;
  const float sideBand = params.v + (top ? bandHeight : 0.f);
  const float bottomBand = sideBand + bandHeight;
  const float u0 = params.u;
  const float u1 = params.u + params.width;
  const float uMiddle = params.u + params.width / 2.f;
  const Vector3 upper(0.f, 0.f, params.size.z / 2.f);
  const Vector3 lower(0.f, 0.f, -params.size.z / 2.f);
  // The outline has radius 1, so halving makes size.x and size.y full widths. The rim lies at z =
  // 0, midway between the two apexes.
  auto rim = [&](int i) {
    const Vector2 p = onCircle(360.f * static_cast<float>(i) / static_cast<float>(n), i % 2 == 0 ? 1.f : inner);
    return Vector3(p.x * params.size.x / 2.f, p.y * params.size.y / 2.f, 0.f);
  };
  for (int i = 0; i < n; ++i) {
    const Vector3 p = rim(i);
    // The modulo brings the last side back to rim point 0 itself, so the ring closes without a
    // rounding gap.
    const Vector3 q = rim((i + 1) % n);
    if (top) {
      flatTriangle(buffer, upper, p, q, Vector2(uMiddle, topBand), Vector2(u0, topBand + bandHeight),
                   Vector2(u1, topBand + bandHeight));
    }
    if (bottom) {
      // The rim points are swapped against the top cone so that the triangle faces down and
      // outwards; their u values are swapped with them, keeping u0 at p.
      flatTriangle(buffer, lower, q, p, Vector2(uMiddle, bottomBand + bandHeight), Vector2(u1, bottomBand),
                   Vector2(u0, bottomBand));
    }
  }
}

// No parameter is read, so every rock has the same shape, stretched by params.size.
void buildRock(MeshBuffer& buffer, const PrimitiveParams& params, const KindParameters&) {
  // A tetrahedron on the unit sphere, its faces split twice about new points
  // on the sphere, then the convex hull of all points.
  std::vector<Vector3> points = {Vector3(0.f, 0.f, 1.f)};
  // At z = -1/3 this radius keeps the three lower corners on the unit sphere: 8/9 + 1/9 = 1.
  const float radius = GameLib::Math::sqrt(8.f / 9.f);
  for (int k = 0; k < 3; ++k) {
    const float angle = 120.f * static_cast<float>(k);
    points.push_back(Vector3(GameLib::Math::cos(angle) * radius, GameLib::Math::sin(angle) * radius, -1.f / 3.f));
  }
  // These faces only serve to place new points, so their winding does not matter; the hull search
  // below decides which triangles are drawn.
  std::vector<std::array<int, 3>> faces = {{0, 1, 2}, {0, 2, 3}, {0, 3, 1}, {1, 3, 2}};
  for (int round = 0; round < 2; ++round) {
    std::vector<std::array<int, 3>> split;
    for (const auto& face : faces) {
      const int centre = static_cast<int>(points.size());
      // The sum needs no division by 3, since normalising discards its length. The points grow
      // from 4 to 8 and then to 20.
      points.push_back((points[face[0]] + points[face[1]] + points[face[2]]).normalized());
      split.push_back({centre, face[0], face[1]});
      split.push_back({centre, face[1], face[2]});
      split.push_back({centre, face[2], face[0]});
    }
    faces = split;
  }
  for (Vector3& p : points) {
    p.set(p.x * params.size.x / 2.f, p.y * params.size.y / 2.f, p.z * params.size.z / 2.f);
  }

  const Vector2 t0(0.f, 0.f);
  const Vector2 t1(1.f, 0.f);
  const Vector2 t2(0.f, 1.f);
  const int count = static_cast<int>(points.size());
  // With a < b < c each set of three points is tried once, so no face is added twice. 20 points
  // give 1140 triples, each tested against the 17 others.
  for (int a = 0; a < count; ++a) {
    for (int b = a + 1; b < count; ++b) {
      for (int c = b + 1; c < count; ++c) {
        // A hull face: every other point on one side of its plane.
        int above = 0;
        int below = 0;
        for (int q = 0; q < count; ++q) {
          if (q == a || q == b || q == c) {
            continue;
          }
          // A point exactly on the plane counts for neither side and so does not rule the face
          // out.
          const float side = Math::planeSide(points[a], points[q], points[b], points[c]);
          if (side > 0.f) {
            ++above;
          } else if (side < 0.f) {
            ++below;
          }
        }
        if (above != 0 && below != 0) {
          continue;
        }
        // Outwards: away from the side where the other points lie.
        if (above != 0) {
          flatTriangle(buffer, points[a], points[c], points[b], t0, t1, t2);
        } else {
          flatTriangle(buffer, points[a], points[b], points[c], t0, t1, t2);
        }
      }
    }
  }
}

} // namespace Primitive
