#ifndef QM_RENDER_PRIMITIVE_PRIMITIVE_H
#define QM_RENDER_PRIMITIVE_PRIMITIVE_H

// Procedural primitives: a container's "batch" element names a kind of
// primitive ("type"; none means a quad), its texture rectangle ("rect", in
// texels), its "size", the kind's own "parameter" child, further "parts",
// a transform ("position", "scale" in percent, "rotate" in degrees,
// "reverseNormal", "color" as packed ARGB) and "gradation" children that
// colour the vertices. Primitive::build turns it into a MeshBuffer.
//
// Kinds build in their own space: x and y across, z along the height axis,
// the size centred on the origin unless a kind says otherwise.

#include "render/Color.h"
#include "render/primitive/MeshBuffer.h"

#include "GameLib/Math/Matrix34.h"
#include "GameLib/Math/Vector2.h"
#include "GameLib/Math/Vector3.h"

#include <span>

class NmlElement;

// What every kind receives: the texture rectangle and the size.
struct PrimitiveParams {
  float u = 0.f;
  float v = 0.f;
  float width = 1.f;
  float height = 1.f;
  GameLib::Math::Vector3 size{1.f, 1.f, 1.f};

  // "rect" (four numbers, default 0, 0, 1, 1) and "size" (three numbers or
  // one for all, default rect width, rect height, their mean).
  static PrimitiveParams read(const NmlElement& element);
  // The same size with another texture rectangle.
  PrimitiveParams withRect(float u, float v, float width, float height) const;
};

struct PrimitiveTransform {
  GameLib::Math::Vector3 position;
  GameLib::Math::Vector3 scale{1.f, 1.f, 1.f};
  GameLib::Math::Vector3 rotate;
  bool reverseNormal = false;
  Color color;

  // translation(position) x Ry x Rx x Rz x scale: a point is scaled first
  // and translated last.
  GameLib::Math::Matrix34 matrix() const;
};

namespace Ambient {

// One term of a radial gradation: inner colour up to range x innerFraction
// from the centre, blending to the outer colour at range and beyond.
struct Light {
  Color inner;
  Color outer;
  GameLib::Math::Vector3 centre;
  float range = 0.f;
  float innerFraction = 0.f;

  Color colorAt(const GameLib::Math::Vector3& position) const;
};

} // namespace Ambient

// The "omit" setting as the primitives follow it: reduced detail of lathe
// bodies, spheres and bullets. A service, made at start-up; Config::apply
// sets it.
struct PrimitiveDetail {
  static constexpr const char* serviceName = "PrimitiveDetail";
  bool omit = false;
};

namespace Primitive {

// Fills buffer from a batch (or parts) element. Too many vertices halt
// naming the element and its file.
void build(MeshBuffer& buffer, const NmlElement& element);

// The running PrimitiveDetail's omit; full detail (false) without one.
bool omitDetail();

// --- Shared constructions ---

// Four vertices in z = 0, size.x by size.y, triangles (0, 2, 1), (0, 3, 2);
// a tilt (degrees) leans each corner's normal outwards.
void quad(MeshBuffer& buffer, const PrimitiveParams& params, float tilt);

// A lathe profile point: radius and height in units of size / 2, with an
// optional profile normal (radial and height parts).
struct ProfilePoint {
  float radius = 0.f;
  float height = 0.f;
  float normalRadial = 0.f;
  float normalHeight = 0.f;
};
// Revolves the profile in `segments` steps (segments + 1 rings, the last
// repeating the first for the texture seam). Without profile normals each
// point's normal comes from its neighbours. Edges of two equal points get no
// triangles (a hard edge).
void lathe(MeshBuffer& buffer, const PrimitiveParams& params, std::span<const ProfilePoint> profile,
           bool profileNormals, int segments);
// The segment rule: (size.x + size.y) / 16 + 6, halved by "omit", 6..128.
int latheSegments(const GameLib::Math::Vector3& size);
void latheAuto(MeshBuffer& buffer, const PrimitiveParams& params, std::span<const ProfilePoint> profile);

struct ExtrudeOptions {
  bool top = true;
  bool bottom = true;
  bool sides = true;
  float topProportion = 1.f;
  float bottomProportion = 1.f;
  // The side band's texture wraps once around all sides (else each side
  // takes the whole width).
  bool totalSide = false;
};
// An outline around the origin at unit scale (counter-clockwise seen from
// +z), extruded from z = -size.z/2 to size.z/2 with optional caps. The
// texture height is split into bands: top cap, side, bottom cap.
void extrude(MeshBuffer& buffer, const PrimitiveParams& params, std::span<const GameLib::Math::Vector2> outline,
             const ExtrudeOptions& options);

// One triangle (0, 1, 2) whose three normals are its face normal; nothing
// for a degenerate triangle.
void flatTriangle(MeshBuffer& buffer, const GameLib::Math::Vector3& p0, const GameLib::Math::Vector3& p1,
                  const GameLib::Math::Vector3& p2, const GameLib::Math::Vector2& t0, const GameLib::Math::Vector2& t1,
                  const GameLib::Math::Vector2& t2);

// Positions through the matrix, normals through its linear part (negated
// when reverseNormal, then normalised).
void transform(MeshBuffer& buffer, const GameLib::Math::Matrix34& matrix, bool reverseNormal);
// transform by the transform's matrix, then every colour x its colour.
void transform(MeshBuffer& buffer, const PrimitiveTransform& transform);

// Vertex colours x lerp(color1, color2, s), s running 0..1 along direction
// over the buffer's extent (0 everywhere when the extent is 0).
void linearGradation(MeshBuffer& buffer, const GameLib::Math::Vector3& direction, const Color& color1,
                     const Color& color2);
// Vertex colours x ((1, 0.1, 0.1, 0.1) + the light of a radial gradation
// from color1 at centre to color2 at the farthest vertex), clamped to 0..1.
void radialGradation(MeshBuffer& buffer, const GameLib::Math::Vector3& centre, const Color& color1,
                     const Color& color2);

} // namespace Primitive

#endif
