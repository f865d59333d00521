#include "../util/Plain.h"
#include <util/Angle.h>
