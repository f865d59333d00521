// Replaced by the SDL framework.
#include "GameLib/Framework.h"
namespace GameLib {
int run(const RunOptions&) { return 0; }
}
