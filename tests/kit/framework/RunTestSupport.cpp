/*
 * Supplies the configure and update functions that the framework calls during a run, passing each
 * call on to the callbacks given to install and counting it in a log. Callbacks and log are shared
 * by the whole program, so a test calls install before each run; otherwise the last test's
 * callbacks and counts carry over.
 */
#include "kit/framework/RunTestSupport.h"

#include <cstdlib>
#include <fstream>

namespace FrameworkTest {
namespace {
Callbacks current;
CallLog callLog;
} // namespace

void install(Callbacks callbacks) {
  current = std::move(callbacks);
  callLog = CallLog();
}

const CallLog& log() { return callLog; }

std::string testHome() {
  const char* home = std::getenv("QM_TEST_HOME");
  return home && *home ? home : ".";
}

std::string writeTestFile(const std::string& name, const std::string& text) {
  std::string path = testHome() + "/" + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

GameLib::RunOptions headlessOptions(int frameLimit) {
  GameLib::RunOptions options;
  options.gameDirectory = testHome();
  options.headless = true;
  options.frameLimit = frameLimit;
  options.programName = "kit_framework_tests";
  return options;
}

} // namespace FrameworkTest

void GameLib::Framework::configure() {
  using namespace FrameworkTest;
  ++callLog.configureCalls;
  if (current.configure) {
    current.configure();
  }
}

void GameLib::Framework::update() {
  using namespace FrameworkTest;
  if (callLog.configureCalls == 0) {
    ++callLog.updatesBeforeConfigure;
  }
  // The callback gets the count before this call: 0 on the first update.
  int number = callLog.updateCalls++;
  if (current.update) {
    current.update(number);
  }
}
