/*
 * Gathers streamed debug text in a per-thread buffer and sends it out one whole line at a time.
 * The << operators append to the buffer; endl calls endLine, which empties it and passes the line
 * to finishDebugLine. There one mutex covers both outputs, so lines finished by different threads
 * do not interleave.
 */
#include "base/DebugLine.h"
#include "GameLib/Base/TextEncoding.h"
#include "GameLib/GameLib.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace GameLib {
namespace {

// Belongs to the thread, not to the stream object: text left without endl stays here and begins
// the thread's next line.
thread_local std::string pendingLine;

std::mutex& sinkMutex() {
  static std::mutex m;
  return m;
}

DebugSink& debugSink() {
  static DebugSink sink;
  return sink;
}

// Atomic copies of the settings, so isDebugStreamHeard can answer without taking the sink mutex.
std::atomic<bool> toStandardError{false};
std::atomic<bool> sinkInstalled{false};

} // namespace

DebugStream cout;

DebugStream& DebugStream::operator<<(const char* text) {
  pendingLine += text ? text : "(null)";
  return *this;
}
DebugStream& DebugStream::operator<<(const std::string& text) {
  pendingLine += text;
  return *this;
}
DebugStream& DebugStream::operator<<(char c) {
  pendingLine += c;
  return *this;
}
DebugStream& DebugStream::operator<<(int value) { return *this << static_cast<long long>(value); }
DebugStream& DebugStream::operator<<(unsigned value) { return *this << static_cast<unsigned long long>(value); }
DebugStream& DebugStream::operator<<(long value) { return *this << static_cast<long long>(value); }
DebugStream& DebugStream::operator<<(unsigned long value) { return *this << static_cast<unsigned long long>(value); }
DebugStream& DebugStream::operator<<(long long value) {
  pendingLine += std::to_string(value);
  return *this;
}
DebugStream& DebugStream::operator<<(unsigned long long value) {
  pendingLine += std::to_string(value);
  return *this;
}
DebugStream& DebugStream::operator<<(double value) {
  char buffer[64];
  // Six significant digits at most: 0.1234567 gives 0.123457, and 1000000.0 gives 1e+06.
  std::snprintf(buffer, sizeof buffer, "%g", value);
  pendingLine += buffer;
  return *this;
}
DebugStream& DebugStream::operator<<(DebugStream& (*manipulator)(DebugStream&)) { return manipulator(*this); }

void DebugStream::endLine() {
  std::string line;
  // Emptied before the line goes out, so the next line starts clean even if the sink throws.
  line.swap(pendingLine);
  Internal::finishDebugLine(line, toStandardError.load());
}

void Internal::finishDebugLine(const std::string& line, bool writeToStandardError) {
  std::lock_guard<std::mutex> lock(sinkMutex());
  if (writeToStandardError) {
    std::fprintf(stderr, "%s\n", textForTerminal(line).c_str());
  }
  if (debugSink()) {
    // The sink runs with the mutex held, so it must neither end a debug line nor call
    // setDebugSink.
    debugSink()(line);
  }
}

void setDebugToStandardError(bool enabled) { toStandardError = enabled; }

bool isDebugStreamHeard() { return toStandardError.load() || sinkInstalled.load(); }

DebugStream& endl(DebugStream& stream) {
  stream.endLine();
  return stream;
}

DebugSink setDebugSink(DebugSink sink) {
  std::lock_guard<std::mutex> lock(sinkMutex());
  DebugSink previous = std::move(debugSink());
  debugSink() = std::move(sink);
  // Updated under the lock, so the flag follows the sink; installing an empty one clears it.
  sinkInstalled = static_cast<bool>(debugSink());
  return previous;
}

} // namespace GameLib
