// The title screen of the sample game drawn by the real OpenGL device on a
// hidden SDL window (offscreen driver): after its demo has run a while and
// the creature stream has crossed, and then its options screen. The
// captures are compared, with a tolerance, with the pictures in
// tests/frontend/reference/; the README shows title.png.
//
// When the pictures are meant to change, regenerate them with
//   QM_UPDATE_REFERENCES=1 ctest --test-dir build -R TitleScreenshot
// and commit the new PNG files.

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
#include "support/HiddenGlWindow.h"
#include "support/Picture.h"
#include "support/SampleData.h"
#include "util/math/RandomUtil.h"

#include "GameLib/Input/Testing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
namespace Testing = GameLib::Input::Testing;

constexpr int width = 800;
constexpr int height = 600;
constexpr int keyDecide = 'z';
constexpr int keyDown = 147;

using QmTest::Picture;

void waitForTextures(const ContainerImpl& container) {
  for (int i = 0; i < container.textures().count(); ++i) {
    container.textures().at(i)->wait();
  }
}

class TitleScreenshot : public QmTest::GameServicesTest {
protected:
  void SetUp() override {
    GameServicesTest::SetUp();
    ASSERT_TRUE(mGl.open("title screenshot", width, height));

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
    mGl.close();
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
    Testing::setKeysDown({});
    return mGl.shoot(fs::current_path() / (name + ".bmp"), [&] {
      renderer.beginFrame();
      services.require<InputState>().update();
      mTitle->update();
      renderer.flushQueues();
      renderer.endFrame();
    });
  }

  void compare(const Picture& shot, const std::string& name) {
    ASSERT_EQ(shot.width, width) << name << ": no screenshot";
    QmTest::compareWithReference(shot, fs::path(QM_SOURCE_DIR) / "tests" / "frontend" / "reference" / (name + ".png"),
                                 fs::current_path());
  }

  std::unique_ptr<Title> mTitle;
  QmTest::HiddenGlWindow mGl;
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
