#ifndef GAMELIB_INTERNAL_HALTMESSAGEBOX_H
#define GAMELIB_INTERNAL_HALTMESSAGEBOX_H

// The function through which GameLib::halt shows its "Critical Error!" box:
// by default SDL's message box without a parent window, which waits until
// the player closes it. The kit's tests put in their own to see whether a
// halt would show the box, and with what text (test programs never show
// the real one: tests/support/TestIsolation.cpp switches it off).

namespace GameLib::Internal {

using HaltMessageBox = void (*)(const char* title, const char* text);
// Returns the previous function; null puts SDL's back.
HaltMessageBox setHaltMessageBox(HaltMessageBox show);

} // namespace GameLib::Internal

#endif
