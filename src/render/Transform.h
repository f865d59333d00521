#ifndef QM_RENDER_TRANSFORM_H
#define QM_RENDER_TRANSFORM_H

// Rotation (degrees about x, y, z), scale and position, as container files
// write them. The matrix is translation × Ry × Rx × Rz × scale: a point is
// scaled first, turned about z, then x, then y, and moved last.

#include "GameLib/Math/Matrix33.h"
#include "GameLib/Math/Matrix34.h"
#include "GameLib/Math/Vector3.h"

class NmlAttribute;
class NmlElement;

class Transform {
public:
  // Reads the optional keys "rotate" (degrees), "scale" (percent) and
  // "position"; returns how many of them were found.
  int read(const NmlElement& element);

  // matrix = translation × Ry × Rx × Rz × scale; *normal (when given) = the
  // rotation Ry × Rx × Rz.
  static void toMatrix(const Transform& transform, GameLib::Math::Matrix33* normal, GameLib::Math::Matrix34& matrix);
  // The rotation Ry(ry) × Rx(rx) × Rz(rz).
  static GameLib::Math::Matrix33 rotation(float rx, float ry, float rz);

  GameLib::Math::Vector3 rotate{0.f, 0.f, 0.f};
  GameLib::Math::Vector3 scale{1.f, 1.f, 1.f};
  GameLib::Math::Vector3 position{0.f, 0.f, 0.f};
};

// A vector key of container files (the transform's keys, the material's
// colours): three values, or one value that serves all three components.
// Any other count halts naming the file, element and key.
void readContainerVector3(const NmlAttribute& attribute, GameLib::Math::Vector3& out);

#endif
