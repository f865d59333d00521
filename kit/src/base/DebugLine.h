#ifndef GAMELIB_BASE_DEBUGLINE_H
#define GAMELIB_BASE_DEBUGLINE_H

// The one place a finished debug line goes out: to standard error when asked
// (in the locale's encoding), and to the installed sink (as written).

#include <string>

namespace GameLib::Internal {

void finishDebugLine(const std::string& line, bool writeToStandardError);

} // namespace GameLib::Internal

#endif
