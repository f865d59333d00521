/*
 * Turns the optional keys of a container element into a transform, and a transform into matrices.
 * Reading overwrites just the fields whose key is present, so the others keep their earlier
 * values.
 */
#include "render/Transform.h"

#include "file/nml/NmlElement.h"

#include "GameLib/GameLib.h"

void readContainerVector3(const NmlAttribute& attribute, GameLib::Math::Vector3& out) {
  const int count = attribute.valueCount();
  if (count != 1 && count != 3) {
    const MyString message = attribute.describe() + " needs 1 or 3 values, not " + std::to_string(count);
    GameLib::halt(__FILE__, __LINE__, message.c_str());
  }
  attribute.getVector3(out);
}

int Transform::read(const NmlElement& element) {
  int found = 0;
  if (element.attributeCount("rotate") > 0) {
    readContainerVector3(*element.attribute("rotate"), rotate);
    ++found;
  }
  if (element.attributeCount("scale") > 0) {
    readContainerVector3(*element.attribute("scale"), scale);
    // Percent becomes a factor inside this branch, so a scale without a key is not shrunk: a
    // single 150 gives 1.5 on each axis.
    scale *= 0.01f;
    ++found;
  }
  if (element.attributeCount("position") > 0) {
    readContainerVector3(*element.attribute("position"), position);
    ++found;
  }
  return found;
}

GameLib::Math::Matrix33 Transform::rotation(float rx, float ry, float rz) {
  GameLib::Math::Matrix33 r;
  r.rotateY(ry);
  r.rotateX(rx);
  r.rotateZ(rz);
  return r;
}

void Transform::toMatrix(const Transform& transform, GameLib::Math::Matrix33* normal, GameLib::Math::Matrix34& matrix) {
  // Each later call multiplies on the right, so the last one acts on a point first: with no turn,
  // scale 2 and position 5 take x = 1 to 7, not 12.
  matrix.setTranslation(transform.position);
  matrix.rotateY(transform.rotate.y);
  matrix.rotateX(transform.rotate.x);
  matrix.rotateZ(transform.rotate.z);
  matrix.scaleVector(transform.scale);
  // Must turn in the same order as the matrix above, or normals would no longer follow the
  // surface.
  if (normal) {
    *normal = rotation(transform.rotate.x, transform.rotate.y, transform.rotate.z);
  }
}
