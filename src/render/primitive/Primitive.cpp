/*
 * Turns a batch element into vertices and triangles. build reads the common parameters, lets quad
 * or the builder found by findKind fill the buffer, appends the parts, each built recursively in
 * its own buffer, then applies the transform and last the gradations. The builders read their own
 * settings through KindParameters, which supplies fallbacks for absent keys. The transform and
 * gradation functions work on the whole buffer, so this order decides what each one affects.
 */
#include "render/primitive/Primitive.h"

#include "file/nml/NmlElement.h"
#include "render/primitive/PrimitiveKinds.h"
#include "util/service/Services.h"

#include "GameLib/GameLib.h"
#include "GameLib/Math/Matrix33.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

using GameLib::Math::Matrix33;
using GameLib::Math::Matrix34;
using GameLib::Math::Vector3;

namespace {

// The capacities a builder's buffers start with; they grow as needed.
constexpr int partVertexCapacity = 4096;
constexpr int partIndexCapacity = 4096;

Vector3 readVector3(const NmlElement& element, const char* key, const Vector3& fallback) {
  Vector3 v = fallback;
  if (element.attributeCount(key) != 0) {
    element.attribute(key)->getVector3(v);
  }
  return v;
}

Vector3 readThree(const NmlElement& element, const char* key) {
  const NmlAttribute* attribute = element.attribute(key);
  return Vector3(attribute->getFloat(0), attribute->getFloat(1), attribute->getFloat(2));
}

Color readARGB(const NmlAttribute& attribute) {
  Color color;
  // The cast keeps the bit pattern, so a packed colour read as a negative int, such as -1, becomes
  // 0xFFFFFFFF.
  color.setARGB(static_cast<unsigned>(attribute.getInt()));
  return color;
}

void applyGradation(MeshBuffer& buffer, const NmlElement& gradation) {
  const Color color1 = readARGB(*gradation.attribute("color1"));
  const Color color2 = readARGB(*gradation.attribute("color2"));
  // "vector" takes precedence over "center"; with neither, the vertices keep their colours.
  if (gradation.attributeCount("vector") != 0) {
    Primitive::linearGradation(buffer, readThree(gradation, "vector"), color1, color2);
  } else if (gradation.attributeCount("center") != 0) {
    Primitive::radialGradation(buffer, readThree(gradation, "center"), color1, color2);
  }
}

} // namespace

PrimitiveParams PrimitiveParams::read(const NmlElement& element) {
  PrimitiveParams params;
  // The rectangle is read first because the default size derives from it: a rect of 0, 0, 64, 32
  // gives the size (64, 32, 48).
  if (element.attributeCount("rect") != 0) {
    const NmlAttribute* rect = element.attribute("rect");
    params.u = rect->getFloat(0);
    params.v = rect->getFloat(1);
    params.width = rect->getFloat(2);
    params.height = rect->getFloat(3);
  }
  params.size =
      readVector3(element, "size", Vector3(params.width, params.height, (params.width + params.height) / 2.f));
  return params;
}

PrimitiveParams PrimitiveParams::withRect(float au, float av, float aWidth, float aHeight) const {
  PrimitiveParams params = *this;
  params.u = au;
  params.v = av;
  params.width = aWidth;
  params.height = aHeight;
  return params;
}

Matrix34 PrimitiveTransform::matrix() const {
  Matrix34 m;
  // Each call multiplies on the right, so the calls stand in the reverse of the order in which a
  // point meets them.
  m.translate(position);
  m.rotateY(rotate.y);
  m.rotateX(rotate.x);
  m.rotateZ(rotate.z);
  m.scaleVector(scale);
  return m;
}

Color Ambient::Light::colorAt(const Vector3& p) const {
  const float d = (p - centre).length();
  const float innerRange = range * innerFraction;
  float f = 1.f;
  // The strict comparisons keep the division away from a zero span: when range equals innerRange,
  // no distance reaches the second branch. With range 10 and innerFraction 0.5, a distance of 7.5
  // gives f = 0.5; with range 0, f stays 1.
  if (d < innerRange) {
    f = 0.f;
  } else if (d < range) {
    f = (d - innerRange) / (range - innerRange);
  }
  return Color::lerp(inner, outer, f);
}

