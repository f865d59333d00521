// The title screen of the sample game drawn by the real OpenGL device on a
// hidden SDL window (offscreen driver): after its demo has run a while and
// the creature stream has crossed, and then its options screen. The
// captures are compared, with a tolerance, with the pictures in
// tests/frontend/reference/; the README shows title.png.
//
// When the pictures are meant to change, regenerate them with
//   QM_UPDATE_REFERENCES=1 ctest --test-dir build -R TitleScreenshot
// and commit the new PNG files.

#include "../../kit/src/internal/Devices.h"
#include "support/SystemDataServices.h"
#include "util/text/Cp932.h"

#include "battle/world/WorldRegistry.h"
#include "data/SystemData.h"
#include "data/config/Config.h"
#include "data/save/SaveFile.h"
#include "frontend/Title.h"
#include "frontend/widget/ConfigScreen.h"
#include "frontend/widget/SystemPictures.h"
#include "input/InputState.h"
#include "render/SceneRenderer.h"
#include "render/container/ContainerImpl.h"
#include "render/container/Texture.h"
#include "render/resource/ResourceManager.h"
#include "sound/BGM.h"
#include "support/GameServicesTest.h"
#include "support/SampleData.h"
#include "util/math/RandomUtil.h"

#include "GameLib/Graphics/Manager.h"
#include "GameLib/Graphics/Recording.h"
#include "GameLib/Input/Testing.h"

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

namespace fs = std::filesystem;
namespace Testing = GameLib::Input::Testing;

constexpr int width = 800;
constexpr int height = 600;
constexpr int keyDecide = 'z';
constexpr int keyDown = 147;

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

// Pixels whose channels differ by more than 24 (of 255).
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

void waitForTextures(const ContainerImpl& container) {
  for (int i = 0; i < container.textures().count(); ++i) {
    container.textures().at(i)->wait();
  }
}

class TitleScreenshot : public QmTest::GameServicesTest {
protected:
  void SetUp() override {
    GameServicesTest::SetUp();
    GameLib::Graphics::Recording::stop();
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    mWindow = SDL_CreateWindow("title screenshot", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(mWindow, nullptr) << SDL_GetError();
    mContext = SDL_GL_CreateContext(mWindow);
    ASSERT_NE(mContext, nullptr) << "no OpenGL 3.3 core context: " << SDL_GetError();
    GameLib::Internal::GraphicsStartup startup;
    startup.window = mWindow;
    startup.width = width;
    startup.height = height;
    GameLib::Internal::graphicsStartup(startup);
    mStarted = true;

    // The sample game's title, lists and pictures in the test's own folder.
    QmTest::copySystemPictures();
    QmTest::copySampleLists();
    QmTest::copySampleLists({"bgm/bgm.txt"});
    QmTest::copyGameFiles({"arc/scene/title"});
    Testing::resetDevices();
    Testing::setKeysDown({});
    services.create<InputState>().update();
    services.create<Config>();
    services.create<ResourceManager>();
    services.create<SceneRenderer>(width, height);
    services.create<SystemPictures>();
    QmTest::startSystemData(services);
    services.create<GameRandom>(1u);
    services.adopt<BGM>(new DummyBGM());
    services.create<WorldRegistry>();
    SaveFile::setCurrentSlot(-1);
  }

  void TearDown() override {
    mTitle.reset();
    services.destroyAll();
    Testing::resetDevices();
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
    GameServicesTest::TearDown();
  }

  // The title's pictures, loaded through the same caches the title uses:
  // a texture still loading is not drawn.
  void waitForThePictures() {
    for (const char* path : {"arc/scene/title/backdrop.txt", "arc/scene/title/logo.txt", "arc/scene/title/menu.txt",
                             "arc/scene/title/demo/night.txt"}) {
      Container container;
      container.load(path);
      waitForTextures(*container.get());
    }
    waitForTextures(*services.require<SystemData>().foldingContainer.get("モルタリー"_sj)->container().get());
    waitForTextures(*services.require<SystemPictures>().frameParameter().container().get());
  }

  // Logic passes with these keys down, nothing drawn.
  void passes(int count, std::initializer_list<int> keys = {}) {
    SceneRenderer& renderer = services.require<SceneRenderer>();
    Testing::setKeysDown(keys);
    renderer.setSkipDrawing(true);
    for (int i = 0; i < count; ++i) {
      renderer.beginFrame();
      services.require<InputState>().update();
      mTitle->update();
      renderer.flushQueues();
      renderer.endFrame();
    }
    renderer.setSkipDrawing(false);
  }

  // One displayed pass of the title, captured to the test's folder.
  Picture shoot(const std::string& name) {
    SceneRenderer& renderer = services.require<SceneRenderer>();
    const std::string file = (fs::current_path() / (name + ".bmp")).string();
    fs::remove(file);
    Testing::setKeysDown({});
    GameLib::Internal::graphicsBeginFrame();
    renderer.beginFrame();
    services.require<InputState>().update();
    mTitle->update();
    renderer.flushQueues();
    renderer.endFrame();
    GameLib::Graphics::Manager::captureScreen(file.c_str());
    GameLib::Internal::graphicsEndFrame();
    SDL_GL_SwapWindow(mWindow);
    return readPicture(file);
  }

  void compare(const Picture& shot, const std::string& name) {
    ASSERT_EQ(shot.width, width) << name << ": no screenshot";
    const fs::path reference = fs::path(QM_SOURCE_DIR) / "tests" / "frontend" / "reference" / (name + ".png");
    const char* update = std::getenv("QM_UPDATE_REFERENCES");
    if (update && std::string(update) == "1") {
      fs::create_directories(reference.parent_path());
      ASSERT_TRUE(
          stbi_write_png(reference.string().c_str(), shot.width, shot.height, 3, shot.rgb.data(), shot.width * 3))
          << reference;
      return;
    }
    const Picture expected = readPicture(reference.string());
    ASSERT_FALSE(expected.rgb.empty()) << "no reference " << reference << " (QM_UPDATE_REFERENCES=1 makes it)";
    EXPECT_TRUE(looksLike(shot, expected))
        << name << " against " << reference << "; the shot is in " << fs::current_path();
  }

  std::unique_ptr<Title> mTitle;
  SDL_Window* mWindow = nullptr;
  SDL_GLContext mContext = nullptr;
  bool mStarted = false;
};

TEST_F(TitleScreenshot, TheTitleAfterItsDemoAndItsOptionsScreen) {
  mTitle = std::make_unique<Title>();
  waitForThePictures();
  // Four seconds of the demo, then decide; the stream crosses and the menu
  // plays its intro.
  passes(240);
  passes(1, {keyDecide});
  passes(Title::transitionLength + 240);
  ASSERT_EQ(mTitle->phase(), Title::Phase::menus);
  compare(shoot("title"), "title");

  // "OPTIONS" is one down: continue is off without a save.
  passes(1, {keyDown});
  passes(1);
  passes(1, {keyDecide});
  ASSERT_NE(mTitle->configScreen(), nullptr);
  passes(10);
  compare(shoot("options"), "options");
}

} // namespace
