/*
 * Turns a script text into a list of steps sorted by frame, then answers which key and pad codes
 * are held in a given frame. parse fills the list, translating each word through padCodeOfName
 * first and codeOfName second. The per-frame queries go through stepAt, which finds the step in
 * force by binary search, so they depend on the strictly increasing frames that parse enforces.
 * References they return point into the list and last until the next parse.
 */
#include "input/InputScript.h"

#include "GameLib/Input/Joystick.h"
#include "GameLib/Input/Keyboard.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace GameLib::Internal {

using Input::Joystick;
using Input::Keyboard;

namespace {

// An empty string is refused, so "b" or "f" with no number after it does not pass as a number.
bool allDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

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
  // Refusing a leading zero leaves one spelling per key: "f5" is accepted, "f05" is not.
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f' && allDigits(name.substr(1)) && name[1] != '0') {
    int n = std::atoi(name.c_str() + 1);
    if (n >= 1 && n <= 12) {
      // Relies on the F-key codes being consecutive: "f12" gives KEY_F1 + 11.
      return Keyboard::KEY_F1 + n - 1;
    }
  }
  return 0;
}

bool InputScript::padCodeOfName(const std::string& name, int* pad, int* code) {
  // "pad" N ":" then "b" K or a direction.
  if (name.size() < 6 || name.compare(0, 3, "pad") != 0 || name[4] != ':' || name[3] < '1' ||
      name[3] > '0' + padLimit) {
    return false;
  }
  const std::string what = name.substr(5);
  struct Direction {
    const char* name;
    int code;
  };
  static const Direction directions[] = {
      {"up", Joystick::HAT_UP},
      {"down", Joystick::HAT_DOWN},
      {"left", Joystick::HAT_LEFT},
      {"right", Joystick::HAT_RIGHT},
  };
  int found = -1;
  for (const Direction& d : directions) {
    if (what == d.name) {
      found = d.code;
    }
  }
  const std::string number = what.substr(1);
  // At most three digits keeps atoi in range, and "b0" is the only number that may start with a
  // zero: "b07" is refused.
  if (found < 0 && what[0] == 'b' && allDigits(number) && number.size() <= 3 && (number == "0" || number[0] != '0')) {
    const int button = std::atoi(number.c_str());
    if (button < Joystick::BUTTON_COUNT) {
      found = button;
    }
  }
  if (found < 0) {
    return false;
  }
  *pad = name[3] - '1';
  *code = found;
  return true;
}

bool InputScript::parse(const std::string& text, const std::string& sourceName, std::string* error) {
  mSteps.clear();
  mPadCount = 0;
  std::istringstream lines(text);
  std::string line;
  int lineNumber = 0;
  // A failed parse leaves the script empty, not holding the lines read before the fault.
  auto fail = [&](const std::string& what) {
    *error = sourceName + ":" + std::to_string(lineNumber) + ": " + what;
    mSteps.clear();
    mPadCount = 0;
    return false;
  };
  while (std::getline(lines, line)) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    std::istringstream words(line);
    std::string word;
    if (!(words >> word) || word[0] == '#') {
      continue;
    }
    if (!allDigits(word)) {
      return fail("expected a frame number, found '" + word + "'");
    }
    // strtoull sets errno on overflow but never clears it, so an old ERANGE would reject a good
    // number.
    errno = 0;
    unsigned long long frame = std::strtoull(word.c_str(), nullptr, 10);
    if (errno == ERANGE || frame > 0xFFFFFFFFull) {
      return fail("frame number " + word + " is too large");
    }
    if (!mSteps.empty() && frame <= mSteps.back().frame) {
      return fail("frame " + word + " does not come after frame " + std::to_string(mSteps.back().frame));
    }
    Step step{static_cast<unsigned>(frame), {}, {}};
    const auto addOnce = [](std::vector<int>& codes, int code) {
      if (std::find(codes.begin(), codes.end(), code) == codes.end()) {
        codes.push_back(code);
      }
    };
    // A line with a frame number alone skips this loop and stores an empty step, which releases
    // everything held.
    while (words >> word) {
      int pad = 0;
      int padCode = 0;
      if (padCodeOfName(word, &pad, &padCode)) {
        addOnce(step.padCodes[pad], padCode);
        mPadCount = std::max(mPadCount, pad + 1);
        continue;
      }
      int code = codeOfName(word);
      if (code == 0) {
        if (word.compare(0, 3, "pad") == 0) {
          return fail("unknown pad key '" + word + "' (pad1: or pad2:, then b0 to b127, up, down, left or right)");
        }
        return fail("unknown key name '" + word + "'");
      }
      addOnce(step.codes, code);
    }
    mSteps.push_back(std::move(step));
  }
  return true;
}

// With steps at frames 10 and 20, frame 15 finds the step at 20 and goes back one to 10; frame 9
// finds the first step, so the result is null.
const InputScript::Step* InputScript::stepAt(unsigned frame) const {
  // The last step whose frame is at or before this one.
  auto after =
      std::upper_bound(mSteps.begin(), mSteps.end(), frame, [](unsigned f, const Step& s) { return f < s.frame; });
  return after == mSteps.begin() ? nullptr : &*std::prev(after);
}

const std::vector<int>& InputScript::keysAt(unsigned frame) const {
  // Static, so the reference returned when no step applies stays valid after the call.
  static const std::vector<int> none;
  const Step* step = stepAt(frame);
  return step ? step->codes : none;
}

const std::vector<int>& InputScript::padCodesAt(unsigned frame, int pad) const {
  static const std::vector<int> none;
  const Step* step = stepAt(frame);
  return step && pad >= 0 && pad < padLimit ? step->padCodes[pad] : none;
}

} // namespace GameLib::Internal
