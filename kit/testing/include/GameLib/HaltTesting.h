#ifndef GAMELIB_HALTTESTING_H
#define GAMELIB_HALTTESTING_H

// For tests: see what a halt's message box would show. The function given
// here is called instead of SDL's box, with the title and the text, when a
// halt would show one (a display exists, boxes are allowed, no hook saw the
// halt); it runs in the halting process, so tests use it in death tests.

namespace GameLib::Testing {

using HaltMessageBox = void (*)(const char* title, const char* text);
// Returns the previous function; null puts SDL's back.
HaltMessageBox setHaltMessageBox(HaltMessageBox show);

} // namespace GameLib::Testing

#endif
