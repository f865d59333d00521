#include "internal/CaughtException.h"

#include "GameLib/GameLib.h"

#include <exception>
#include <string>

namespace GameLib::Internal {
namespace {

// The exception this thread's halt hook threw last. Compared by identity:
// the hook may throw any type, std::exception ones included.
thread_local std::exception_ptr haltHookException;

} // namespace

void noteHaltHookException() { haltHookException = std::current_exception(); }

void haltOnCaughtException(const char* file, int line, const char* where) {
  const std::exception_ptr caught = std::current_exception();
  if (caught && caught == haltHookException) {
    haltHookException = nullptr;
    std::rethrow_exception(caught);
  }
  std::string message;
  try {
    message = std::string("uncaught exception in ") + where + ": ";
    if (!caught) {
      message += "none is being handled";
    } else {
      try {
        std::rethrow_exception(caught);
      } catch (const std::exception& e) {
        message += e.what();
      } catch (...) {
        message += "not a std::exception";
      }
    }
  } catch (...) {
    message.clear(); // no memory left for the text
  }
  halt(file, line, message.empty() ? "uncaught exception" : message.c_str());
}

} // namespace GameLib::Internal
