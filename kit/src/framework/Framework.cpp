// Framework's setters and getters over the shared framework state.

#include "GameLib/Framework.h"

#include "framework/FrameworkState.h"
#include "GameLib/GameLib.h"

#include <string>

namespace GameLib::Internal {

// Built on first use and shared by reference; there is no lock, so access belongs on the main
// thread.
FrameworkState& frameworkState() {
  static FrameworkState state;
  return state;
}

// Clears windowOpen too, so the setters take effect again.
void resetFrameworkState() { frameworkState() = FrameworkState(); }

} // namespace GameLib::Internal

namespace GameLib {
namespace {

using Internal::frameworkState;

// The settings configure may still change (none once the window is open).
Internal::FrameworkSettings* configurable() {
  auto& state = frameworkState();
  // Null makes the setters do nothing, without an error, once the window is open.
  return state.windowOpen ? nullptr : &state.settings;
}

} // namespace

void Framework::enableAntiAlias(bool on) {
  if (auto* s = configurable())
    s->antiAlias = on;
}

void Framework::enableVSync(bool on) {
  if (auto* s = configurable())
    s->vSync = on;
}

void Framework::setWidth(int width) {
  // The value is checked before the window state, so a bad width halts even when the setting would
  // be ignored. The other numeric checks below, except the archive index, work the same way.
  if (width <= 0) {
    HALT(("Framework::setWidth : width must be positive, got " + std::to_string(width)).c_str());
  }
  if (auto* s = configurable())
    s->width = width;
}

void Framework::setHeight(int height) {
  if (height <= 0) {
    HALT(("Framework::setHeight : height must be positive, got " + std::to_string(height)).c_str());
  }
  if (auto* s = configurable())
    s->height = height;
}

void Framework::setTitle(const char* title) {
  if (auto* s = configurable())
    s->title = title ? title : "";
}

void Framework::enableFullScreen(bool on) {
  if (auto* s = configurable())
    s->fullScreen = on;
}

void Framework::forbidFullScreen(bool forbid) {
  if (auto* s = configurable())
    s->fullScreenForbidden = forbid;
}

// Sets how many archive names there are and empties all of them, so it must come before
// setArchiveName; calling it again discards the names already given.
void Framework::setArchiveNumber(int count) {
  if (count < 0) {
    HALT(("Framework::setArchiveNumber : negative count " + std::to_string(count)).c_str());
  }
  if (auto* s = configurable())
    s->archiveNames.assign(count, std::string());
}

void Framework::setArchiveName(int index, const char* name) {
  auto* s = configurable();
  // Here the window state comes first, so a late call is ignored whatever its index.
  if (!s)
    return;
  // With an archive number of 2, the indexes 0 and 1 are valid; with the default of none, every
  // index halts.
  if (index < 0 || index >= static_cast<int>(s->archiveNames.size())) {
    HALT(("Framework::setArchiveName : index " + std::to_string(index) + " is outside the archive number " +
          std::to_string(s->archiveNames.size()))
             .c_str());
  }
  s->archiveNames[index] = name ? name : "";
}

void Framework::setLoadMode(int mode) {
  if (auto* s = configurable())
    s->loadMode = mode;
}

void Framework::setExtraThreadNumber(int count) {
  if (count < 0) {
    HALT(("Framework::setExtraThreadNumber : negative count " + std::to_string(count)).c_str());
  }
  if (auto* s = configurable())
    s->extraThreadNumber = count;
}

void Framework::setFrameRate(int framesPerSecond) {
  // FrameClock divides 1000 by this rate: 0 would divide by zero, and 1001 would give an interval
  // of 0 ms. At 1000 the interval is 1 ms.
  if (framesPerSecond <= 0 || framesPerSecond > 1000) {
    HALT(("Framework::setFrameRate : frame rate must be 1 to 1000, got " + std::to_string(framesPerSecond)).c_str());
  }
  if (auto* s = configurable())
    s->frameRate = framesPerSecond;
}

// This is the measured rate, not the one given to setFrameRate; it starts at 60.
int Framework::frameRate() { return frameworkState().measuredFrameRate; }

// Only raises a flag and returns, so the caller's own code carries on after it.
void Framework::requestEnd() { frameworkState().endRequested = true; }

bool Framework::isEndRequested() { return frameworkState().endRequested; }

// The configured width, 640 unless setWidth changed it.
int Framework::width() { return frameworkState().settings.width; }

int Framework::height() { return frameworkState().settings.height; }

unsigned Framework::frameNumber() { return frameworkState().frameNumber; }

bool Framework::isHeadless() { return frameworkState().headless; }

} // namespace GameLib
