#ifndef QM_TESTS_KIT_GRAPHICS_GRAPHICSTESTSUPPORT_H
#define QM_TESTS_KIT_GRAPHICS_GRAPHICSTESTSUPPORT_H

// Shared by the graphics tests: TGA files made in the test's folder, waiting
// for a texture, and a headless OpenGL window driving the kit's device.

#include "../../../kit/src/internal/Devices.h"
#include "GameLib/Graphics/Manager.h"
#include "GameLib/Graphics/Texture.h"
#include "GameLib/Threading/Thread.h"

#include <SDL.h>
#include <dlfcn.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <link.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace GraphicsTest {

using Pixel = std::array<std::uint8_t, 4>; // red, green, blue, alpha

// A TGA of true colour (type 2, or 10 with run-length packets) from pixels
// given top row first.
inline std::vector<std::uint8_t> makeTga(int width, int height, int bits, bool runLength, bool topRowFirst,
                                         const std::vector<Pixel>& pixels) {
  std::vector<std::uint8_t> out(18, 0);
  out[2] = runLength ? 10 : 2;
  out[12] = static_cast<std::uint8_t>(width & 255);
  out[13] = static_cast<std::uint8_t>(width >> 8);
  out[14] = static_cast<std::uint8_t>(height & 255);
  out[15] = static_cast<std::uint8_t>(height >> 8);
  out[16] = static_cast<std::uint8_t>(bits);
  out[17] = static_cast<std::uint8_t>((bits == 32 ? 8 : 0) | (topRowFirst ? 0x20 : 0));
  std::vector<Pixel> ordered;
  for (int row = 0; row < height; ++row) {
    const int source = topRowFirst ? row : height - 1 - row;
    for (int x = 0; x < width; ++x) {
      ordered.push_back(pixels[static_cast<std::size_t>(source * width + x)]);
    }
  }
  auto put = [&](const Pixel& p) {
    out.push_back(p[2]);
    out.push_back(p[1]);
    out.push_back(p[0]);
    if (bits == 32) {
      out.push_back(p[3]);
    }
  };
  if (!runLength) {
    for (const Pixel& p : ordered) {
      put(p);
    }
    return out;
  }
  // Runs of equal pixels as run packets, the rest as literal packets.
  std::size_t i = 0;
  while (i < ordered.size()) {
    std::size_t run = 1;
    while (i + run < ordered.size() && run < 128 && ordered[i + run] == ordered[i]) {
      ++run;
    }
    if (run > 1) {
      out.push_back(static_cast<std::uint8_t>(0x80 | (run - 1)));
      put(ordered[i]);
      i += run;
      continue;
    }
    std::size_t literal = 1;
    while (i + literal < ordered.size() && literal < 128 &&
           !(i + literal + 1 < ordered.size() && ordered[i + literal] == ordered[i + literal + 1])) {
      ++literal;
    }
    out.push_back(static_cast<std::uint8_t>(literal - 1));
    for (std::size_t k = 0; k < literal; ++k) {
      put(ordered[i + k]);
    }
    i += literal;
  }
  return out;
}

inline void writeFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  std::FILE* file = std::fopen(name.c_str(), "wb");
  ASSERT_NE(file, nullptr) << name;
  if (!bytes.empty()) {
    std::fwrite(bytes.data(), 1, bytes.size(), file);
  }
  std::fclose(file);
}

// Polls until the texture is ready or failed (bounded: 10 s).
inline void waitForTexture(GameLib::Graphics::Texture& texture) {
  for (int i = 0; i < 10000 && !texture.isReady() && !texture.isError(); ++i) {
    GameLib::Threading::sleep(1);
  }
}

// Mesa's driver makes a one-time allocation that it never frees; once SDL
// unloads the driver, LeakSanitizer reports it as lost. Keeping the driver
// mapped leaves the allocation reachable.
inline void keepOpenGlDriverLoaded() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void*) {
        const char* name = info->dlpi_name;
        if (name && (std::strstr(name, "_dri.so") || std::strstr(name, "libgallium"))) {
          dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        }
        return 0;
      },
      nullptr);
}

// A hidden 3.3 core window on SDL's offscreen driver with the kit's device
// started on it; coordinates of readPixel count from the top-left.
class OpenGlWindow : public ::testing::Test {
protected:
  static constexpr int WIDTH = 64;
  static constexpr int HEIGHT = 64;

  virtual int width() const { return WIDTH; }
  virtual int height() const { return HEIGHT; }

  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    mWindow = SDL_CreateWindow("graphics test", 0, 0, width(), height(), SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(mWindow, nullptr) << SDL_GetError();
    mContext = SDL_GL_CreateContext(mWindow);
    ASSERT_NE(mContext, nullptr) << "no OpenGL 3.3 core context: " << SDL_GetError();
    keepOpenGlDriverLoaded();
    GameLib::Internal::GraphicsStartup startup;
    startup.window = mWindow;
    startup.width = width();
    startup.height = height();
    GameLib::Internal::graphicsStartup(startup);
    GameLib::Internal::graphicsBeginFrame();
  }

  void TearDown() override {
    if (mContext) {
      GameLib::Internal::graphicsShutdown();
      SDL_GL_DeleteContext(mContext);
    }
    if (mWindow) {
      SDL_DestroyWindow(mWindow);
    }
    SDL_Quit();
  }

  Pixel readPixel(int x, int yFromTop) const {
    Pixel p{};
    glReadPixels(x, height() - 1 - yFromTop, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    return p;
  }

  SDL_Window* mWindow = nullptr;
  SDL_GLContext mContext = nullptr;
};

// Channels within tolerance (0-255 scale).
inline ::testing::AssertionResult near(const Pixel& actual, float red, float green, float blue, float tolerance = 3.f) {
  const float expected[3] = {red * 255.f, green * 255.f, blue * 255.f};
  for (int c = 0; c < 3; ++c) {
    if (std::abs(actual[static_cast<std::size_t>(c)] - expected[c]) > tolerance) {
      return ::testing::AssertionFailure()
             << "pixel (" << int(actual[0]) << ", " << int(actual[1]) << ", " << int(actual[2]) << ") expected ("
             << expected[0] << ", " << expected[1] << ", " << expected[2] << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

} // namespace GraphicsTest

#endif
