#ifndef QM_RENDER_MATERIALVALUES_H
#define QM_RENDER_MATERIALVALUES_H

// Value readers shared by the material and transform keys of container files.

#include "GameLib/Math/Vector3.h"

class NmlAttribute;

namespace MaterialValues {

// Three values, or one value that serves all three components. Any other
// count halts naming the file, element and key.
void readVector3(const NmlAttribute& attribute, GameLib::Math::Vector3& out);

} // namespace MaterialValues

#endif
