#ifndef QM_FUZZ_FUZZSUPPORT_H
#define QM_FUZZ_FUZZSUPPORT_H

// Halts are a reader's defined answer to bad bytes: the targets turn them
// into an exception and go on. Anything else (a crash, a sanitizer report,
// a hang) is a finding.

#include "GameLib/GameLib.h"

#include <stdexcept>
#include <string>

struct FuzzHalt : std::runtime_error {
  using std::runtime_error::runtime_error;
};

inline void installFuzzHaltHook() {
  static bool installed = false;
  if (!installed) {
    GameLib::setHaltHook([](const std::string& message) { throw FuzzHalt(message); });
    installed = true;
  }
}

#endif
