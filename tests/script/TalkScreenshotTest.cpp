// A talk scene of the sample game (wallpaper, letterbox, two speakers with
// their balloons, a caption) drawn by the real OpenGL device on a hidden SDL
// window (offscreen driver), captured by the kit's screenshot and compared,
// with a tolerance, with the picture in tests/script/reference/.
//
// When the picture is meant to change, regenerate it with
//   QM_UPDATE_REFERENCES=1 ctest --test-dir build -R TalkScreenshot
// and commit the new PNG file.

#include "../../kit/src/internal/Devices.h"
#include "util/text/Cp932.h"

#include "data/SystemData.h"
#include "file/nml/NmlElement.h"
#include "frontend/widget/FrontEnd.h"
#include "frontend/widget/SystemPictures.h"
#include "input/InputState.h"
#include "render/SceneRenderer.h"
#include "render/resource/ResourceManager.h"
#include "script/talk/FaceManager.h"
#include "script/talk/TalkCommands.h"
#include "script/talk/TalkScene.h"
#include "sound/SoundEffectQueue.h"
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

// At most 0.5 % of the pixels may differ by more than 24 in a channel
// (rasterisers differ in edges and glyphs).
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

class TalkScreenshot : public QmTest::GameServicesTest {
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
    window_ = SDL_CreateWindow("talk screenshot", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    context_ = SDL_GL_CreateContext(window_);
    ASSERT_NE(context_, nullptr) << "no OpenGL 3.3 core context: " << SDL_GetError();
    GameLib::Internal::GraphicsStartup startup;
    startup.window = window_;
    startup.width = width;
    startup.height = height;
    GameLib::Internal::graphicsStartup(startup);
    started_ = true;

    QmTest::copySampleLists();
    QmTest::copySamplePictures();
    QmTest::copySampleSounds();
    QmTest::copyGameFiles({"arc/picture/wallpaper"});
    GameLib::Input::Testing::resetDevices();
    GameLib::Input::Testing::setKeysDown({});
    services.create<InputState>().update();
    services.create<ResourceManager>();
    services.create<SceneRenderer>(width, height);
    services.create<GameRandom>(1u);
    services.create<SoundEffectQueue>();
    services.create<FaceManager>();
    services.create<FrontEnd>();
    services.create<SystemPictures>();
    services.create<SystemData>();
    // A texture still loading is not drawn.
    const ContainerImpl& balloon = *services.require<FrontEnd>().balloonFrame().container().get();
    for (int i = 0; i < balloon.textures().count(); ++i) {
      balloon.textures().at(i)->wait();
    }
  }

  void TearDown() override {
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

  Picture shoot(TalkScene& scene, const std::string& name) {
    SceneRenderer& renderer = services.require<SceneRenderer>();
    const std::string file = (fs::current_path() / (name + ".bmp")).string();
    fs::remove(file);
    GameLib::Internal::graphicsBeginFrame();
    renderer.beginFrame();
    scene.draw();
    renderer.flushQueues();
    renderer.endFrame();
    GameLib::Graphics::Manager::captureScreen(file.c_str());
    GameLib::Internal::graphicsEndFrame();
    SDL_GL_SwapWindow(window_);
    return readPicture(file);
  }

  void compare(const Picture& shot, const std::string& name) {
    ASSERT_EQ(shot.width, width) << name << ": no screenshot";
    const fs::path reference = fs::path(QM_SOURCE_DIR) / "tests" / "script" / "reference" / (name + ".png");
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

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool started_ = false;
};

TEST_F(TalkScreenshot, TwoSpeakersAndACaption) {
  std::ofstream("talk.txt", std::ios::binary)
      << "setWallpaper{name default;}createMargin{}"
         "createChara{face ネロ通常;position left,0,0;}createChara{face マベ通常;position right,0,0;}"_sj
         "createMessage{chara ネロ笑;message 渡しの向こうに巣がある。;hold false;}"_sj
         "createMessage{chara マベ通常;message 気をつけて進みましょう。;hold false;}"_sj
         "createTelop{message 湿原の谷、葦の渡し;position center;}"_sj;
  NmlElement document;
  document.load("talk.txt");
  TalkStuff::CommandList list(document);
  TalkScene scene;
  scene.enqueue(list);
  // The margin slides in, the charas appear, the balloons open and their
  // texts and the caption are shown whole; nothing is pressed.
  for (int i = 0; i < 60; ++i) {
    services.require<InputState>().update();
    scene.update();
  }
  for (int i = 0; i < scene.charaCount(); ++i) {
    const FacePortrait& portrait = scene.chara(i).portrait();
    for (int j = 0; j < portrait.count(); ++j) {
      portrait.entry(j).texture->wait();
    }
  }
  // The first draw swaps in the laughing face once its picture is ready.
  shoot(scene, "talk-scene-warm-up");
  const Picture shot = shoot(scene, "talk-scene");
  compare(shot, "talk-scene");
}

} // namespace
