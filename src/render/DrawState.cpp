/*
 * Builds draw states from "materials" elements, merges them down the draw tree and turns
 * camera-facing ones into plain world matrices. load starts from defaults and applies the keys
 * that are present; combine folds a child into its parent, with the colours going through
 * ColorTransform. The billboard flag decides where transforms go: while it is set they collect in
 * billboardMatrix instead of world, until resolveBillboard folds both together with the camera's
 * rotation.
 */
#include "render/DrawState.h"

#include "render/Camera.h"
#include "render/SceneRenderer.h"
#include "util/service/Services.h"

#include "file/nml/NmlElement.h"

#include "GameLib/Graphics/Manager.h"

#include <cmath>

namespace {

using GameLib::Math::Matrix33;
using GameLib::Math::Matrix34;
using GameLib::Math::Vector3;

// Turns stored percentages into factors: 50 comes out as 0.5.
void readPercentVector(const NmlElement& element, const char* key, Vector3& out) {
  readContainerVector3(*element.attribute(key), out);
  out *= 0.01f;
}

// ((1 - c)·white + c·parent) × child, component by component.
Vector3 blendMultiply(float c, const Vector3& parent, const Vector3& child) {
  // With c = 1 this is parent × child, with c = 0 the child alone. With c = 0.5, parent 0.5 and
  // child 0.8 it gives (0.5 + 0.25) × 0.8 = 0.6.
  return Vector3(((1.f - c) + c * parent.x) * child.x, ((1.f - c) + c * parent.y) * child.y,
                 ((1.f - c) + c * parent.z) * child.z);
}

bool isPresent(const NmlElement& element, const char* key) { return element.attributeCount(key) > 0; }

} // namespace

// An absent key leaves its field untouched, so the caller must set the starting values first, as
// load does with setDefaults.
int ColorTransform::read(const NmlElement& element) {
  int found = 0;
  if (isPresent(element, "colorBlend")) {
    colorBlend = element.attribute("colorBlend")->getFloat() / 100.f;
    ++found;
  }
  const struct {
    const char* key;
    Vector3 ColorTransform::*field;
  } vectors[] = {
      {"diffuse", &ColorTransform::diffuse},
      {"specular", &ColorTransform::specular},
      {"ambient", &ColorTransform::ambient},
      {"emission", &ColorTransform::emission},
  };
  for (const auto& v : vectors) {
    if (isPresent(element, v.key)) {
      readPercentVector(element, v.key, this->*v.field);
      ++found;
    }
  }
  // Read as integers before the division: "sharpness 150" is 1.5.
  if (isPresent(element, "sharpness")) {
    sharpness = static_cast<float>(element.attribute("sharpness")->getInt()) / 100.f;
    ++found;
  }
  if (isPresent(element, "transparency")) {
    transparency = static_cast<float>(element.attribute("transparency")->getInt()) / 100.f;
    ++found;
  }
  return found;
}

void ColorTransform::combine(const ColorTransform& child) {
  // The child's colorBlend decides how much of the parent shows through; this object's own
  // colorBlend is neither used nor changed.
  const float c = child.colorBlend;
  diffuse = blendMultiply(c, diffuse, child.diffuse);
  ambient = blendMultiply(c, ambient, child.ambient);
  // Emission and specular add up instead of multiplying: their default is 0, so a default child
  // keeps the parent's values.
  emission = c * emission + child.emission;
  specular = c * specular + child.specular;
  // The scalar form of blendMultiply: parent 0.5 and child 0.5 give 0.25 at c = 1 and 0.5 at c =
  // 0.
  transparency = (c * transparency + (1.f - c)) * child.transparency;
  sharpness = c * sharpness + child.sharpness;
}

bool ColorTransform::apply() const {
  using GameLib::Graphics::Manager;
  Manager::setDiffuseColor(diffuse);
  Manager::setSpecularColor(specular);
  Manager::setSpecularSharpness(sharpness);
  Manager::setAmbientColor(ambient);
  Manager::setEmissionColor(emission);
  Manager::setTransparency(transparency);
  return lit();
}

