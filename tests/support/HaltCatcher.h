#ifndef QM_TESTS_SUPPORT_HALTCATCHER_H
#define QM_TESTS_SUPPORT_HALTCATCHER_H

// Turns GameLib::halt into a catchable HaltError for the lifetime of the
// object, so that strict-error paths can be tested in-process.

#include "GameLib/GameLib.h"

#include <stdexcept>
#include <string>

namespace QmTest {

struct HaltError : std::runtime_error {
  explicit HaltError(const std::string& message) : std::runtime_error(message) {}
};

class HaltCatcher {
public:
  HaltCatcher() {
    mPrevious = GameLib::setHaltHook([](const std::string& message) { throw HaltError(message); });
  }
  ~HaltCatcher() { GameLib::setHaltHook(mPrevious); }
  HaltCatcher(const HaltCatcher&) = delete;
  HaltCatcher& operator=(const HaltCatcher&) = delete;

private:
  GameLib::HaltHook mPrevious;
};

// Runs f and returns the halt message it raised ("" when it did not halt).
template <class F>
std::string haltMessageOf(F&& f) {
  HaltCatcher catcher;
  try {
    f();
  } catch (const HaltError& e) {
    return e.what();
  }
  return std::string();
}

} // namespace QmTest

#endif
