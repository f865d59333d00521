// GameLib::run: the process around the game. Enters the game folder, starts
// SDL and the kit's managers, runs the frame loop and shuts down in reverse.

#include "GameLib/Framework.h"

#include "framework/FrameClock.h"
#include "framework/FrameworkState.h"
#include "framework/GameWindow.h"
#include "graphics/ScreenCapture.h"
#include "input/InputDevices.h"
#include "input/InputScript.h"
#include "internal/CaughtException.h"
#include "internal/Devices.h"
#include "internal/Display.h"
#include "internal/FileIOManager.h"
#include "internal/ThreadPool.h"
#include "GameLib/Base/TextEncoding.h"
#include "GameLib/GameLib.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>

namespace GameLib {
namespace {

namespace fs = std::filesystem;
using Internal::frameworkState;

constexpr int STATUS_FAILED = 1;
constexpr int STATUS_BAD_START = 2; // bad option, file or environment

void printError(const RunOptions& options, const std::string& message) {
  const std::string& program = options.programName.empty() ? "GameLib" : options.programName;
  std::fprintf(stderr, "%s\n", textForTerminal(program + ": " + message).c_str());
}

// Holds back what libraries write to standard error while SDL looks for a
// display: without one, libwayland's "XDG_RUNTIME_DIR is invalid" would come
// before the one line that says what is wrong. Given back when the run goes
// on, dropped when it stops there.
class HeldStandardError {
public:
  HeldStandardError() {
    std::fflush(stderr);
    mFile = std::tmpfile();
    mSaved = mFile ? dup(STDERR_FILENO) : -1;
    if (mSaved >= 0 && dup2(fileno(mFile), STDERR_FILENO) < 0) {
      close(mSaved);
      mSaved = -1;
    }
  }
  ~HeldStandardError() { release(true); }
  HeldStandardError(const HeldStandardError&) = delete;
  HeldStandardError& operator=(const HeldStandardError&) = delete;

  // Standard error is the terminal's again; what was held is written to it
  // when giveBack is set.
  void release(bool giveBack) {
    if (mSaved >= 0) {
      std::fflush(stderr);
      dup2(mSaved, STDERR_FILENO);
      close(mSaved);
      mSaved = -1;
      if (giveBack && std::fseek(mFile, 0, SEEK_SET) == 0) {
        char buffer[4096];
        std::size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, mFile)) > 0) {
          std::fwrite(buffer, 1, got, stderr);
        }
        std::fflush(stderr);
      }
    }
    if (mFile) {
      std::fclose(mFile);
      mFile = nullptr;
    }
  }

private:
  std::FILE* mFile = nullptr;
  int mSaved = -1;
};

// Paths given on the command line are relative to where the program was
// started, not to the game folder it then works in.
std::string absoluteFrom(const fs::path& base, const std::string& path) {
  if (path.empty()) {
    return path;
  }
  fs::path p(path);
  return (p.is_absolute() ? p : base / p).lexically_normal().string();
}

bool readScript(const std::string& path, Internal::InputScript* script, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  std::error_code ec;
  if (!in || fs::is_directory(path, ec)) {
    *error = "can't read the input script " + path;
    return false;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    *error = "can't read the input script " + path;
    return false;
  }
  return script->parse(text, path, error);
}

// Returns to the folder the program was started in when run returns, so
// that a caller (a test) that runs several times stays where it was.
class WorkingFolder {
public:
  explicit WorkingFolder(fs::path original) : mOriginal(std::move(original)) {}
  ~WorkingFolder() {
    std::error_code ec;
    fs::current_path(mOriginal, ec);
  }

private:
  fs::path mOriginal;
};

// A headless run never shows the halt's message box (from its start: the
// game's configure may halt before the window opens); the setting is the
// caller's again when run returns.
class HaltBoxForRun {
public:
  explicit HaltBoxForRun(bool headless) : mPrevious(setHaltShowsMessageBox(false)) {
    setHaltShowsMessageBox(mPrevious && !headless);
  }
  ~HaltBoxForRun() { setHaltShowsMessageBox(mPrevious); }
  HaltBoxForRun(const HaltBoxForRun&) = delete;
  HaltBoxForRun& operator=(const HaltBoxForRun&) = delete;

private:
  bool mPrevious;
};

