// Windows of the sample game drawn by the real OpenGL device on a hidden SDL
// window (offscreen driver), captured by the kit's screenshot and compared,
// with a tolerance, with the pictures in tests/frontend/widget/reference/.
//
// When the pictures are meant to change, regenerate them with
//   QM_UPDATE_REFERENCES=1 ctest --test-dir build -R WindowScreenshot
// and commit the new PNG files.

#include "support/SystemDataServices.h"
#include "../../../kit/src/internal/Devices.h"
#include "util/text/Cp932.h"

#include "data/SystemData.h"
#include "data/campaign/Campaign.h"
#include "data/save/SaveFile.h"
#include "file/nml/NmlElement.h"
#include "frontend/widget/SaveWindows.h"
#include "frontend/widget/SystemPictures.h"
#include "frontend/widget/Window.h"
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
#include <fstream>
#include <memory>
#include <regex>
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

class WindowScreenshot : public QmTest::GameServicesTest {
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
    mWindow = SDL_CreateWindow("window screenshot", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(mWindow, nullptr) << SDL_GetError();
    mContext = SDL_GL_CreateContext(mWindow);
    ASSERT_NE(mContext, nullptr) << "no OpenGL 3.3 core context: " << SDL_GetError();
    GameLib::Internal::GraphicsStartup startup;
    startup.window = mWindow;
    startup.width = width;
    startup.height = height;
    GameLib::Internal::graphicsStartup(startup);
    mStarted = true;

    // The sample game's system pictures (generated textures included) and
    // lists, in the test's own folder, where the saves go.
    QmTest::copySystemPictures();
    QmTest::copySampleLists();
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
    SaveFile::setCurrentSlot(-1);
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

  // The updates of the opening, no button down: the cursor has reached the
  // first selectable item.
  static void open(Window& window) {
    for (int i = 0; i < Window::openingFrames; ++i) {
      window.update(true, false);
    }
  }

  // One displayed frame of what draw draws, captured to the test's folder.
  template <class F>
  Picture shoot(F&& draw, const std::string& name) {
    SceneRenderer& renderer = services.require<SceneRenderer>();
    const std::string file = (fs::current_path() / (name + ".bmp")).string();
    fs::remove(file);
    GameLib::Internal::graphicsBeginFrame();
    renderer.beginFrame();
    draw();
    renderer.flushQueues();
    renderer.endFrame();
    GameLib::Graphics::Manager::captureScreen(file.c_str());
    GameLib::Internal::graphicsEndFrame();
    SDL_GL_SwapWindow(mWindow);
    return readPicture(file);
  }

  void compare(const Picture& shot, const std::string& name) {
    ASSERT_EQ(shot.width, width) << name << ": no screenshot";
    const fs::path reference =
        fs::path(QM_SOURCE_DIR) / "tests" / "frontend" / "widget" / "reference" / (name + ".png");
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

TEST_F(WindowScreenshot, AMenuWindowWithACaptionAndAHighlightedItem) {
  Window menu;
  menu.highlight = true;
  menu.addItem("ステージ選択"_sj, 1, Window::itemColor, 0);
  menu.addItem("持ち物"_sj, 1, Window::itemColor, 1);
  menu.addText(true, "セーブ"_sj, 1, Window::disabledColor, 7);
  menu.addLabel("（準備中）"_sj, 0, Window::disabledColor);
  menu.setTopLeft(-320.f, 240.f);
  menu.setTitle("メニュー"_sj, 2);
  open(menu);
  const Picture shot = shoot([&] { menu.draw(); }, "menu-window");
  compare(shot, "menu-window");
}

TEST_F(WindowScreenshot, AConfirmDialog) {
  Window question;
  question.setConfirm("終わりますか？"_sj, true);
  open(question);
  const Picture shot = shoot([&] { question.draw(); }, "confirm-dialog");
  compare(shot, "confirm-dialog");
}

TEST_F(WindowScreenshot, TheSaveWindowWithADamagedSlot) {
  Campaign campaign;
  campaign.setNewGameDefaults();
  campaign.playTime().low = 216000 * 3 + 3600 * 25; // 3 hours 25 minutes
  SaveFile file;
  file.build(campaign);
  MyString text;
  NmlElement::write(text, file.document(), false);
  const auto dated = [&](const char* head) { return std::regex_replace(text, std::regex("head\\{[^}]*\\}"), head); };
  const auto writeSlot = [](int slot, const std::string& bytes) {
    fs::create_directories("savedata");
    std::ofstream(SaveFile::path(slot).c_str(), std::ios::binary) << bytes;
  };
  writeSlot(0, dated("head{year 2024;month 3;day 5;hour 21;minute 7;version 0;}"));
  writeSlot(1, "damaged{;");
  writeSlot(3, dated("head{year 2024;month 11;day 30;hour 8;minute 0;version 0;}"));
  SlotWindow window;
  SaveMenu::initSlotWindow(window);
  open(window);
  const Picture shot = shoot([&] { window.draw(); }, "save-window");
  compare(shot, "save-window");
}

} // namespace
