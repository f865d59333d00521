#ifndef QM_TESTS_FRONTEND_INTERMISSION_SUBSCREENTESTSUPPORT_H
#define QM_TESTS_FRONTEND_INTERMISSION_SUBSCREENTESTSUPPORT_H

// The intermission's sub-screens on the screen fixture, with the list lines
// and character slots their tests look at.

#include "frontend/ScreenTestSupport.h"

#include <string>

namespace ScreenTest {

class SubScreenTest : public ScreenFixture {
protected:
  // A name padded to column 24, then a count.
  static std::string counted(const char* name, int count) {
    std::string line = name;
    line.resize(24, ' ');
    return line + std::to_string(count);
  }
  PlayerSlot& slotOf(int kind) { return *campaign().slots().findByKind(kind); }
};

} // namespace ScreenTest

#endif
