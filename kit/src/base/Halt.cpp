#include "base/DebugLine.h"
#include "GameLib/Base/TextEncoding.h"
#include "GameLib/GameLib.h"

#include "internal/Display.h"
#include "internal/HaltMessageBox.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace GameLib {
namespace {

std::mutex& hookMutex() {
  static std::mutex m;
  return m;
}

HaltHook& haltHook() {
  static HaltHook hook;
  return hook;
}

// Shown without a parent window: it can appear before the window exists,
// and no thread waits for the main one.
void showWithSdl(const char* title, const char* text) {
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text, nullptr);
}

std::atomic<bool> messageBoxEnabled{true};
std::atomic<Internal::HaltMessageBox> messageBox{showWithSdl};
std::atomic<bool> halting{false};

} // namespace

std::string formatHaltMessage(const char* filename, int line, const char* message) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, ":%d : ", line);
  return std::string(filename ? filename : "") + buffer + (message ? message : "");
}

HaltHook setHaltHook(HaltHook hook) {
  std::lock_guard<std::mutex> lock(hookMutex());
  HaltHook previous = std::move(haltHook());
  haltHook() = std::move(hook);
  return previous;
}

bool setHaltShowsMessageBox(bool enabled) { return messageBoxEnabled.exchange(enabled); }

Internal::HaltMessageBox Internal::setHaltMessageBox(HaltMessageBox show) {
  return messageBox.exchange(show ? show : showWithSdl);
}

// The display test is here, beside the one routine that must answer it
// from any thread before anything has started; the framework asks it too.
bool Internal::isWindowlessVideoDriver(const char* name) {
  return name &&
         (std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0 || std::strcmp(name, "evdev") == 0);
}

namespace {
bool isSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}
} // namespace

bool Internal::displayExists() {
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
    return !isWindowlessVideoDriver(SDL_GetCurrentVideoDriver());
  }
  if (isSet("SDL_VIDEODRIVER") && isWindowlessVideoDriver(std::getenv("SDL_VIDEODRIVER"))) {
    return false;
  }
#if defined(__unix__) && !defined(__APPLE__) && !defined(__ANDROID__)
  return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY");
#else
  return true;
#endif
}

void halt(const char* filename, int line, const char* message) {
  const std::string text = formatHaltMessage(filename, line, message);
  HaltHook hook;
  {
    std::lock_guard<std::mutex> lock(hookMutex());
    hook = haltHook();
  }
  if (hook) {
    hook(text); // may throw: tests turn halts into failures this way
  }
  // A second halt (from another thread, or from inside the box) ends at once.
  if (halting.exchange(true)) {
    std::fprintf(stderr, "Critical Error! %s\n", textForTerminal(text).c_str());
    std::_Exit(3);
  }
  // Standard error always, quiet debug stream or not; the sink as well.
  Internal::finishDebugLine("Critical Error! " + text, true);
  std::fflush(stderr);
  // Never for a halt a hook has seen (a test's), nor where nobody could
  // close the box.
  if (!hook && messageBoxEnabled && Internal::displayExists()) {
    messageBox.load()("Critical Error!", text.c_str());
  }
  std::_Exit(3);
}

} // namespace GameLib
