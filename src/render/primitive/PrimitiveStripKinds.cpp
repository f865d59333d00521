// Primitive kinds built as triangle strips: belt (a ribbon along curves) and
// doubleSpiral.

#include "render/primitive/PrimitiveKinds.h"

#include "file/nml/NmlElement.h"
#include "render/time/Curve.h"
#include "util/math/MathUtil.h"

#include "GameLib/Math/Functions.h"

#include <algorithm>
#include <vector>

using GameLib::Math::Vector2;
using GameLib::Math::Vector3;

namespace {

// At most this many belt samples: half the starting vertex capacity.
constexpr int beltMaxSamples = 2048;

// Triangles over consecutive vertices from first on, as a strip whose
// triangles all face one way: every second one takes its first two corners
// swapped. With faceNormals, each triangle instead faces the side its vertex
// normals point to. Triangles of no area are left out.
void addStrip(MeshBuffer& buffer, int first, bool faceNormals) {
  for (int j = first; j + 2 < buffer.vertexCount(); ++j) {
    int a = j;
    int b = j + 1;
    const int c = j + 2;
    Vector3 normal;
    if (!Math::triangleNormal(normal, buffer.vertex(a).position, buffer.vertex(b).position,
                              buffer.vertex(c).position)) {
      continue;
    }
    const bool swap =
        faceNormals ? normal.dot(buffer.vertex(a).normal + buffer.vertex(b).normal + buffer.vertex(c).normal) < 0.f
                    : (j - first) % 2 == 1;
    if (swap) {
      std::swap(a, b);
    }
    buffer.addTriangle(a, b, c);
  }
}

Color edgeColor(const std::vector<Curve3>& colors, const std::vector<Curve>& transparencies, int edge, float t) {
  Color color;
  Vector3 rgb(1.f, 1.f, 1.f);
  float alpha = 1.f;
  if (!colors.empty()) {
    rgb = colors[std::min(edge, static_cast<int>(colors.size()) - 1)].value(t) * 0.01f;
  }
  if (!transparencies.empty()) {
    alpha = transparencies[std::min(edge, static_cast<int>(transparencies.size()) - 1)].value(t) * 0.01f;
  }
  color.set(alpha, rgb.x, rgb.y, rgb.z);
  return color;
}

} // namespace

namespace Primitive {

void buildBelt(MeshBuffer& buffer, const PrimitiveParams& params, const KindParameters& parameters) {
  const float time = parameters.required("time").getFloat();
  const NmlElement& element = *parameters.element();
  if (element.childCount("curve") == 0) {
    parameters.requiredChild("curve");
  }
  std::vector<Curve3> curves;
  for (auto c = element.children("curve"); c; ++c) {
    curves.emplace_back();
    curves.back().read(*c);
  }
  // Exactly two curves are the ribbon's edges; otherwise the first is its
  // centre line.
  const bool twoEdges = curves.size() == 2;
  Curve3 axis;
  axis.setConstant(Vector3(0.f, 0.f, 65536.f));
  if (element.childCount("axis") != 0) {
    axis.read(*element.child("axis"));
  }
  Curve width;
  width.setConstant(64.f);
  if (element.childCount("width") != 0) {
    width.read(*element.child("width"));
  }
  std::vector<Curve> transparencies;
  for (auto c = element.children("transparency"); c; ++c) {
    transparencies.emplace_back();
    transparencies.back().read(*c);
  }
  std::vector<Curve3> colors;
  for (auto c = element.children("color"); c; ++c) {
    colors.emplace_back();
    colors.back().read(*c);
  }
  if (!(time > 0.f)) {
    return;
  }

  const int first = buffer.vertexCount();
  float t = 0.f;
  for (int sample = 0; sample < beltMaxSamples; ++sample) {
    Vector3 centre;
    Vector3 direction;
    Vector3 left;
    Vector3 right;
    if (twoEdges) {
      left = curves[0].value(t);
      right = curves[1].value(t);
      centre = (left + right) * 0.5f;
      direction = (curves[0].velocity(t) + curves[1].velocity(t)) * 0.5f;
    } else {
      centre = curves[0].value(t);
      direction = curves[0].velocity(t);
    }
    const Vector3 facing = (axis.value(t) - centre).normalized();
    if (!twoEdges) {
      // A direction along the facing gives no side: that sample has width 0.
      const Vector3 side = GameLib::Math::cross(direction, facing).normalized() * (width.value(t) / 2.f);
      left = centre + side;
      right = centre - side;
    }
    const float v = params.v + t * params.height / time;
    MeshVertex vertex;
    vertex.normal = facing;
    vertex.position = left;
    vertex.uv.set(params.u, v);
    vertex.color = edgeColor(colors, transparencies, 0, t);
    buffer.addVertex(vertex);
    vertex.position = right;
    vertex.uv.set(params.u + params.width, v);
    vertex.color = edgeColor(colors, transparencies, 1, t);
    buffer.addVertex(vertex);

    if (t >= time) {
      break;
    }
    // Shorter steps where the curves move faster.
    const float speed = direction.length() + axis.velocity(t).length();
    t = std::min(t + (time / 2.f) / (1.f + speed), time);
  }
  addStrip(buffer, first, true);
}

void buildDoubleSpiral(MeshBuffer& buffer, const PrimitiveParams& params, const KindParameters& parameters) {
  const float rotate = parameters.getFloat("rotate", 0.f);
  if (rotate == 0.f) {
    return;
  }
  // 15-degree steps toward the rotation (either way), the last clamped to it.
  const float step = rotate > 0.f ? 15.f : -15.f;
  const Vector3 half = params.size * 0.5f;
  const int first = buffer.vertexCount();
  for (float beta = 0.f;; beta += step) {
    if ((step > 0.f && beta > rotate) || (step < 0.f && beta < rotate)) {
      beta = rotate;
    }
    const float c = GameLib::Math::cos(beta);
    const float s = GameLib::Math::sin(beta);
    // Both arms descend together from size.z/2 by size.z over the rotation.
    const float z = half.z - beta * params.size.z / rotate;
    const float v = params.v + beta * params.height / rotate;
    MeshVertex vertex;
    vertex.position.set(c * half.x, s * half.y, z);
    vertex.uv.set(params.u + params.width, v);
    buffer.addVertex(vertex);
    vertex.position.set(-s * half.x, c * half.y, z);
    vertex.uv.set(params.u, v);
    buffer.addVertex(vertex);
    if (beta == rotate) {
      break;
    }
  }
  const int firstIndex = buffer.indexCount();
  addStrip(buffer, first, false);
  // Each vertex's normal: the sum of its triangles' normals, normalised.
  for (int i = firstIndex; i + 2 < buffer.indexCount() + 1; i += 3) {
    const int a = buffer.index(i);
    const int b = buffer.index(i + 1);
    const int c = buffer.index(i + 2);
    Vector3 normal;
    Math::triangleNormal(normal, buffer.vertex(a).position, buffer.vertex(b).position, buffer.vertex(c).position);
    buffer.vertex(a).normal += normal;
    buffer.vertex(b).normal += normal;
    buffer.vertex(c).normal += normal;
  }
  for (int i = first; i < buffer.vertexCount(); ++i) {
    buffer.vertex(i).normal.normalize();
  }
}

} // namespace Primitive
