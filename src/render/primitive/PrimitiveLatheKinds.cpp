// Primitive kinds revolved from a profile: cylinder, UFO, sphere, torus,
// hole, bullet and solidOfRevolution.

#include "render/primitive/PrimitiveKinds.h"

#include "file/nml/NmlElement.h"
#include "util/math/MathUtil.h"

#include "GameLib/Math/Functions.h"
#include "GameLib/Math/Matrix34.h"

#include <algorithm>
#include <vector>

using GameLib::Math::Vector3;

namespace Primitive {

void buildCylinder(MeshBuffer& buffer, const PrimitiveParams& params, const KindParameters& parameters) {
  const bool top = parameters.getBool("top", true);
  const bool bottom = parameters.getBool("bottom", true);
  const float p = parameters.getPercent("proportion", 0.f);
  // A positive proportion narrows the bottom, a negative one the top.
  const float d = p < 0.f ? 1.f + p : 1.f;
  const float e = p > 0.f ? 1.f - p : 1.f;
  // Both rims appear twice, so that cap and side get separate normals and a hard edge between
  // them.
  const ProfilePoint all[6] = {{0.f, 1.f}, {d, 1.f}, {d, 1.f}, {e, -1.f}, {e, -1.f}, {0.f, -1.f}};
  // Leaving out a cap drops its centre and its own copy of the rim, two points at that end. The
  // side's points 2 and 3 stay in every case.
  const int first = top ? 0 : 2;
  const int last = bottom ? 6 : 4;
  latheAuto(buffer, params, std::span<const ProfilePoint>(all + first, all + last));
}

void sphere(MeshBuffer& buffer, const PrimitiveParams& params, float start, float end) {
  // Detail grows with size: 64 in each direction gives 4 + 4 = 8 rings and 8 + 8 = 16 segments, or
  // 4 and 8 with "omit". The clamp comes after the halving, so the lower limits still hold.
  int rings = 4 - Math::truncate(-params.size.z / 16.f);
  int segments = 8 - Math::truncate(-(params.size.x + params.size.y) / 16.f);
  if (omitDetail()) {
    rings /= 2;
    segments /= 2;
  }
  rings = std::clamp(rings, 4, 16);
  segments = std::clamp(segments, 8, 32);
  // The rings are profile points from pole to pole, and the band keeps those from offset on. With
  // 8 rings, 60 to 180 degrees gives offset 2 and count 6. An end at or before the start builds
  // nothing.
  const int offset = Math::truncate(static_cast<float>(rings) * start / 180.f);
  const int count = Math::truncate(static_cast<float>(rings) * end / 180.f) - offset;
  if (count <= 0) {
    return;
  }
  std::vector<ProfilePoint> profile(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    // Divided by rings - 1 so that the last ring lands on 180 degrees; the clamp keeps that
    // divisor at 3 or more.
    const float phi = static_cast<float>(offset + i) * 180.f / static_cast<float>(rings - 1);
    const float s = GameLib::Math::sin(phi);
    const float c = GameLib::Math::cos(phi);
    // On a unit circle a point is its own normal, so the same pair serves for both.
    profile[i] = ProfilePoint{s, c, s, c};
  }
  lathe(buffer, params, profile, true, segments);
}

void buildSphere(MeshBuffer& buffer, const PrimitiveParams& params, const KindParameters& parameters) {
  // "start" wins when both keys are given; "begin" is read just in its absence.
  const float start = parameters.has("start") ? parameters.getFloat("start", 0.f) : parameters.getFloat("begin", 0.f);
  sphere(buffer, params, start, parameters.getFloat("end", 180.f));
}

void buildUfo(MeshBuffer& buffer, const PrimitiveParams& params, const KindParameters&) {
  // The rim point at radius 1 is doubled for a hard edge, and the last point closes a flat
  // underside.
  static const ProfilePoint body[10] = {
      {0.f, 2.f / 3.f}, {1.f / 3.f, 0.65333f}, {0.53333f, 0.5f}, {2.f / 3.f, 1.f / 3.f}, {0.73333f, 1.f / 6.f},
      {0.8f, 0.f},      {0.93333f, -0.13333f}, {1.f, -0.26667f}, {1.f, -0.26667f},       {0.f, -0.26667f},
  };
  latheAuto(buffer, params, body);
  // Three domes under the rim, each a scaled sphere band with the texture
  // rectangle one row down.
  const PrimitiveParams domeParams = params.withRect(params.u, params.v + params.height, params.width, params.height);
  for (int k = 0; k < 3; ++k) {
    // Large enough for the band at full detail: 11 of 16 rings by 33 columns is 363 vertices, and
    // 10 x 32 x 6 is 1920 indices.
    MeshBuffer dome(1024, 4096);
    sphere(dome, domeParams, 60.f, 180.f);
    PrimitiveTransform t;
    t.scale.set(0.4f, 0.4f, 0.4f);
    const float angle = 120.f * static_cast<float>(k);
    // A quarter of the size is half the rim's radius. The z lies on the underside, as -0.26667 x
    // size.z / 2 is -0.13333 x size.z.
    t.position.set(GameLib::Math::cos(angle) * params.size.x / 4.f, GameLib::Math::sin(angle) * params.size.y / 4.f,
                   -0.13333f * params.size.z);
    transform(dome, t);
    MeshBuffer::append(buffer, dome);
  }
}

void buildTorus(MeshBuffer& buffer, const PrimitiveParams& params, const KindParameters&) {
  // The ratio below divides by size.x.
  if (params.size.x == 0.f) {
    return;
  }
  // The tube's radius relative to the ring's.
  const float c = params.size.z / params.size.x;
  ProfilePoint profile[8];
  for (int i = 0; i < 8; ++i) {
    const float alpha = 360.f * static_cast<float>(i) / 7.f + 90.f;
    // The radius runs from 1 on the outside to 1 - 2c on the inside. With size.x = 100 and size.z
    // = 20, c is 0.2 and the ring spans radii 50 to 30. Starting outside and going down first
    // makes the surface face outwards.
    profile[i] = ProfilePoint{GameLib::Math::sin(alpha) * c + 1.f - c, GameLib::Math::cos(alpha)};
  }
  latheAuto(buffer, params, profile);
}

void buildHole(MeshBuffer& buffer, const PrimitiveParams& params, const KindParameters&) {
  // Listed from the bottom up, unlike the other bodies, so lathe turns the surface inwards and up,
  // towards a viewer looking into the funnel.
  static const ProfilePoint funnel[4] = {{0.0625f, -1.f}, {0.11111f, -0.75f}, {0.25f, -0.5f}, {1.f, -0.25f}};
  latheAuto(buffer, params, funnel);
}

void buildBullet(MeshBuffer& buffer, const PrimitiveParams& params, const KindParameters& parameters) {
  int rings = Math::truncate(std::max({params.size.x, params.size.y, params.size.z}) / 10.f);
  if (omitDetail()) {
    rings /= 2;
  }
  rings = std::clamp(rings, 5, 16);
  // A parabolic nose from the tip at height 1 down to radius 1 at height 0.
  std::vector<ProfilePoint> profile;
  // rings counts the nose and the two base points together, and its minimum of 5 keeps steps at 2
  // or more. Five rings give nose radii 0, 0.5 and 1 at heights 1, 0.75 and 0.
  const float steps = static_cast<float>(rings - 3);
  for (int i = 0; i <= rings - 3; ++i) {
    const float r = static_cast<float>(i) / steps;
    profile.push_back(ProfilePoint{r, 1.f - r * r});
  }
  if (parameters.getBool("bottom", true)) {
    // Repeats the nose's last point, which is exactly (1, 0), to make the rim a hard edge before
    // the base closes at the axis.
    profile.push_back(ProfilePoint{1.f, 0.f});
    profile.push_back(ProfilePoint{0.f, 0.f});
  }
  latheAuto(buffer, params, profile);
}

void buildSolidOfRevolution(MeshBuffer& buffer, const PrimitiveParams& params, const KindParameters& parameters) {
  std::vector<ProfilePoint> profile;
  if (const NmlElement* element = parameters.element()) {
    for (auto vertex = element->attributes("vertex"); vertex; ++vertex) {
      // Values are percentages of half the size: a radius of 50 with size.x = 40 lies 10 from the
      // axis. List points from top to bottom for a surface that faces outwards. Without a
      // "parameter" child the profile stays empty and lathe adds nothing.
      profile.push_back(ProfilePoint{vertex->getFloat(0) / 100.f, vertex->getFloat(1) / 100.f});
    }
  }
  latheAuto(buffer, params, profile);
}

} // namespace Primitive
