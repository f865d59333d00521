#ifndef GAMELIB_INTERNAL_HALTMESSAGEBOX_H
#define GAMELIB_INTERNAL_HALTMESSAGEBOX_H

// The function through which GameLib::halt shows its "Critical Error!" box:
// by default SDL's message box without a parent window, which waits until
// the player closes it. The kit's tests put in their own to see whether a
// halt would show the box, and with what text (test programs never show
// the real one: tests/support/TestIsolation.cpp switches it off).

#include <string>
#include <string_view>

namespace GameLib::Internal {

using HaltMessageBox = void (*)(const char* title, const char* text);
// Returns the previous function; null puts SDL's back.
HaltMessageBox setHaltMessageBox(HaltMessageBox show);

// SDL's box does not wrap: one long line runs off the screen. Lines of this
// many columns (a wide character counts two) fit the smallest screen the
// game opens, 640 pixels across.
constexpr int haltBoxColumns = 64;

// The text of the box, in UTF-8 as SDL takes it: the advice (when there is
// one), a blank line, then the message without its "(check: ...)" groups;
// each paragraph wrapped to haltBoxColumns. A message that is nothing but
// such groups is shown whole.
std::string haltBoxText(std::string_view message, std::string_view advice);

} // namespace GameLib::Internal

#endif