void pollEvents(Internal::GameWindow& window) {
  auto& state = frameworkState();
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
    case SDL_QUIT:
      state.endRequested = true;
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        state.endRequested = true;
      }
      break;
    case SDL_KEYDOWN:
      if ((event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER) &&
          (event.key.keysym.mod & KMOD_ALT) && !event.key.repeat && !state.headless &&
          !state.settings.fullScreenForbidden) {
        window.toggleFullScreen();
      }
      break;
    default:
      break;
    }
  }
}

// A screenshot of the shots list goes into a folder that exists: a mistyped
// path is reported, never created. Empty when the folder is there, else why
// the shot is not taken.
std::string missingFolderFor(const std::string& file) {
  const fs::path folder = fs::path(file).parent_path();
  std::error_code ec;
  if (folder.empty() || fs::is_directory(folder, ec)) {
    return {};
  }
  return fs::exists(folder, ec) ? folder.string() + " is not a folder" : "there is no folder " + folder.string();
}

void runFrames(const RunOptions& options, const std::vector<RunOptions::Shot>& shots,
               std::vector<std::string>& refusedShots, Internal::GameWindow& window) {
  auto& state = frameworkState();
  Internal::FrameClock clock(state.settings.frameRate, !state.headless);
  while (true) {
    clock.startFrame();
    state.measuredFrameRate = clock.frameRate();
    pollEvents(window);
    // The last frame of a limited run ends like any other end request, so
    // that the game sees it and tears down in its last update.
    if (options.frameLimit > 0 && state.frameNumber + 1 >= static_cast<unsigned>(options.frameLimit)) {
      state.endRequested = true;
    }
    Internal::inputSample(state.frameNumber);
    Internal::graphicsBeginFrame();
    try {
      Framework::update();
    } catch (...) {
      Internal::haltOnCaughtException(__FILE__, __LINE__, "Framework::update");
    }
    for (std::size_t i = 0; i < shots.size(); ++i) {
      const RunOptions::Shot& shot = shots[i];
      if (shot.frame >= 0 && static_cast<unsigned>(shot.frame) == state.frameNumber) {
        refusedShots[i] = missingFolderFor(shot.file);
        if (refusedShots[i].empty()) {
          Internal::graphicsCaptureScreen(shot.file.c_str());
        }
      }
    }
    Internal::graphicsEndFrame();
    window.swap();
    ++state.frameNumber;
    if (state.endRequested) {
      break;
    }
  }
}

// A screenshot asked for on the command line that is missing fails the run:
// one line for each, false when any is.
bool reportMissingShots(const RunOptions& options, const std::vector<RunOptions::Shot>& shots,
                        const std::vector<std::string>& refusedShots) {
  const unsigned framesRun = frameworkState().frameNumber;
  bool allWritten = true;
  for (std::size_t i = 0; i < shots.size(); ++i) {
    const RunOptions::Shot& shot = shots[i];
    if (!refusedShots[i].empty()) {
      printError(options, "the screenshot of frame " + std::to_string(shot.frame) + " could not be written to " +
                              shot.file + " (" + refusedShots[i] + ")");
      allWritten = false;
    } else if (shot.frame < 0 || static_cast<unsigned>(shot.frame) >= framesRun) {
      printError(options, "no screenshot of frame " + std::to_string(shot.frame) + " (" + shot.file +
                              "): the run ended after " + std::to_string(framesRun) + " frames");
      allWritten = false;
    } else if (const std::string reason = Graphics::screenshotFailure(shot.file); !reason.empty()) {
      printError(options, "the screenshot of frame " + std::to_string(shot.frame) + " could not be written to " +
                              shot.file + " (" + reason + ")");
      allWritten = false;
    }
  }
  return allWritten;
}

} // namespace

