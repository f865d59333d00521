#ifndef GAMELIB_INPUT_INPUTSCRIPT_H
#define GAMELIB_INPUT_INPUTSCRIPT_H

// Scripted input: a text of lines "FRAME KEY...". From frame FRAME on
// (0 = the first displayed frame), exactly the listed keys are down, until
// the next line. Key names: a-z, 0-9, space, esc, shift, ctrl, f1-f12, up,
// down, left, right, enter. Blank lines and lines whose first non-blank
// character is '#' are ignored. Frames must increase from line to line.
//
// Pad keys hold a button or a direction of a scripted pad: "padN:bK" is
// button K (0-127) of pad N (1 or 2), "padN:up", "padN:down", "padN:left"
// and "padN:right" its hat. A script that names pad keys plugs in pads 1 up
// to the highest N it names (the others idle), and the run sees those pads
// as its joysticks 0 and 1, and no other.

#include <string>
#include <vector>

namespace GameLib::Internal {

class InputScript {
public:
  // Parses text; on failure returns false and sets error to one line naming
  // sourceName, the line number and the fault.
  bool parse(const std::string& text, const std::string& sourceName, std::string* error);

  static constexpr int padLimit = 2;

  // The keyboard codes down in that frame (empty before the first line).
  const std::vector<int>& keysAt(unsigned frame) const;
  // The joystick codes (buttons 0-127, hat 128-131) down on pad index
  // (0 = "pad1") in that frame.
  const std::vector<int>& padCodesAt(unsigned frame, int pad) const;
  // The pads the script plugs in: the highest pad number it names, 0 when
  // it names none.
  int padCount() const { return mPadCount; }

  // Keyboard code of a key name, 0 when the name is unknown.
  static int codeOfName(const std::string& name);
  // Pad index and joystick code of a pad key name ("pad2:b3"); false when
  // the name is no pad key.
  static bool padCodeOfName(const std::string& name, int* pad, int* code);

private:
  struct Step {
    unsigned frame;
    std::vector<int> codes;
    std::vector<int> padCodes[padLimit];
  };
  const Step* stepAt(unsigned frame) const;

  std::vector<Step> mSteps;
  int mPadCount = 0;
};

} // namespace GameLib::Internal

#endif
