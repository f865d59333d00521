#ifndef QM_RENDER_DRAWSTATE_H
#define QM_RENDER_DRAWSTATE_H

// The state carried by every draw: render flags, transforms and colour
// modulation. States are composed down the draw tree (scene object, model,
// sub-model, batch, animation): combine takes a child state over the parent,
// each field by its own rule. Container files describe states as
// "materials" elements.

#include "render/Transform.h"

#include "GameLib/Math/Matrix33.h"
#include "GameLib/Math/Matrix34.h"
#include "GameLib/Math/Vector3.h"

class NmlElement;

// Colour modulation of a draw. Colours are red, green, blue, 1 = full.
class ColorTransform {
public:
  void setDefaults() { *this = ColorTransform(); }
  // Reads the optional percentage keys "colorBlend", "diffuse", "specular",
  // "sharpness", "ambient", "emission" and "transparency"; returns how many
  // were found.
  int read(const NmlElement& element);
  // this = this then child. colorBlend 1 multiplies the child's colours onto
  // these; colorBlend 0 makes the child's colours replace them.
  void combine(const ColorTransform& child);
  // Sends the material to the device. True ("lit") when the ambient colour
  // is not white (any component off by 0.01 or more) or there is emission.
  bool apply() const;
  // The "lit" that apply returns.
  bool lit() const;

  float colorBlend = 1.f;
  GameLib::Math::Vector3 ambient{1.f, 1.f, 1.f};
  GameLib::Math::Vector3 emission{0.f, 0.f, 0.f};
  GameLib::Math::Vector3 diffuse{1.f, 1.f, 1.f};
  GameLib::Math::Vector3 specular{0.f, 0.f, 0.f};
  float sharpness = 0.f;
  float transparency = 1.f;
};

class DrawState {
public:
  // Blend modes: 0 opaque, 1 alpha blend, 2 additive, 3 multiply, 4 invert,
  // 5 premultiplied alpha, 6 inherit (drawn as 0).
  static constexpr int blendInherit = 6;
  // Cull modes: 0 none, 1 counter-clockwise faces, 2 clockwise faces, 3
  // inherit (drawn as 2).
  static constexpr int cullInherit = 3;
  // Light mask bits.
  static constexpr int lightSpot = 1;
  static constexpr int lightOver = 2;
  static constexpr int lightGround = 4;
  static constexpr int lightBack = 8;
  static constexpr int lightCamera = 16;

  DrawState() = default;
  void setDefaults() { *this = DrawState(); }

  // this = this then child (see the field comments for each rule).
  void combine(const DrawState& child);
  static DrawState combined(const DrawState& parent, const DrawState& child);

  // -1: inherit with depth test and write; 0: opaque with depth test and
  // write; 1..5: that mode with depth test, without depth write. Other
  // values change nothing.
  void setBlendMode(int value);

  // Defaults, then the keys of a "materials" element (its "name" is the
  // container's business).
  void load(const NmlElement& materials);

  // The transform's matrix multiplied into the world matrix (its rotation
  // into the normal matrix), or into the billboard matrix when billboard is
  // set.
  void applyTransform(const Transform& transform);
  void translate(float x, float y, float z);
  // world into the world matrix and normal into the normal matrix (or world
  // into the billboard matrix when billboard is set), then billboard into the
  // billboard matrix.
  void multiplyMatrices(const GameLib::Math::Matrix34& world, const GameLib::Math::Matrix33& normal,
                        const GameLib::Math::Matrix34& billboard);
  // Mirrors the world matrix along the given axes and flips mirror once per
  // axis.
  void applyReverseFlags(bool x, bool y, bool z);
  // Applies this state's own reverse flags to its world matrix and clears
  // them.
  void applyReverse();
  // Folds a billboard state into a plain world matrix that faces the camera
  // (cameraRotation: the camera's billboard matrix). Nothing unless billboard
  // is set.
  void resolveBillboard(const GameLib::Math::Matrix34& cameraRotation);
  // The same with the renderer's camera (identity while there is none).
  void resolveBillboard();

  int blendMode = blendInherit; // child's unless 6
  bool depthTest = true;        // AND
  bool depthWrite = true;       // AND; also routes the draw to the opaque queue
  bool mirror = false;          // XOR; swaps the culled face
  int cull = cullInherit;       // child's unless 3
  int lightMask = 0;            // OR
  bool background = false;      // OR: the background queue
  bool frontEnd = false;        // OR: the front-end queue and the 2D projection
  bool billboard = false;       // OR: later transforms go to billboardMatrix
  bool negative = false;        // XOR: drawn in negative colours
  int indexOffset = 0;          // child's when not 0: first index drawn
  int primitiveCount = -1;      // child's when > 0: triangles drawn; negative = all
  bool reverseX = false;        // a child's flags mirror the parent's world matrix
  bool reverseY = false;
  bool reverseZ = false;
  bool immediate = false;        // OR: drawn at once instead of queued
  GameLib::Math::Matrix34 world; // parent × child
  GameLib::Math::Matrix33 normal;
  GameLib::Math::Matrix34 billboardMatrix;
  ColorTransform color;
};

#endif
