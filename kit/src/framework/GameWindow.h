#ifndef GAMELIB_FRAMEWORK_GAMEWINDOW_H
#define GAMELIB_FRAMEWORK_GAMEWINDOW_H

// The SDL window with its OpenGL 3.3 core context.

#include <string>

struct SDL_Window;

namespace GameLib::Internal {

struct FrameworkSettings;

class GameWindow {
public:
  GameWindow() = default;
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;
  ~GameWindow() { close(); }

  // Opens the window and makes its context current. On failure returns
  // false with one line of explanation in error.
  bool open(const FrameworkSettings& settings, bool headless, std::string* error);
  void close();

  // Between windowed and desktop full screen (Alt+Enter).
  void toggleFullScreen();
  void swap();

  SDL_Window* window() const { return mWindow; }
  // Whether the context really got multisampling.
  bool antiAliased() const { return mAntiAliased; }

private:
  SDL_Window* mWindow = nullptr;
  void* mContext = nullptr;
  bool mAntiAliased = false;
};

// The window title in UTF-8 from the game's cp932 bytes (bytes that do not
// convert become '?').
std::string titleFromCp932(const std::string& title);

} // namespace GameLib::Internal

#endif
