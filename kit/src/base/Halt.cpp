#include "GameLib/GameLib.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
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

std::atomic<bool> messageBoxEnabled{false};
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

void setHaltShowsMessageBox(bool enabled) {
  messageBoxEnabled = enabled;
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
    std::fprintf(stderr, "Critical Error! %s\n", text.c_str());
    std::_Exit(3);
  }
  cout << "Critical Error! " << text << endl; // standard error and the debug sink
  std::fflush(stderr);
  if (messageBoxEnabled) {
    // Shown without a parent window so that no thread waits for the main one.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Critical Error!", text.c_str(), nullptr);
  }
  std::_Exit(3);
}

} // namespace GameLib
