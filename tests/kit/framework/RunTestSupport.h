#ifndef QM_TESTS_KIT_FRAMEWORK_RUNTESTSUPPORT_H
#define QM_TESTS_KIT_FRAMEWORK_RUNTESTSUPPORT_H

// This test program defines the game's two callbacks itself; each test
// installs what they do and runs GameLib::run headless.

#include "GameLib/Framework.h"

#include <functional>
#include <string>

namespace FrameworkTest {

struct Callbacks {
  std::function<void()> configure;
  // Called with the number of the update (0 = first).
  std::function<void(int update)> update;
};

struct CallLog {
  int configureCalls = 0;
  int updateCalls = 0;
  int updatesBeforeConfigure = 0;
};

// Installs the callbacks for the next run and clears the log.
void install(Callbacks callbacks);
const CallLog& log();

// A folder of the test's own (QM_TEST_HOME, or the working folder).
std::string testHome();
// Writes text to a file under testHome and returns its path.
std::string writeTestFile(const std::string& name, const std::string& text);

// Headless options on the test's own folder.
GameLib::RunOptions headlessOptions(int frameLimit = -1);

} // namespace FrameworkTest

#endif
