#ifndef GAMELIB_GAMELIB_H
#define GAMELIB_GAMELIB_H

// The kit's base: the halt routine, checks and the debug output stream.

#include "GameLib/Base/Conversion.h"

#include <functional>
#include <string>

namespace GameLib {

// Stops the program: writes "Critical Error!" with "%s:%d : %s" (file, line,
// message) to standard error (whether or not debug lines go there) and to
// the debug sink, shows the message in a message box when a display exists
// (before the game's window opens too), and ends the process with a
// non-zero status. Standard error gets the text in the locale's encoding
// (textForTerminal, Base/TextEncoding.h); the hook and the sink get it as
// given (cp932). The box is for the player: it leaves out what only the
// program's developers read (the source position and the message's
// "(check: ...)" groups) and wraps its lines to fit the screen. Safe from
// any thread. When a halt hook is installed (tests), the hook runs first and
// no box is shown; a hook that throws turns the halt into a catchable
// failure.
[[noreturn]] void halt(const char* filename, int line, const char* message);

// The same, with the sentence that tells a player what to do about it
// ("Deleting config.ini restores the default settings."). Standard error,
// the debug sink and the hook get "file:line : message advice"; the box
// shows the advice first, then the message.
[[noreturn]] void halt(const char* filename, int line, const char* message, const char* advice);

// The text a halt writes to standard error, "file:line : message", with
// " advice" after it when there is one.
std::string formatHaltMessage(const char* filename, int line, const char* message, const char* advice = nullptr);

// Test hook: called with the formatted message before the process ends.
// Returns the previous hook. An empty function removes the hook.
using HaltHook = std::function<void(const std::string& formattedMessage)>;
HaltHook setHaltHook(HaltHook hook);

// Whether a halt may show its message box: on (the default), whenever a
// display exists; off, never (headless runs, test programs). Returns the
// previous setting.
bool setHaltShowsMessageBox(bool enabled);

// The debug output stream: text is collected per thread and finished as one
// line at each endl. A finished line goes to standard error only while that
// is enabled (off at start, so a player's run stays quiet), in the locale's
// encoding; tests may install a sink that sees every finished line, as
// written, either way.
class DebugStream {
public:
  DebugStream& operator<<(const char* text);
  DebugStream& operator<<(const std::string& text);
  DebugStream& operator<<(char c);
  DebugStream& operator<<(int value);
  DebugStream& operator<<(unsigned value);
  DebugStream& operator<<(long value);
  DebugStream& operator<<(unsigned long value);
  DebugStream& operator<<(long long value);
  DebugStream& operator<<(unsigned long long value);
  DebugStream& operator<<(double value);
  DebugStream& operator<<(DebugStream& (*manipulator)(DebugStream&));
  void endLine();
};
DebugStream& endl(DebugStream& stream);
extern DebugStream cout;

using DebugSink = std::function<void(const std::string& line)>;
// Replaces the sink of finished debug lines (empty: none). Returns the
// previous sink.
DebugSink setDebugSink(DebugSink sink);
// Whether finished debug lines are also written to standard error.
void setDebugToStandardError(bool enabled);
// Whether a finished debug line goes anywhere (standard error or a sink):
// work done only to say something there can be skipped otherwise.
bool isDebugStreamHeard();

} // namespace GameLib

// A failed check halts with the check's own text as the message.
#define HALT(message) ::GameLib::halt(__FILE__, __LINE__, message)
#define STRONG_ASSERT(expression) ((expression) ? (void)0 : ::GameLib::halt(__FILE__, __LINE__, #expression))
#define ASSERT(expression) STRONG_ASSERT(expression)

#endif
