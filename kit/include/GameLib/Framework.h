#ifndef GAMELIB_FRAMEWORK_H
#define GAMELIB_FRAMEWORK_H

// The game plugs into the kit through two functions it defines itself:
// Framework::configure (once, before the window opens) and Framework::update
// (once per frame). The kit owns the window, the frame loop and pacing.

#include <string>
#include <vector>

namespace GameLib {

class Framework {
public:
  // Defined by the game (or by a test program).
  static void configure();
  static void update();

  // Setters for configure; later calls are ignored once the window is open.
  static void enableAntiAlias(bool on);
  static void enableVSync(bool on);
  static void setWidth(int width);
  static void setHeight(int height);
  static void setTitle(const char* title);
  static void enableFullScreen(bool on);
  static void forbidFullScreen(bool forbid);
  static void setArchiveNumber(int count);
  static void setArchiveName(int index, const char* name);
  static void setLoadMode(int mode);
  static void setExtraThreadNumber(int count);
  static void setFrameRate(int framesPerSecond);

  // While running.
  static int frameRate();       // frames displayed during the last second (60 until measured)
  static void requestEnd();     // the kit ends after the current frame
  static bool isEndRequested(); // requested by the game or by the window
  static int width();           // back-buffer size
  static int height();
  static unsigned frameNumber(); // displayed frames since start (0 during the first update)
  static bool isHeadless();
};

// How the program was started; filled by the game's command-line table.
struct RunOptions {
  // Paths are relative to the folder the program was started in.
  std::string gameDirectory; // the game folder; the process works inside it
  bool headless = false;     // offscreen video, dummy audio, no pacing
  int frameLimit = -1;       // end after this many frames (-1: no limit)
  std::string inputScript;   // scripted input file (empty: live devices)
  struct Shot {
    int frame; // frame number, 0 = the first frame
    std::string file;
  };
  std::vector<Shot> shots; // screenshots at given frames, into folders that exist (none is made)
  std::string audioDriver; // SDL audio driver to force (empty: default)
  std::string programName; // prefix of error lines (empty: "GameLib")
};

// Runs the program: enters the game folder, calls configure, opens the
// window and devices, runs frames until the end, and shuts down. Returns the
// process exit status: 0 after a clean end, 2 for a game folder, input
// script or display that is not usable (one line on standard error), 1 when
// the window or its OpenGL context can't be made, or when a screenshot of
// the shots list was not written (one line each: the run ended before its
// frame, its folder does not exist, or the file could not be written).
// Error lines are in the locale's encoding; without a display, "no display"
// is the only one (what libraries write while SDL looks for one is held back). The working folder is the
// caller's again when it returns.
int run(const RunOptions& options);

} // namespace GameLib

#endif
