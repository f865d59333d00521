#ifndef GAMELIB_BASE_HALTMESSAGEBOX_H
#define GAMELIB_BASE_HALTMESSAGEBOX_H

// For tests of GameLib::halt: the routine shows its "Critical Error!" box
// through this function, by default SDL's message box without a parent
// window (which blocks until the player closes it). A test puts in its own
// to see whether a halt would show the box, and with what text; test
// programs never show the real one (see tests/support/TestIsolation.cpp).

namespace GameLib::Testing {

using HaltMessageBox = void (*)(const char* title, const char* text);
// Returns the previous function; null puts SDL's back.
HaltMessageBox setHaltMessageBox(HaltMessageBox show);

} // namespace GameLib::Testing

#endif
