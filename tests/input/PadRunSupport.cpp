/*
 * Drives a headless run of GameLib's frame loop for the pad tests. The framework's update callback
 * takes no arguments, so run parks the caller's function in a file-level variable, which the
 * callback invokes with frame numbers from 0; run empties it afterwards.
 */
#include "input/PadRunSupport.h"

#include "GameLib/Framework.h"

#include <cstdlib>
#include <utility>

namespace {

std::function<void(unsigned)> currentUpdate;
unsigned updateCount = 0;

} // namespace

namespace PadRun {

bool run(int frames, VirtualPad& sampled, std::function<void(unsigned frame)> script,
         std::function<void(unsigned frame)> update) {
  sampled.setEachFrame([script](VirtualPad&) { script(GameLib::Framework::frameNumber()); });
  currentUpdate = std::move(update);
  updateCount = 0;
  GameLib::RunOptions options;
  const char* home = std::getenv("QM_TEST_HOME");
  options.gameDirectory = home && *home ? home : ".";
  options.headless = true;
  options.frameLimit = frames;
  options.programName = "game_input_tests";
  const int status = GameLib::run(options);
  currentUpdate = nullptr;
  // A zero status is not enough: 2 updates when 3 frames were asked for also count as failure.
  return status == 0 && updateCount == static_cast<unsigned>(frames);
}

} // namespace PadRun

void GameLib::Framework::configure() {}

void GameLib::Framework::update() {
  const unsigned frame = updateCount++;
  if (currentUpdate) {
    currentUpdate(frame);
  }
}
