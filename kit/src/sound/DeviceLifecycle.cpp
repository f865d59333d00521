// Placeholder sound lifecycle until the mixer lands: the game runs silent.
#include "internal/Devices.h"

namespace GameLib::Internal {

void soundStartup(const char*) {}
void soundShutdown() {}

} // namespace GameLib::Internal
