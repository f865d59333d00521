#include "base/DebugLine.h"
#include "GameLib/Base/TextEncoding.h"
#include "GameLib/GameLib.h"

#include "internal/CaughtException.h"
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

std::string formatHaltMessage(const char* filename, int line, const char* message, const char* advice) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, ":%d : ", line);
  std::string text = std::string(filename ? filename : "") + buffer + (message ? message : "");
  if (advice && *advice) {
    text += std::string(" ") + advice;
  }
  return text;
}

namespace {

// Removes the groups "(check: ...)" (parentheses inside them nested) and the
// blanks before each.
std::string withoutChecks(std::string_view message) {
  std::string out;
  std::size_t i = 0;
  while (i < message.size()) {
    if (message.compare(i, 7, "(check:") != 0) {
      out += message[i++];
      continue;
    }
    int depth = 0;
    for (; i < message.size(); ++i) {
      depth += message[i] == '(' ? 1 : message[i] == ')' ? -1 : 0;
      if (depth == 0) {
        ++i;
        break;
      }
    }
    while (!out.empty() && out.back() == ' ') {
      out.pop_back();
    }
  }
  return out;
}

// Columns a character of this code point takes in the box: two from the
// CJK and other wide scripts on, one below.
int columnsOf(std::string_view utf8, std::size_t i, std::size_t* length) {
  const auto lead = static_cast<unsigned char>(utf8[i]);
  *length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (i + *length > utf8.size()) {
    *length = utf8.size() - i;
  }
  if (lead < 0xE0) {
    return 1;
  }
  const auto second = static_cast<unsigned char>(*length > 1 ? utf8[i + 1] : 0);
  // Three-byte characters below U+1100 are E0 A0..E1 83.
  return lead == 0xE0 || (lead == 0xE1 && second < 0x84) ? 1 : 2;
}

// Greedy wrapping at blanks; a word wider than a line is cut where it
// reaches the edge (text without blanks, a long path).
std::string wrapped(std::string_view utf8, int columns) {
  std::string out;
  int used = 0;
  std::size_t i = 0;
  while (i < utf8.size()) {
    if (utf8[i] == ' ') {
      ++i;
      continue;
    }
    std::size_t end = i;
    int width = 0;
    while (end < utf8.size() && utf8[end] != ' ') {
      std::size_t length = 0;
      width += columnsOf(utf8, end, &length);
      end += length;
    }
    // A word that fits a line moves to the next when this one is full; a
    // wider one starts here.
    if (used > 0 && used + 1 + width > columns && width <= columns) {
      out += '\n';
      used = 0;
    } else if (used > 0 && used + 1 < columns) {
      out += ' ';
      ++used;
    } else if (used > 0) {
      out += '\n';
      used = 0;
    }
    for (std::size_t k = i; k < end;) {
      std::size_t length = 0;
      const int w = columnsOf(utf8, k, &length);
      if (used > 0 && used + w > columns) {
        out += '\n';
        used = 0;
      }
      out.append(utf8.substr(k, length));
      used += w;
      k += length;
    }
    i = end;
  }
  return out;
}

} // namespace

std::string Internal::haltBoxText(std::string_view message, std::string_view advice) {
  std::string problem = withoutChecks(message);
  if (problem.empty()) {
    problem = message;
  }
  std::string text;
  if (!advice.empty()) {
    text = wrapped(readableText(advice, "UTF-8"), haltBoxColumns) + "\n\n";
  }
  return text + wrapped(readableText(problem, "UTF-8"), haltBoxColumns);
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

void halt(const char* filename, int line, const char* message) { halt(filename, line, message, nullptr); }

void halt(const char* filename, int line, const char* message, const char* advice) {
  const std::string text = formatHaltMessage(filename, line, message, advice);
  HaltHook hook;
  {
    std::lock_guard<std::mutex> lock(hookMutex());
    hook = haltHook();
  }
  if (hook) {
    // May throw: tests turn halts into failures this way, and the kit's
    // catch sites let such an exception pass.
    try {
      hook(text);
    } catch (...) {
      Internal::noteHaltHookException();
      throw;
    }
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
    const std::string boxText = Internal::haltBoxText(message ? message : "", advice ? advice : "");
    messageBox.load()("Critical Error!", boxText.c_str());
  }
  std::_Exit(3);
}

} // namespace GameLib
