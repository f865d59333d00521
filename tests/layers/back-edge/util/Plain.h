// Not layers: a system header whose folder has a layer's name, the
// standard library, a header beside this one, one of a layer below.
#include <sound/asound.h>
#include <vector>
#include "Helper.h"
