// The battle result window of the sample game over its wallpaper, drawn by
// the real OpenGL device on a hidden SDL window (offscreen driver),
// captured by the kit's screenshot and compared, with a tolerance, with the
// picture in tests/battle/reference/.
//
// When the picture is meant to change, regenerate it with
//   QM_UPDATE_REFERENCES=1 ctest --test-dir build -R BattleResultScreenshot
// and commit the new PNG file.

#include "../../../kit/src/internal/Devices.h"
#include "battle/result/BattleResult.h"
#include "support/SystemDataServices.h"
#include "util/text/Cp932.h"

#include "data/SystemData.h"
#include "data/campaign/Campaign.h"
#include "data/record/BattleSpoils.h"
#include "frontend/widget/SystemPictures.h"
#include "input/InputState.h"
#include "render/SceneRenderer.h"
#include "render/resource/ResourceManager.h"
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

constexpr int width = 800;
constexpr int height = 600;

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

class BattleResultScreenshot : public QmTest::GameServicesTest {
protected:
  void SetUp() override {
    GameServicesTest::SetUp();
    // Tests run before this one in the same process may have left the
    // recording backend in place.
    GameLib::Graphics::Recording::stop();
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    mWindow = SDL_CreateWindow("result screenshot", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(mWindow, nullptr) << SDL_GetError();
    mContext = SDL_GL_CreateContext(mWindow);
    ASSERT_NE(mContext, nullptr) << "no OpenGL 3.3 core context: " << SDL_GetError();
    GameLib::Internal::GraphicsStartup startup;
    startup.window = mWindow;
    startup.width = width;
    startup.height = height;
    GameLib::Internal::graphicsStartup(startup);
    mStarted = true;

    // The sample game's system pictures, lists and wallpaper.
    QmTest::copySystemPictures();
    QmTest::copySampleLists();
    QmTest::copySampleLists({"arc/picture/wallpaper/list.txt", "arc/picture/wallpaper/default.txt"});
    GameLib::Input::Testing::resetDevices();
    GameLib::Input::Testing::setKeysDown({});
    services.create<InputState>().update();
    services.create<ResourceManager>();
    services.create<SceneRenderer>(width, height);
    services.create<SystemPictures>();
    QmTest::startSystemData(services);
    services.create<GameRandom>(1u);
    // A texture still loading is not drawn.
    const ContainerImpl& frame = *services.require<SystemPictures>().frameParameter().container().get();
    for (int i = 0; i < frame.textures().count(); ++i) {
      frame.textures().at(i)->wait();
    }
  }

  void TearDown() override {
    services.destroyAll();
    GameLib::Input::Testing::resetDevices();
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

  // Displayed frames of window updates (each draws the wallpaper and the
  // window); the last one is captured to the test's folder.
  Picture shoot(BattleResult& window, int frames, const std::string& name) {
    SceneRenderer& renderer = services.require<SceneRenderer>();
    const std::string file = (fs::current_path() / (name + ".bmp")).string();
    fs::remove(file);
    for (int i = 0; i < frames; ++i) {
      GameLib::Internal::graphicsBeginFrame();
      renderer.beginFrame();
      window.update();
      renderer.flushQueues();
      renderer.endFrame();
      if (i == frames - 1) {
        GameLib::Graphics::Manager::captureScreen(file.c_str());
      }
      GameLib::Internal::graphicsEndFrame();
      SDL_GL_SwapWindow(mWindow);
    }
    return readPicture(file);
  }

  void compare(const Picture& shot, const std::string& name) {
    ASSERT_EQ(shot.width, width) << name << ": no screenshot";
    const fs::path reference = fs::path(QM_SOURCE_DIR) / "tests" / "battle" / "reference" / (name + ".png");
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

  SDL_Window* mWindow = nullptr;
  SDL_GLContext mContext = nullptr;
  bool mStarted = false;
};

TEST_F(BattleResultScreenshot, ANewRecordWithShieldsAndArticles) {
  Campaign campaign;
  campaign.setNewGameDefaults();
  const Database<Article>& articles = services.require<SystemData>().article;
  BattleSpoils spoils;
  spoils.money = 180;
  spoils.levelPoints[0] = 2;
  spoils.addArticle(*articles.get("沼の甲羅"_sj));
  spoils.addArticle(*articles.get("葦の繊維"_sj));
  spoils.addArticle(*articles.get("モルタリーL1"_sj));
  BattleResult window(campaign, spoils, 5432, true);
  // Past the opening: the whole window is drawn.
  const Picture shot = shoot(window, Window::openingFrames + 1, "battle-result");
  compare(shot, "battle-result");
}

} // namespace
