/*
 * Checks the number of values before converting an attribute to a vector, so that a wrong count
 * halts with a message describing the attribute.
 */
#include "render/MaterialValues.h"

#include "file/nml/NmlElement.h"

#include "GameLib/GameLib.h"

namespace MaterialValues {

void readVector3(const NmlAttribute& attribute, GameLib::Math::Vector3& out) {
  const int count = attribute.valueCount();
  if (count != 1 && count != 3) {
    const MyString message = attribute.describe() + " needs 1 or 3 values, not " + std::to_string(count);
    GameLib::halt(__FILE__, __LINE__, message.c_str());
  }
  attribute.getVector3(out);
}

} // namespace MaterialValues
