#ifndef QM_TESTS_SUPPORT_HIDDENGLWINDOW_H
#define QM_TESTS_SUPPORT_HIDDENGLWINDOW_H

// A hidden SDL window (SDL's offscreen video in tests) with an OpenGL 3.3
// core context and the kit's real graphics device started on it, for the
// screenshot tests: they draw displayed frames and capture the last one.
// close(), or the destructor, stops the device and SDL's video again.

#include "support/Picture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace QmTest {

class HiddenGlWindow {
public:
  HiddenGlWindow() = default;
  HiddenGlWindow(const HiddenGlWindow&) = delete;
  HiddenGlWindow& operator=(const HiddenGlWindow&) = delete;
  ~HiddenGlWindow() { close(); }

  // Removes a recording backend that earlier tests of the program left in
  // place (the device start-up would keep it), starts SDL's video and opens
  // the window, its context and the device. A failure says which step
  // failed; close() releases what was made.
  ::testing::AssertionResult open(const char* title, int width, int height);
  // Stops the device, deletes the context and the window and quits SDL;
  // nothing after the first time.
  void close();

  // Displayed frames: each one clears, runs draw, ends the device's frame and
  // swaps. The last one is written to file (a BMP, replaced), which is read
  // back.
  Picture shoot(const std::filesystem::path& file, int frames, const std::function<void()>& draw);
  Picture shoot(const std::filesystem::path& file, const std::function<void()>& draw) { return shoot(file, 1, draw); }

private:
  bool mSdl = false;
  SDL_Window* mWindow = nullptr;
  SDL_GLContext mContext = nullptr;
  bool mStarted = false;
};

} // namespace QmTest

#endif
