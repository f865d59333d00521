// A sample battlefield drawn by the real OpenGL device on a hidden SDL
// window (offscreen driver) through the orthographic battle camera,
// captured by the kit's screenshot and compared, with a tolerance, with the
// reference picture in tests/battle/reference/.
//
// When the picture is meant to change, regenerate the reference with
//   QM_UPDATE_REFERENCES=1 ctest --test-dir build -R MapScreenshot
// and commit the new PNG file.

#include "support/SystemDataServices.h"
#include "../../kit/src/internal/Devices.h"
#include "battle/map/Map.h"
#include "data/SystemData.h"
#include "render/SceneRenderer.h"
#include "render/resource/ResourceManager.h"
#include "util/math/RandomUtil.h"
#include "util/service/Services.h"
#include "util/text/Cp932.h"

#include "GameLib/Graphics/Manager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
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

// At most 0.5 % of the pixels may differ by more than 24 (of 255) in a
// channel: rasterisers differ along edges.
::testing::AssertionResult looksLike(const Picture& shot, const Picture& reference) {
  if (shot.width != reference.width || shot.height != reference.height) {
    return ::testing::AssertionFailure() << "size " << shot.width << "x" << shot.height << ", reference "
                                         << reference.width << "x" << reference.height;
  }
  int wrong = 0;
  for (std::size_t i = 0; i + 2 < shot.rgb.size(); i += 3) {
    for (std::size_t c = 0; c < 3; ++c) {
      if (std::abs(int(shot.rgb[i + c]) - int(reference.rgb[i + c])) > 24) {
        ++wrong;
        break;
      }
    }
  }
  const int allowed = shot.width * shot.height / 200;
  if (wrong > allowed) {
    return ::testing::AssertionFailure() << wrong << " pixels differ (at most " << allowed << " may)";
  }
  return ::testing::AssertionSuccess();
}

class MapScreenshot : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    mWindow = SDL_CreateWindow("map screenshot", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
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
    mShots = std::filesystem::path(home ? home : ".") / "map-shots";
    std::filesystem::create_directories(mShots);
    mPrevious = std::filesystem::current_path();
    std::filesystem::current_path(QM_GAME_DIR);
    services.create<ResourceManager>();
    services.create<SceneRenderer>(width, height);
    services.create<GameRandom>(1u);
    QmTest::startSystemData(services);
  }

  void TearDown() override {
    mMap.reset();
    services.destroyAll();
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

  // One displayed frame of the map around the point, through the view a
  // battle sets up: straight from above (pitch 90, yaw -90), orthographic.
  Picture shoot(const Map2D::Map& map, const GameLib::Math::Vector3& lookAt, const std::string& name) {
    SceneRenderer& renderer = services.require<SceneRenderer>();
    Camera& camera = renderer.camera();
    camera.reset();
    camera.mode = Camera::orthographic;
    camera.pitch.jumpTo(90.f);
    camera.yaw.jumpTo(-90.f);
    camera.lookAt.jumpTo(lookAt);
    const std::string file = (mShots / (name + ".bmp")).string();
    std::filesystem::remove(file);
    GameLib::Internal::graphicsBeginFrame();
    renderer.beginFrame();
    map.draw(0.f);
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
        std::filesystem::path(QM_SOURCE_DIR) / "tests" / "battle" / "reference" / (name + ".png");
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
  std::unique_ptr<Map2D::Map> mMap;
};

TEST_F(MapScreenshot, TheCrossingMatchesItsReferencePicture) {
  mMap = std::make_unique<Map2D::Map>();
  mMap->load(*services.require<SystemData>().battlefield.get("葦の渡し"_sj));
  // The pictures declare no size, so the meshes waited for them; the rocks'
  // white texture may still be loading.
  ASSERT_TRUE(mMap->chips().skinPicture().isReady());
  ASSERT_TRUE(mMap->chips().shadowPicture().isReady());
  for (const Map2D::StaticMapObject& rock : mMap->staticObjects()) {
    ASSERT_NE(rock.model, nullptr);
  }
  // The bridge, the stream and the stone wall with its gaps, near the north
  // border with its shadow.
  const Picture shot = shoot(*mMap, GameLib::Math::Vector3(800.f, 660.f, 0.f), "crossing");
  compare(shot, "crossing");
}

} // namespace
