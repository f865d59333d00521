/*
 * Turns text lines of a frame number and key names into steps, and answers which keys are held at
 * a given frame. parse stores the steps in strictly rising frame order, which the binary search in
 * keysAt depends on. Each step is the complete set of held keys until the next one, so a line with
 * only a number releases everything, and the last step holds for good.
 */
#include "input/InputScript.h"

#include "GameLib/Input/Keyboard.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace GameLib::Internal {

using Input::Keyboard;

int InputScript::codeOfName(const std::string& name) {
  if (name.size() == 1) {
    char c = name[0];
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      return c;
    }
    return 0;
  }
  struct Named {
    const char* name;
    int code;
  };
  static const Named named[] = {
      {"space", Keyboard::KEY_SPACE},  {"esc", Keyboard::KEY_ESC},     {"shift", Keyboard::KEY_SHIFT},
      {"ctrl", Keyboard::KEY_CONTROL}, {"up", Keyboard::KEY_UP},       {"down", Keyboard::KEY_DOWN},
      {"left", Keyboard::KEY_LEFT},    {"right", Keyboard::KEY_RIGHT}, {"enter", Keyboard::KEY_RETURN},
  };
  for (const Named& n : named) {
    if (name == n.name) {
      return n.code;
    }
  }
  // "f12" gives KEY_F1 + 11, while "f0", "f05" and "f13" fall through to 0, the code for an
  // unknown name.
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f' &&
      std::all_of(name.begin() + 1, name.end(), [](char c) { return c >= '0' && c <= '9'; }) && name[1] != '0') {
    int n = std::atoi(name.c_str() + 1);
    if (n >= 1 && n <= 12) {
      return Keyboard::KEY_F1 + n - 1;
    }
  }
  return 0;
}

bool InputScript::parse(const std::string& text, const std::string& sourceName, std::string* error) {
  mSteps.clear();
  std::istringstream lines(text);
  std::string line;
  int lineNumber = 0;
  auto fail = [&](const std::string& what) {
    *error = sourceName + ":" + std::to_string(lineNumber) + ": " + what;
    // A failed parse leaves no steps, so keysAt then reports no keys.
    mSteps.clear();
    return false;
  };
  while (std::getline(lines, line)) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    std::istringstream words(line);
    std::string word;
    // A # counts only as the start of the first word; later in a line it fails as an unknown key
    // name.
    if (!(words >> word) || word[0] == '#') {
      continue;
    }
    if (!std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return fail("expected a frame number, found '" + word + "'");
    }
    // strtoull sets errno on overflow but does not clear it on success.
    errno = 0;
    unsigned long long frame = std::strtoull(word.c_str(), nullptr, 10);
    if (errno == ERANGE || frame > 0xFFFFFFFFull) {
      return fail("frame number " + word + " is too large");
    }
    if (!mSteps.empty() && frame <= mSteps.back().frame) {
      return fail("frame " + word + " does not come after frame " + std::to_string(mSteps.back().frame));
    }
    Step step{static_cast<unsigned>(frame), {}};
    while (words >> word) {
      int code = codeOfName(word);
      if (code == 0) {
        return fail("unknown key name '" + word + "'");
      }
      // A key named twice is kept once.
      if (std::find(step.codes.begin(), step.codes.end(), code) == step.codes.end()) {
        step.codes.push_back(code);
      }
    }
    mSteps.push_back(std::move(step));
  }
  return true;
}

const std::vector<int>& InputScript::keysAt(unsigned frame) const {
  static const std::vector<int> none;
  // The last step whose frame is at or before this one.
  auto after =
      std::upper_bound(mSteps.begin(), mSteps.end(), frame, [](unsigned f, const Step& s) { return f < s.frame; });
  // With steps at 10 and 20, frame 9 has no keys, 10 to 19 use the first step and 20 onwards the
  // second.
  if (after == mSteps.begin()) {
    return none;
  }
  return std::prev(after)->codes;
}

} // namespace GameLib::Internal
