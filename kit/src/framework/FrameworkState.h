#ifndef GAMELIB_FRAMEWORK_FRAMEWORKSTATE_H
#define GAMELIB_FRAMEWORK_FRAMEWORKSTATE_H

// What Framework's setters record during configure and what the running
// frame loop exposes through Framework's getters. One instance, main thread.

#include <string>
#include <vector>

namespace GameLib::Internal {

struct FrameworkSettings {
  bool antiAlias = false;
  bool vSync = true;
  int width = 640;
  int height = 480;
  std::string title; // as the game gives it (cp932 bytes)
  bool fullScreen = false;
  bool fullScreenForbidden = false;
  std::vector<std::string> archiveNames;
  int loadMode = 0;
  int extraThreadNumber = 0;
  int frameRate = 60;
};

struct FrameworkState {
  FrameworkSettings settings;
  bool windowOpen = false; // setters are ignored from here on
  bool headless = false;
  bool endRequested = false;
  unsigned frameNumber = 0;
  int measuredFrameRate = 60;
};

FrameworkState& frameworkState();
// Back to the defaults, before a run.
void resetFrameworkState();

} // namespace GameLib::Internal

#endif
