// The sample title scene drawn by the real OpenGL device on a hidden SDL
// window (offscreen driver), captured by the kit's screenshot and compared,
// with a tolerance, with the reference pictures in tests/render/reference/.
//
// When the picture is meant to change, regenerate the references with
//   QM_UPDATE_REFERENCES=1 ctest --test-dir build -R SceneScreenshot
// and commit the new PNG files.

#include "../../kit/src/internal/Devices.h"
#include "render/SceneRenderer.h"
#include "render/container/ContainerImpl.h"
#include "render/container/SceneSet.h"
#include "render/container/Texture.h"
#include "render/resource/ResourceManager.h"
#include "util/service/Services.h"

#include "GameLib/Graphics/Manager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

constexpr int width = 400;
constexpr int height = 300;

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;
};

Picture readPicture(const std::string& path) {
  Picture picture;
  int channels = 0;
  unsigned char* data = stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 3);
  if (data) {
    picture.rgb.assign(data, data + static_cast<std::size_t>(picture.width * picture.height * 3));
    stbi_image_free(data);
  }
  return picture;
}

// Pixels of two pictures of one size whose channels differ by more than 24
// (of 255).
int differingPixels(const Picture& a, const Picture& b) {
  int wrong = 0;
  for (std::size_t i = 0; i + 2 < a.rgb.size() && i + 2 < b.rgb.size(); i += 3) {
    for (std::size_t c = 0; c < 3; ++c) {
      if (std::abs(int(a.rgb[i + c]) - int(b.rgb[i + c])) > 24) {
        ++wrong;
        break;
      }
    }
  }
  return wrong;
}

// At most 0.5 % of the pixels may differ (rasterisers differ in edges).
::testing::AssertionResult looksLike(const Picture& shot, const Picture& reference) {
  if (shot.width != reference.width || shot.height != reference.height) {
    return ::testing::AssertionFailure() << "size " << shot.width << "x" << shot.height << ", reference "
                                         << reference.width << "x" << reference.height;
  }
  const int wrong = differingPixels(shot, reference);
  const int allowed = shot.width * shot.height / 200;
  if (wrong > allowed) {
    return ::testing::AssertionFailure() << wrong << " pixels differ (at most " << allowed << " may)";
  }
  return ::testing::AssertionSuccess();
}

class SceneScreenshot : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    mWindow = SDL_CreateWindow("scene screenshot", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(mWindow, nullptr) << SDL_GetError();
    mContext = SDL_GL_CreateContext(mWindow);
    ASSERT_NE(mContext, nullptr) << "no OpenGL 3.3 core context: " << SDL_GetError();
    GameLib::Internal::GraphicsStartup startup;
    startup.window = mWindow;
    startup.width = width;
    startup.height = height;
    GameLib::Internal::graphicsStartup(startup);
    mStarted = true;

    const char* home = std::getenv("QM_TEST_HOME");
    mShots = std::filesystem::path(home ? home : ".") / "scene-shots";
    std::filesystem::create_directories(mShots);
    mPrevious = std::filesystem::current_path();
    // The game reads its data relative to its folder.
    std::filesystem::current_path(QM_GAME_DIR);
    services.create<ResourceManager>();
    services.create<SceneRenderer>(width, height);
    Camera& camera = services.require<SceneRenderer>().camera();
    camera.reset();
    camera.mode = Camera::orthographic;
  }

  void TearDown() override {
    services.destroy<SceneRenderer>();
    services.destroy<ResourceManager>();
    if (!mPrevious.empty()) {
      std::filesystem::current_path(mPrevious);
    }
    if (mStarted) {
      GameLib::Internal::graphicsShutdown();
    }
    if (mContext) {
      SDL_GL_DeleteContext(mContext);
    }
    if (mWindow) {
      SDL_DestroyWindow(mWindow);
    }
    SDL_Quit();
  }

  // One displayed frame of the set, captured to the test's folder.
  Picture shoot(const SceneSet& set, const std::string& name) {
    SceneRenderer& renderer = services.require<SceneRenderer>();
    const std::string file = (mShots / (name + ".bmp")).string();
    std::filesystem::remove(file);
    GameLib::Internal::graphicsBeginFrame();
    renderer.beginFrame();
    set.draw();
    renderer.flushQueues();
    renderer.endFrame();
    GameLib::Graphics::Manager::captureScreen(file.c_str());
    GameLib::Internal::graphicsEndFrame();
    SDL_GL_SwapWindow(mWindow);
    return readPicture(file);
  }

  void compare(const Picture& shot, const std::string& name) {
    ASSERT_EQ(shot.width, width) << name << ": no screenshot";
    const std::filesystem::path reference =
        std::filesystem::path(QM_SOURCE_DIR) / "tests" / "render" / "reference" / (name + ".png");
    const char* update = std::getenv("QM_UPDATE_REFERENCES");
    if (update && std::string(update) == "1") {
      std::filesystem::create_directories(reference.parent_path());
      ASSERT_TRUE(
          stbi_write_png(reference.string().c_str(), shot.width, shot.height, 3, shot.rgb.data(), shot.width * 3))
          << reference;
      return;
    }
    const Picture expected = readPicture(reference.string());
    ASSERT_FALSE(expected.rgb.empty()) << "no reference " << reference << " (QM_UPDATE_REFERENCES=1 makes it)";
    EXPECT_TRUE(looksLike(shot, expected)) << name << " against " << reference << "; the shot is in " << mShots;
  }

  SDL_Window* mWindow = nullptr;
  SDL_GLContext mContext = nullptr;
  bool mStarted = false;
  std::filesystem::path mShots;
  std::filesystem::path mPrevious;
  ServiceRegistry services;
  Services::Scope servicesInUse{services};
};

TEST_F(SceneScreenshot, TheTitleSceneMatchesItsReferencePictures) {
  SceneSet set;
  set.loadFile("arc/scene/title/scene.txt");
  ASSERT_EQ(set.objectCount(), 2);
  ASSERT_NE(set.object(0).model, nullptr);
  ASSERT_NE(set.object(1).model, nullptr);
  // The pictures declare their sizes, so their meshes did not wait for the
  // files; a texture still loading is not drawn, so wait for them here.
  ASSERT_NE(set.findContainer("logo")->texture("logo"), nullptr);
  for (const char* name : {"logo", "backdrop"}) {
    const ContainerImpl& container = *set.findContainer(name)->get();
    for (int i = 0; i < container.textures().count(); ++i) {
      container.textures().at(i)->wait();
    }
  }

  const Picture first = shoot(set, "title-frame-0");
  compare(first, "title-frame-0");
  for (int frame = 0; frame < 30; ++frame) {
    set.update();
  }
  const Picture later = shoot(set, "title-frame-30");
  compare(later, "title-frame-30");
  // The fireflies have moved and glowed on or off: the two pictures differ there.
  EXPECT_GT(differingPixels(first, later), 20);
}

} // namespace
