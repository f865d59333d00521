#ifndef GAMELIB_INTERNAL_CAUGHTEXCEPTION_H
#define GAMELIB_INTERNAL_CAUGHTEXCEPTION_H

// What the kit does with an exception that reaches one of its own catch
// sites: the framework callbacks (game code) and the bodies of its threads
// (pool jobs, the file loader, the silent sound clock). Nothing above them
// would catch it, so it would end in std::terminate with no message.

namespace GameLib::Internal {

// Call inside a catch block. An exception that a halt hook threw (a test
// turning a halt into a failure) goes on: it is rethrown as it is. Any other
// one halts with its text: "uncaught exception in " + where + ": " + what().
[[noreturn]] void haltOnCaughtException(const char* file, int line, const char* where);

// GameLib::halt tells this when its hook throws, inside the hook's catch.
void noteHaltHookException();

} // namespace GameLib::Internal

#endif
