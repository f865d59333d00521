#ifndef QM_UTIL_SERVICE_DEBUGNOTES_H
#define QM_UTIL_SERVICE_DEBUGNOTES_H

// The debug-stream lines a run has written once: a name that plays or draws
// nothing (a sound its list lacks, a wallpaper without a model) is said the
// first time, not on every frame. A service, so each run and each test's
// registry starts with nothing said; the framework's configure callback
// makes it first of all.

#include <functional>
#include <set>
#include <string>

class DebugNotes {
public:
  static constexpr const char* serviceName = "DebugNotes";

  // Writes line to the debug stream unless this run has written it before.
  void writeOnce(const std::string& line);

private:
  std::set<std::string, std::less<>> mWritten;
};

// DebugNotes::writeOnce of the running registry's notes; without them (no
// run) the line is written every time.
void writeDebugOnce(const std::string& line);

#endif