int run(const RunOptions& options) {
  Internal::resetFrameworkState();
  auto& state = frameworkState();
  state.headless = options.headless;
  HaltBoxForRun haltBox(options.headless);

  std::error_code ec;
  const fs::path startFolder = fs::current_path(ec);
  const std::string gameDirectory = options.gameDirectory.empty() ? "." : options.gameDirectory;
  if (!fs::is_directory(gameDirectory, ec)) {
    printError(options, "the game folder " + gameDirectory + " is not a folder");
    return STATUS_BAD_START;
  }

  Internal::InputScript script;
  const bool scripted = !options.inputScript.empty();
  if (scripted) {
    std::string error;
    if (!readScript(absoluteFrom(startFolder, options.inputScript), &script, &error)) {
      printError(options, error);
      return STATUS_BAD_START;
    }
  }
  std::vector<RunOptions::Shot> shots = options.shots;
  for (RunOptions::Shot& shot : shots) {
    shot.file = absoluteFrom(startFolder, shot.file);
  }

  WorkingFolder returnHere(startFolder);
  fs::current_path(gameDirectory, ec);
  if (ec) {
    printError(options, "can't enter the game folder " + gameDirectory + ": " + ec.message());
    return STATUS_BAD_START;
  }

  if (options.headless) {
    // Real OpenGL through Mesa's software renderer, drawn nowhere; no sound
    // device. The same picture on every machine.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    // SDL drops pad input while no window of the program has the focus,
    // and a window drawn nowhere never gets it.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  }
  const Uint32 subsystems =
      SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER | SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER;
  std::optional<HeldStandardError> held;
  if (!options.headless) {
    held.emplace();
  }
  if (SDL_Init(subsystems) != 0) {
    if (held) {
      held->release(false);
    }
    printError(options, options.headless ? std::string("can't start SDL's offscreen video: ") + SDL_GetError()
                                         : std::string("no display (") + SDL_GetError() +
                                               "); run with --headless to play without one");
    return STATUS_BAD_START;
  }
  // SDL falls back to a driver that draws nowhere when it finds no display;
  // a player would only see nothing happen.
  if (!options.headless && Internal::isWindowlessVideoDriver(SDL_GetCurrentVideoDriver())) {
    held->release(false);
    printError(options, std::string("no display (SDL found only the ") + SDL_GetCurrentVideoDriver() +
                            " video driver); run with --headless to play without one");
    SDL_Quit();
    return STATUS_BAD_START;
  }
  held.reset();

  try {
    Framework::configure();
  } catch (...) {
    Internal::haltOnCaughtException(__FILE__, __LINE__, "Framework::configure");
  }

  Internal::startThreadPool(state.settings.extraThreadNumber);
  Internal::startFileIO(state.settings.archiveNames, state.settings.loadMode);

  Internal::GameWindow window;
  std::string error;
  if (!window.open(state.settings, options.headless, &error)) {
    printError(options, error);
    Internal::stopFileIO();
    Internal::stopThreadPool();
    SDL_Quit();
    return STATUS_FAILED;
  }
  state.windowOpen = true;

  Internal::GraphicsStartup graphics;
  graphics.window = window.window();
  graphics.width = state.settings.width;
  graphics.height = state.settings.height;
  graphics.antiAlias = window.antiAliased();
  graphics.finishEachFrame = options.headless;
  Internal::graphicsStartup(graphics);
  const std::string audioDriver = !options.audioDriver.empty() ? options.audioDriver
                                  : options.headless           ? std::string("dummy")
                                                               : std::string();
  Internal::soundStartup(audioDriver.empty() ? nullptr : audioDriver.c_str());
  const bool inputStarted = Internal::inputStartup(scripted ? &script : nullptr, &error);
  bool shotsWritten = false;
  if (inputStarted) {
    std::vector<std::string> refusedShots(shots.size());
    runFrames(options, shots, refusedShots, window);
    shotsWritten = reportMissingShots(options, shots, refusedShots);
  } else {
    printError(options, error);
  }

  Internal::inputShutdown();
  Internal::graphicsShutdown();
  Internal::soundShutdown();
  window.close();
  state.windowOpen = false;
  Internal::stopFileIO();
  Internal::stopThreadPool();
  SDL_Quit();
  return shotsWritten ? 0 : STATUS_FAILED;
}

} // namespace GameLib
