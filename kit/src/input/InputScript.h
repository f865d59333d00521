#ifndef GAMELIB_INPUT_INPUTSCRIPT_H
#define GAMELIB_INPUT_INPUTSCRIPT_H

// Scripted input: a text of lines "FRAME KEY...". From frame FRAME on
// (0 = the first displayed frame), exactly the listed keys are down, until
// the next line. Key names: a-z, 0-9, space, esc, shift, ctrl, f1-f12, up,
// down, left, right, enter. Blank lines and lines whose first non-blank
// character is '#' are ignored. Frames must increase from line to line.

#include <string>
#include <vector>

namespace GameLib::Internal {

class InputScript {
public:
  // Parses text; on failure returns false and sets error to one line naming
  // sourceName, the line number and the fault.
  bool parse(const std::string& text, const std::string& sourceName, std::string* error);

  // The keyboard codes down in that frame (empty before the first line).
  const std::vector<int>& keysAt(unsigned frame) const;

  // Keyboard code of a key name, 0 when the name is unknown.
  static int codeOfName(const std::string& name);

private:
  struct Step {
    unsigned frame;
    std::vector<int> codes;
  };
  std::vector<Step> mSteps;
};

} // namespace GameLib::Internal

#endif