bool ColorTransform::lit() const {
  // An ambient component of 0.995 still counts as white, while emission is compared exactly, so
  // the smallest amount makes the state lit.
  const bool ambientTinted =
      std::fabs(ambient.x - 1.f) >= 0.01f || std::fabs(ambient.y - 1.f) >= 0.01f || std::fabs(ambient.z - 1.f) >= 0.01f;
  const bool emits = emission.x != 0.f || emission.y != 0.f || emission.z != 0.f;
  return ambientTinted || emits;
}

void DrawState::combine(const DrawState& child) {
  // This state's flag is tested before the child's is merged in below. A child that introduces
  // billboard therefore still moves the world matrix, and only later children go to
  // billboardMatrix. Under a billboard parent the child's normal matrix is not used.
  if (!billboard) {
    world.multiply(child.world);
    normal.multiply(child.normal);
  } else {
    billboardMatrix.multiply(child.world);
  }
  billboardMatrix.multiply(child.billboardMatrix);

  if (child.blendMode != blendInherit) {
    blendMode = child.blendMode;
  }
  depthTest = depthTest && child.depthTest;
  depthWrite = depthWrite && child.depthWrite;
  if (child.cull != cullInherit) {
    cull = child.cull;
  }
  lightMask |= child.lightMask;
  frontEnd = frontEnd || child.frontEnd;
  background = background || child.background;
  billboard = billboard || child.billboard;
  negative = negative != child.negative;
  // An offset of 0 and a count of 0 or less mean "not set", so a child cannot undo a range chosen
  // by its parent.
  if (child.indexOffset != 0) {
    indexOffset = child.indexOffset;
  }
  if (child.primitiveCount > 0) {
    primitiveCount = child.primitiveCount;
  }

  // The child's reverse flags act on this world matrix; this state's own
  // flags stay for applyReverse.
  applyReverseFlags(child.reverseX, child.reverseY, child.reverseZ);
  mirror = mirror != child.mirror;

  color.combine(child.color);
  immediate = immediate || child.immediate;
}

DrawState DrawState::combined(const DrawState& parent, const DrawState& child) {
  DrawState result = parent;
  result.combine(child);
  return result;
}

void DrawState::setBlendMode(int value) {
  // Inherit is passed in as -1 but stored as 6; passing 6 itself matches no branch and changes
  // nothing.
  if (value == -1) {
    blendMode = blendInherit;
    depthTest = true;
    depthWrite = true;
  } else if (value == 0) {
    blendMode = 0;
    depthTest = true;
    depthWrite = true;
  } else if (value >= 1 && value <= 5) {
    blendMode = value;
    depthTest = true;
    depthWrite = false;
  }
}

void DrawState::load(const NmlElement& materials) {
  setDefaults();
  color.read(materials);

  if (isPresent(materials, "blendMode")) {
    // Overwrites both depth flags too, so it must run before the depthTest and depthWrite keys,
    // which then have the last word: blendMode 1 with depthWrite true blends and still writes
    // depth.
    setBlendMode(materials.attribute("blendMode")->getInt());
  }
  if (isPresent(materials, "depthTest")) {
    depthTest = materials.attribute("depthTest")->getBool();
  }
  if (isPresent(materials, "depthWrite")) {
    depthWrite = materials.attribute("depthWrite")->getBool();
  }
  if (isPresent(materials, "cull")) {
    const NmlAttribute* a = materials.attribute("cull");
    // Both true is 3, the same as no "cull".
    cull = (a->getBool(0) ? 1 : 0) + (a->getBool(1) ? 2 : 0);
  }
  // For background, frontEnd, billboard and negative the key's presence is enough; its value is
  // not read.
  if (isPresent(materials, "background")) {
    background = true;
  }
  if (isPresent(materials, "frontEnd")) {
    frontEnd = true;
  }
  if (isPresent(materials, "billboard")) {
    billboard = true;
  }
  if (isPresent(materials, "reverse")) {
    const NmlAttribute* a = materials.attribute("reverse");
    reverseX = a->getBool(0);
    reverseY = a->getBool(1);
    reverseZ = a->getBool(2);
  }
  if (isPresent(materials, "negative")) {
    negative = true;
  }

  lightMask = 0;
  if (materials.childCount("light") > 0) {
    const NmlElement& light = *materials.child("light");
    const struct {
      const char* key;
      int bit;
    } bits[] = {{"spot", lightSpot},
                {"over", lightOver},
                {"ground", lightGround},
                {"back", lightBack},
                {"camera", lightCamera}};
    for (const auto& b : bits) {
      if (isPresent(light, b.key)) {
        lightMask |= b.bit;
      }
    }
  }

  Transform transform;
  transform.read(materials);
  // The billboard key must have been read by now, since it picks the matrix that receives the
  // transform.
  if (billboard) {
    Transform::toMatrix(transform, nullptr, billboardMatrix);
  } else {
    Transform::toMatrix(transform, &normal, world);
  }
}

