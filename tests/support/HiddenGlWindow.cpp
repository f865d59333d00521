/*
 * Brings up SDL video, a window, its GL context and the graphics device in that order, noting each
 * stage in a member. close() tests those members and undoes in reverse just what was reached, so
 * it also serves after a failed open(). shoot() needs a successful open() first, as it drives the
 * started device.
 */
#include "support/HiddenGlWindow.h"

#include "GameLib/Graphics/DeviceLifecycle.h"
#include "GameLib/Graphics/Manager.h"
#include "GameLib/Graphics/Recording.h"

#include <SDL.h>

namespace QmTest {

::testing::AssertionResult HiddenGlWindow::open(const char* title, int width, int height) {
  GameLib::Graphics::Recording::stop();
  // Set before SDL_Init, so close() calls SDL_Quit even when the start fails, which SDL permits.
  mSdl = true;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    return ::testing::AssertionFailure() << "SDL_Init: " << SDL_GetError();
  }
  // SDL reads these attributes while creating the window and context, so they must be set before
  // both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  mWindow = SDL_CreateWindow(title, 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!mWindow) {
    return ::testing::AssertionFailure() << "no window: " << SDL_GetError();
  }
  mContext = SDL_GL_CreateContext(mWindow);
  if (!mContext) {
    return ::testing::AssertionFailure() << "no OpenGL 3.3 core context: " << SDL_GetError();
  }
  GameLib::Internal::GraphicsStartup startup;
  startup.window = mWindow;
  startup.width = width;
  startup.height = height;
  GameLib::Internal::graphicsStartup(startup);
  mStarted = true;
  return ::testing::AssertionSuccess();
}

void HiddenGlWindow::close() {
  if (mStarted) {
    GameLib::Internal::graphicsShutdown();
    mStarted = false;
  }
  if (mContext) {
    SDL_GL_DeleteContext(mContext);
    mContext = nullptr;
  }
  if (mWindow) {
    SDL_DestroyWindow(mWindow);
    mWindow = nullptr;
  }
  if (mSdl) {
    SDL_Quit();
    mSdl = false;
  }
}

Picture HiddenGlWindow::shoot(const std::filesystem::path& file, int frames, const std::function<void()>& draw) {
  const std::string name = file.string();
  // Without this, a capture that wrote nothing would let readPicture() return an earlier run's
  // picture.
  std::filesystem::remove(file);
  for (int i = 0; i < frames; ++i) {
    GameLib::Internal::graphicsBeginFrame();
    draw();
    // With frames = 3 only i = 2 captures, before the frame ends; with 0 nothing is drawn.
    if (i + 1 == frames) {
      GameLib::Graphics::Manager::captureScreen(name.c_str());
    }
    GameLib::Internal::graphicsEndFrame();
    SDL_GL_SwapWindow(mWindow);
  }
  return readPicture(name);
}

} // namespace QmTest