namespace Primitive {

bool omitDetail() {
  const PrimitiveDetail* detail = Services::find<PrimitiveDetail>();
  return detail && detail->omit;
}

void transform(MeshBuffer& buffer, const Matrix34& matrix, bool reverseNormal) {
  const Matrix33 linear = matrix.linearPart();
  for (int i = 0; i < buffer.vertexCount(); ++i) {
    MeshVertex& vertex = buffer.vertex(i);
    vertex.position = matrix.multiply(vertex.position);
    Vector3 normal = linear.multiply(vertex.normal);
    // Reversal touches the normals alone; the indices, and so the winding, stay. Normalising
    // afterwards undoes the length change that scaling brings.
    if (reverseNormal) {
      normal = -normal;
    }
    normal.normalize();
    vertex.normal = normal;
  }
}

void transform(MeshBuffer& buffer, const PrimitiveTransform& t) {
  transform(buffer, t.matrix(), t.reverseNormal);
  for (int i = 0; i < buffer.vertexCount(); ++i) {
    buffer.vertex(i).color.multiply(t.color);
  }
}

// The length of direction cancels in the division, so only where it points matters. Along (0, 0,
// 1), with z from -2 to 2, a vertex at z = 1 gets s = 0.75.
void linearGradation(MeshBuffer& buffer, const Vector3& direction, const Color& color1, const Color& color2) {
  if (buffer.vertexCount() == 0) {
    return;
  }
  float tMin = FLT_MAX;
  float tMax = -FLT_MAX;
  for (int i = 0; i < buffer.vertexCount(); ++i) {
    const float t = buffer.vertex(i).position.dot(direction);
    tMin = std::min(tMin, t);
    tMax = std::max(tMax, t);
  }
  const float extent = tMax - tMin;
  for (int i = 0; i < buffer.vertexCount(); ++i) {
    MeshVertex& vertex = buffer.vertex(i);
    // Every vertex at one value (no extent): all take color1.
    const float s = extent > 0.f ? (vertex.position.dot(direction) - tMin) / extent : 0.f;
    vertex.color.multiply(Color::lerp(color1, color2, s));
  }
}

void radialGradation(MeshBuffer& buffer, const Vector3& centre, const Color& color1, const Color& color2) {
  Ambient::Light light;
  light.inner = color1;
  light.outer = color2;
  light.centre = centre;
  // The largest distance becomes the range, which puts the farthest vertex exactly at color2.
  // innerFraction stays 0, so blending starts at the centre itself. If all vertices lie on the
  // centre, the range is 0 and they take color2.
  for (int i = 0; i < buffer.vertexCount(); ++i) {
    light.range = std::max(light.range, (buffer.vertex(i).position - centre).length());
  }
  for (int i = 0; i < buffer.vertexCount(); ++i) {
    MeshVertex& vertex = buffer.vertex(i);
    const Color lit = light.colorAt(vertex.position);
    Color factor;
    // The arguments run alpha, red, green, blue. The added 0.1 keeps a little of the vertex colour
    // where the light is black: a lit red of 0.5 scales the vertex's red by 0.6.
    factor.set(1.f + lit.alpha, 0.1f + lit.red(), 0.1f + lit.green(), 0.1f + lit.blue());
    vertex.color.multiply(factor);
  }
}

// Expects an empty buffer, since the transform and gradations at the end would also change
// vertices that were already there.
void build(MeshBuffer& buffer, const NmlElement& element) {
  // Set before any vertex is added, so that a halt can name the element. A part is named while it
  // is built, its parent when the append overflows.
  buffer.setSource(element.describe());
  const PrimitiveParams params = PrimitiveParams::read(element);
  const KindParameters parameters(element);

  if (element.attributeCount("type") == 0) {
    quad(buffer, params, 0.f);
  } else {
    const NmlAttribute* type = element.attribute("type");
    const MyString name = type->valueCount() != 0 ? type->value(0)->text : MyString();
    if (const KindBuilder builder = findKind(name)) {
      builder(buffer, params, parameters);
    }
  }

  // A part has finished its own transform and gradations when it is appended, and the parent's
  // then apply on top: a part at x = 5 under a parent with scale 200 and no position or rotation
  // ends at x = 10.
  for (auto part = element.children("parts"); part; ++part) {
    MeshBuffer piece(partVertexCapacity, partIndexCapacity);
    build(piece, *part);
    MeshBuffer::append(buffer, piece);
  }

  PrimitiveTransform t;
  t.position = readVector3(element, "position", t.position);
  if (element.attributeCount("scale") != 0) {
    // The fallback is in percent too, because the factor 0.01 applies to it as well; 150 becomes
    // 1.5.
    t.scale = readVector3(element, "scale", Vector3(100.f, 100.f, 100.f)) * 0.01f;
  }
  t.rotate = readVector3(element, "rotate", t.rotate);
  // Presence alone switches this on; the value is not read.
  t.reverseNormal = element.attributeCount("reverseNormal") != 0;
  if (element.attributeCount("color") != 0) {
    t.color = readARGB(*element.attribute("color"));
  }
  transform(buffer, t);

  // After the transform, so "vector" and "center" refer to transformed positions. Each gradation
  // multiplies into the colours, so several combine.
  for (auto gradation = element.children("gradation"); gradation; ++gradation) {
    applyGradation(buffer, *gradation);
  }
}

// --- The "parameter" child ---

KindParameters::KindParameters(const NmlElement& batch) : mBatch(batch) {
  if (batch.childCount("parameter") != 0) {
    mElement = batch.child("parameter");
  }
}

// Null means an absent key and makes the getters return their fallback. A key without a value
// halts, so the getters can read value 0 without checking.
const NmlAttribute* KindParameters::find(std::string_view key) const {
  if (!has(key)) {
    return nullptr;
  }
  const NmlAttribute* attribute = mElement->attribute(key);
  if (attribute->valueCount() == 0) {
    const MyString message = attribute->describe() + ": the batch's parameter needs a value";
    GameLib::halt(__FILE__, __LINE__, message.c_str());
  }
  return attribute;
}

bool KindParameters::has(std::string_view key) const { return mElement && mElement->attributeCount(key) != 0; }

int KindParameters::count(std::string_view key) const { return mElement ? mElement->attributeCount(key) : 0; }

int KindParameters::getInt(std::string_view key, int fallback) const {
  const NmlAttribute* attribute = find(key);
  return attribute ? attribute->getInt() : fallback;
}

// The fallback itself must not exceed the limit, because the message needs an attribute and find
// returns null for an absent key. Zero and negative counts pass through to the builder. A count
// within the limit may still be too large for the mesh: a polygon of 65535 corners needs 65537
// vertices and halts in reserveVertices.
int KindParameters::getCount(std::string_view key, int fallback) const {
  const int count = getInt(key, fallback);
  if (count > MeshBuffer::maxVertices) {
    const MyString message = find(key)->describe() + ": " + std::to_string(count) + " is more than a batch can hold (" +
                             std::to_string(MeshBuffer::maxVertices) + ")";
    GameLib::halt(__FILE__, __LINE__, message.c_str());
  }
  return count;
}

float KindParameters::getFloat(std::string_view key, float fallback) const {
  const NmlAttribute* attribute = find(key);
  return attribute ? attribute->getFloat() : fallback;
}

bool KindParameters::getBool(std::string_view key, bool fallback) const {
  const NmlAttribute* attribute = find(key);
  return attribute ? attribute->getBool() : fallback;
}

// The fallback is already a fraction and is not divided: 50 in the file equals a fallback of 0.5.
float KindParameters::getPercent(std::string_view key, float fallback) const {
  const NmlAttribute* attribute = find(key);
  return attribute ? attribute->getFloat() / 100.f : fallback;
}

MyString KindParameters::getText(std::string_view key, std::string_view fallback) const {
  const NmlAttribute* attribute = find(key);
  return attribute ? attribute->value(0)->text : MyString(fallback);
}

// Only the "parameter" child is checked here; an absent key is left to NmlElement::attribute.
const NmlAttribute& KindParameters::required(std::string_view key) const {
  if (mElement == nullptr) {
    const MyString message = mBatch.describe() + " needs a \"parameter\" child with \"" + MyString(key) + "\"";
    GameLib::halt(__FILE__, __LINE__, message.c_str());
  }
  return *mElement->attribute(key);
}

const NmlElement& KindParameters::requiredChild(std::string_view key) const {
  if (mElement == nullptr) {
    const MyString message = mBatch.describe() + " needs a \"parameter\" child with \"" + MyString(key) + "\"";
    GameLib::halt(__FILE__, __LINE__, message.c_str());
  }
  return *mElement->child(key);
}

// The whole name must match, including case, so "ufo" does not find "UFO". Null is an ordinary
// result, which build tests before calling.
KindBuilder findKind(std::string_view name) {
  struct Kind {
    const char* name;
    KindBuilder builder;
  };
  // Compared in this order; "none" and names outside the table build nothing.
  static const Kind kinds[] = {
      {"tiltRect", buildTiltRect},
      {"cylinder", buildCylinder},
      {"UFO", buildUfo},
      {"sphere", buildSphere},
      {"cube", buildCube},
      {"dice", buildDice},
      {"tree", buildTree},
      {"octahedron", buildOctahedron},
      {"rectPyramid", buildRectPyramid},
      {"torus", buildTorus},
      {"hole", buildHole},
      {"triangle", buildTriangle},
      {"prism", buildPrism},
      {"gear", buildGear},
      {"bullet", buildBullet},
      {"star", buildStar},
      {"bipyramid", buildBipyramid},
      {"solidOfRevolution", buildSolidOfRevolution},
      {"rock", buildRock},
      {"polygon", buildPolygon},
      {"belt", buildBelt},
      {"doubleSpiral", buildDoubleSpiral},
  };
  for (const Kind& kind : kinds) {
    if (name == kind.name) {
      return kind.builder;
    }
  }
  return nullptr;
}

} // namespace Primitive