void DrawState::applyTransform(const Transform& transform) {
  Matrix34 matrix;
  Matrix33 rotation;
  Transform::toMatrix(transform, &rotation, matrix);
  if (billboard) {
    billboardMatrix.multiply(matrix);
  } else {
    world.multiply(matrix);
    normal.multiply(rotation);
  }
}

void DrawState::translate(float x, float y, float z) {
  if (billboard) {
    billboardMatrix.translate(x, y, z);
  } else {
    // Moving does not turn normals, so the normal matrix stays as it is.
    world.translate(x, y, z);
  }
}

void DrawState::multiplyMatrices(const Matrix34& worldMatrix, const Matrix33& normalMatrix,
                                 const Matrix34& billboardPart) {
  if (billboard) {
    billboardMatrix.multiply(worldMatrix);
  } else {
    world.multiply(worldMatrix);
    normal.multiply(normalMatrix);
  }
  // Comes after the world part, as in combine; matrix products depend on their order.
  billboardMatrix.multiply(billboardPart);
}

void DrawState::applyReverseFlags(bool x, bool y, bool z) {
  // Each mirrored axis reverses the triangles' winding, so two cancel out: x with y is a half turn
  // and leaves mirror alone, while x alone or all three axes flip it.
  mirror = mirror != ((x != y) != z);
  if (x) {
    world.scale(-1.f, 1.f, 1.f);
  }
  if (y) {
    world.scale(1.f, -1.f, 1.f);
  }
  if (z) {
    world.scale(1.f, 1.f, -1.f);
  }
}

void DrawState::applyReverse() {
  applyReverseFlags(reverseX, reverseY, reverseZ);
  // Cleared so that neither a second call nor a later combine into a parent mirrors again.
  reverseX = reverseY = reverseZ = false;
}

void DrawState::resolveBillboard(const Matrix34& cameraRotation) {
  if (!billboard) {
    return;
  }
  Matrix34 m;
  if (!frontEnd) {
    // p is where world puts the origin. Rotating between the moves by p and -p turns the object
    // about its own position, so it stays in place. A front-end state skips this and starts from
    // the identity.
    const Vector3 p = world.multiply(Vector3());
    m.setTranslation(p);
    m.multiply(cameraRotation);
    m.translate(-p);
  }
  m.multiply(world);
  // Cancel the rotation accumulated so far: the camera's takes its place.
  Matrix33 inverseNormal;
  inverseNormal.setInverse(normal);
  Matrix33 linear = m.linearPart();
  // If the linear part of world is just the rotation in normal, camera × normal × inverse normal
  // leaves the camera's rotation alone.
  linear.multiply(inverseNormal);
  m.setLinearPart(linear);
  m.multiply(billboardMatrix);
  // The billboard flag stays set, so a second call would turn a state outside the front end by the
  // camera again. Resolve a state once, after its transforms are complete.
  world = m;
  normal.setIdentity();
  billboardMatrix.setIdentity();
}

void DrawState::resolveBillboard() {
  const SceneRenderer* renderer = Services::find<SceneRenderer>();
  resolveBillboard(renderer ? renderer->camera().billboard() : Matrix34());
}
