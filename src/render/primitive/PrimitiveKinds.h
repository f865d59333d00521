#ifndef QM_RENDER_PRIMITIVE_PRIMITIVEKINDS_H
#define QM_RENDER_PRIMITIVE_PRIMITIVEKINDS_H

// The primitive kinds that a batch element's "type" selects, and the reader
// of their "parameter" child. Used by Primitive::build only.

#include "render/primitive/Primitive.h"
#include "util/container/MyString.h"

#include <string_view>

class NmlAttribute;

namespace Primitive {

// The optional "parameter" child of a batch element. Absent keys (or an
// absent child) give the defaults; a key given without a value, and a
// missing required key, halt naming the batch (its file) and the key.
class KindParameters {
public:
  explicit KindParameters(const NmlElement& batch);

  const NmlElement& batch() const { return mBatch; }
  // The parameter element, or null.
  const NmlElement* element() const { return mElement; }
  // The key is given (with or without values).
  bool has(std::string_view key) const;
  int count(std::string_view key) const;

  int getInt(std::string_view key, int fallback) const;
  // A count of points or pieces: getInt, where a count beyond what a mesh
  // can hold (MeshBuffer::maxVertices) halts naming the batch and the key.
  int getCount(std::string_view key, int fallback) const;
  float getFloat(std::string_view key, float fallback) const;
  // "true", "false" or a number (non-zero = true).
  bool getBool(std::string_view key, bool fallback) const;
  // value / 100.
  float getPercent(std::string_view key, float fallback) const;
  MyString getText(std::string_view key, std::string_view fallback) const;
  // The attribute, which must exist.
  const NmlAttribute& required(std::string_view key) const;
  // A child of the parameter element, which must exist.
  const NmlElement& requiredChild(std::string_view key) const;

private:
  const NmlAttribute* find(std::string_view key) const;

  const NmlElement& mBatch;
  const NmlElement* mElement = nullptr;
};

using KindBuilder = void (*)(MeshBuffer& buffer, const PrimitiveParams& params, const KindParameters& parameters);

// The builder of the kind named by a "type" value, or null ("none" and
// unknown names build nothing).
KindBuilder findKind(std::string_view name);

// Lathe bodies (PrimitiveLatheKinds.cpp).
void buildCylinder(MeshBuffer& buffer, const PrimitiveParams& params, const KindParameters& parameters);
void buildUfo(MeshBuffer& buffer, const PrimitiveParams& params, const KindParameters& parameters);
void buildSphere(MeshBuffer& buffer, const PrimitiveParams& params, const KindParameters& parameters);
void buildTorus(MeshBuffer& buffer, const PrimitiveParams& params, const KindParameters& parameters);
void buildHole(MeshBuffer& buffer, const PrimitiveParams& params, const KindParameters& parameters);
void buildBullet(MeshBuffer& buffer, const PrimitiveParams& params, const KindParameters& parameters);
void buildSolidOfRevolution(MeshBuffer& buffer, const PrimitiveParams& params, const KindParameters& parameters);
// A sphere band from start to end degrees of latitude (0 at the top).
void sphere(MeshBuffer& buffer, const PrimitiveParams& params, float start, float end);

// Flat pieces: quads, boxes, pyramids, triangles, fans (PrimitiveFlatKinds.cpp).
void buildTiltRect(MeshBuffer& buffer, const PrimitiveParams& params, const KindParameters& parameters);
void buildCube(MeshBuffer& buffer, const PrimitiveParams& params, const KindParameters& parameters);
void buildDice(MeshBuffer& buffer, const PrimitiveParams& params, const KindParameters& parameters);
void buildTree(MeshBuffer& buffer, const PrimitiveParams& params, const KindParameters& parameters);
void buildOctahedron(MeshBuffer& buffer, const PrimitiveParams& params, const KindParameters& parameters);
void buildRectPyramid(MeshBuffer& buffer, const PrimitiveParams& params, const KindParameters& parameters);
void buildTriangle(MeshBuffer& buffer, const PrimitiveParams& params, const KindParameters& parameters);
void buildPolygon(MeshBuffer& buffer, const PrimitiveParams& params, const KindParameters& parameters);
// Four sides from the apex (0, 0, size.z) to the base corners at z = 0,
// and the base facing down when bottom.
void rectPyramid(MeshBuffer& buffer, const PrimitiveParams& params, bool bottom);

// Extruded outlines and polyhedra (PrimitiveSolidKinds.cpp).
void buildPrism(MeshBuffer& buffer, const PrimitiveParams& params, const KindParameters& parameters);
void buildGear(MeshBuffer& buffer, const PrimitiveParams& params, const KindParameters& parameters);
void buildStar(MeshBuffer& buffer, const PrimitiveParams& params, const KindParameters& parameters);
void buildBipyramid(MeshBuffer& buffer, const PrimitiveParams& params, const KindParameters& parameters);
void buildRock(MeshBuffer& buffer, const PrimitiveParams& params, const KindParameters& parameters);

// Strips along curves and spirals (PrimitiveStripKinds.cpp).
void buildBelt(MeshBuffer& buffer, const PrimitiveParams& params, const KindParameters& parameters);
void buildDoubleSpiral(MeshBuffer& buffer, const PrimitiveParams& params, const KindParameters& parameters);

} // namespace Primitive

#endif
