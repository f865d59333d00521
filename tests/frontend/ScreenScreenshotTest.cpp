// The screens between battles of the sample game (the intermission menu,
// the stage select, the shop) drawn by the real OpenGL device on a hidden
// SDL window (offscreen driver), captured by the kit's screenshot and
// compared, with a tolerance, with the pictures in tests/frontend/reference/.
// The stage select and the shop stand over the intermission's wallpaper, as
// in the game; the shop's guide is silent here (its talk is the talk
// scenes' own).
//
// When the pictures are meant to change, regenerate them with
//   QM_UPDATE_REFERENCES=1 ctest --test-dir build -R ScreenScreenshot
// and commit the new PNG files.

#include "../../kit/src/internal/Devices.h"
#include "support/SystemDataServices.h"
#include "util/text/Cp932.h"

#include "data/SystemData.h"
#include "data/campaign/Campaign.h"
#include "data/save/SaveFile.h"
#include "file/nml/NmlElement.h"
#include "frontend/Intermission.h"
#include "frontend/ScreenGuide.h"
#include "frontend/ShopScreen.h"
#include "frontend/StageSelect.h"
#include "frontend/widget/SystemPictures.h"
#include "frontend/widget/Wallpaper.h"
#include "input/InputState.h"
#include "render/SceneRenderer.h"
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
// channel: rasterisers differ in edges.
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

class SilentGuide : public ScreenGuide {
public:
  void playBlock(const char*) override {}
  bool step() override { return true; }
};

class ScreenScreenshot : public QmTest::GameServicesTest {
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
    window_ = SDL_CreateWindow("screen screenshot", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    context_ = SDL_GL_CreateContext(window_);
    ASSERT_NE(context_, nullptr) << "no OpenGL 3.3 core context: " << SDL_GetError();
    GameLib::Internal::GraphicsStartup startup;
    startup.window = window_;
    startup.width = width;
    startup.height = height;
    GameLib::Internal::graphicsStartup(startup);
    started_ = true;

    // The sample game's pictures, wallpaper, lists and music table.
    QmTest::copySystemPictures();
    QmTest::copySampleLists();
    QmTest::copySampleLists({"arc/picture/wallpaper/list.txt"});
    QmTest::copyGameFiles({"arc/picture/wallpaper", "bgm/bgm.txt"});
    GameLib::Input::Testing::resetDevices();
    GameLib::Input::Testing::setKeysDown({});
    services.create<InputState>().update();
    services.create<ResourceManager>();
    services.create<SceneRenderer>(width, height);
    services.create<SystemPictures>();
    QmTest::startSystemData(services);
    services.create<GameRandom>(1u);
    services.adopt<BGM>(new DummyBGM());
    // A texture still loading is not drawn.
    const ContainerImpl& frame = *services.require<SystemPictures>().frameParameter().container().get();
    for (int i = 0; i < frame.textures().count(); ++i) {
      frame.textures().at(i)->wait();
    }
    SaveFile::setCurrentSlot(-1);
    campaign = std::make_unique<Campaign>();
    campaign->setNewGameDefaults();
    campaign->setPlayerNumber(1);
  }

  void TearDown() override {
    campaign.reset();
    services.destroyAll();
    GameLib::Input::Testing::resetDevices();
    if (started_) {
      GameLib::Internal::graphicsShutdown();
    }
    if (context_) {
      SDL_GL_DeleteContext(context_);
    }
    if (window_) {
      SDL_DestroyWindow(window_);
    }
    SDL_Quit();
    GameServicesTest::TearDown();
  }

  const Stage& stage(const char* name) { return *services.require<SystemData>().stage.get(name); }
  // The intermission's backdrop, under the screens it opens.
  void drawWallpaper() { Wallpaper::draw(*services.require<SystemData>().wallpaper.get("default")); }

  // Displayed frames of what update draws, no key down; the last one is
  // captured to the test's folder.
  template <class F>
  Picture shoot(int frames, F&& update, const std::string& name) {
    SceneRenderer& renderer = services.require<SceneRenderer>();
    const std::string file = (fs::current_path() / (name + ".bmp")).string();
    fs::remove(file);
    for (int i = 0; i < frames; ++i) {
      services.require<InputState>().update();
      GameLib::Internal::graphicsBeginFrame();
      renderer.beginFrame();
      update();
      renderer.flushQueues();
      renderer.endFrame();
      if (i + 1 == frames) {
        GameLib::Graphics::Manager::captureScreen(file.c_str());
      }
      GameLib::Internal::graphicsEndFrame();
      SDL_GL_SwapWindow(window_);
    }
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

  std::unique_ptr<Campaign> campaign;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool started_ = false;
};

TEST_F(ScreenScreenshot, TheIntermissionMenuOverTheWallpaper) {
  campaign->moneyRef() = 1250;
  campaign->stageRecords().update(stage("1-1-4"), 1, 1, 3000, false);
  Intermission menu(*campaign);
  // The fade-in takes 32 frames.
  const Picture shot = shoot(
      40, [&] { menu.update(); }, "intermission");
  compare(shot, "intermission");
}

TEST_F(ScreenScreenshot, TheStageSelectWithMarksAndRecords) {
  campaign->stageRecords().update(stage("1-1-4"), 1, 1, 3000, true);
  campaign->stageRecords().update(stage("1-1-4"), 1, 2, 4210, false);
  campaign->stageRecords().update(stage("1-2-4"), 1, 1, 5400, false);
  StageSelect select(*campaign);
  const Picture shot = shoot(
      12,
      [&] {
        drawWallpaper();
        select.update(*campaign);
      },
      "stage-select");
  compare(shot, "stage-select");
}

TEST_F(ScreenScreenshot, TheShopWithItsLines) {
  campaign->moneyRef() = 300;
  NmlElement root;
  const std::string shopText = std::string("shop{article{name ") + "高速モルタL1"_sj + ";} article{name " +
                               "鉄壁モルタL1"_sj + ";onSale 0;} article{name " + "工具箱"_sj + ";} article{name " +
                               "沼の甲羅"_sj + ";}}";
  ASSERT_TRUE(root.parseText(shopText.c_str()));
  ShopList list;
  list.read(*root.child("shop"), "arc/data/script/shop.txt");
  ShopScreen shop(list, *campaign, campaign->flags(), std::make_unique<SilentGuide>());
  const Picture shot = shoot(
      12,
      [&] {
        drawWallpaper();
        shop.update(*campaign);
      },
      "shop");
  compare(shot, "shop");
}

} // namespace
