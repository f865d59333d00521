/*
 * Passes the test's replacement function on to the kit's internal setter.
 */
#include "GameLib/HaltTesting.h"

#include "internal/HaltMessageBox.h"

namespace GameLib::Testing {

HaltMessageBox setHaltMessageBox(HaltMessageBox show) { return Internal::setHaltMessageBox(show); }

} // namespace GameLib::Testing
