/*
 * Opens, presents and tears down the SDL window with its OpenGL context, and converts the game's
 * title to the UTF-8 that SDL expects. open begins with close, so it can be called again on an
 * object that already holds a window, and it tries a multisampled context before a plain one.
 * While closed, both pointers are null, and toggleFullScreen, swap and close then do nothing.
 * SDL's video must be running before open and must not be shut down before close.
 */
#include "framework/GameWindow.h"

#include "framework/FrameworkState.h"
#include "GameLib/GameLib.h"

#include <SDL.h>
#include <cerrno>
#include <iconv.h>

namespace GameLib::Internal {

std::string titleFromCp932(const std::string& title) {
  std::string out;
  iconv_t cd = iconv_open("UTF-8", "CP932");
  // With no converter, ASCII still passes and each byte from 0x80 up becomes its own '?', so a
  // two-byte character shows as two.
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    for (unsigned char c : title) {
      out += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return out;
  }
  std::string in = title;
  char* inPtr = in.data();
  size_t inLeft = in.size();
  while (inLeft > 0) {
    char buffer[256];
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    out.append(buffer, outPtr - buffer);
    // E2BIG only means that the 256 bytes are full: iconv has moved inPtr and inLeft on, and the
    // next pass converts the rest.
    if (result == static_cast<size_t>(-1) && errno != E2BIG) {
      // An invalid or cut-off character: show '?' and go on after it.
      out += '?';
      ++inPtr;
      --inLeft;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return out;
}

namespace {

void requestContext(bool multisample) {
  // SDL keeps attributes between attempts and reads them when it creates the window, so they are
  // set anew before each one.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, multisample ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, multisample ? 4 : 0);
}

} // namespace

bool GameWindow::open(const FrameworkSettings& settings, bool headless, std::string* error) {
  close();
  Uint32 flags = SDL_WINDOW_OPENGL;
  if (settings.fullScreen && !settings.fullScreenForbidden && !headless) {
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  }
  std::string title = titleFromCp932(settings.title);
  // Multisampling is not offered everywhere: without it the game still runs.
  for (bool multisample : {settings.antiAlias, false}) {
    // With antiAlias set this tries 4 samples, then none. With it unset the first pass is already
    // the plain one, and its failure returns.
    requestContext(multisample);
    mWindow = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
                               settings.height, flags);
    if (mWindow) {
      mContext = SDL_GL_CreateContext(mWindow);
      if (mContext) {
        mAntiAliased = multisample;
        break;
      }
      // The window goes too: its pixel format was chosen with the multisample attributes.
      SDL_DestroyWindow(mWindow);
      mWindow = nullptr;
    }
    if (!multisample) {
      *error = std::string("can't open a window with an OpenGL 3.3 core context: ") + SDL_GetError();
      return false;
    }
    cout << "Framework : no 4x multisampling (" << SDL_GetError() << "), anti-aliasing off" << endl;
  }
  // Applies to the context just made current. A headless run never waits for a display.
  int interval = settings.vSync && !headless ? 1 : 0;
  if (SDL_GL_SetSwapInterval(interval) != 0 && interval != 0) {
    cout << "Framework : vertical sync not available (" << SDL_GetError() << ")" << endl;
  }
  return true;
}

void GameWindow::close() {
  if (mContext) {
    // The context goes before the window it was made for.
    SDL_GL_DeleteContext(mContext);
    mContext = nullptr;
  }
  if (mWindow) {
    SDL_DestroyWindow(mWindow);
    mWindow = nullptr;
  }
  mAntiAliased = false;
}

void GameWindow::toggleFullScreen() {
  if (!mWindow) {
    return;
  }
  bool full = (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (SDL_SetWindowFullscreen(mWindow, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    cout << "Framework : can't switch full screen (" << SDL_GetError() << ")" << endl;
  }
}

void GameWindow::swap() {
  if (mWindow) {
    SDL_GL_SwapWindow(mWindow);
  }
}

} // namespace GameLib::Internal
