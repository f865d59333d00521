// The title screen of the sample game drawn by the real OpenGL device on a
// hidden SDL window (offscreen driver): after its demo has run a while and
// the creature stream has crossed, and then its options screen. The
// captures are compared with the pictures in tests/frontend/reference/ (see
// support/ScreenshotTest.h); the README shows title.png.

#include "battle/world/WorldRegistry.h"
#include "data/SystemData.h"
#include "data/config/Config.h"
#include "data/save/SaveFile.h"
#include "frontend/Title.h"
#include "render/container/Texture.h"
#include "sound/BGM.h"
#include "support/ScreenshotTest.h"
#include "util/text/Cp932.h"
#include "widget/ConfigScreen.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace Testing = GameLib::Input::Testing;

constexpr int keyDecide = 'z';
constexpr int keyDown = 147;

using QmTest::Picture;

void waitForTextures(const ContainerImpl& container) {
  for (int i = 0; i < container.textures().count(); ++i) {
    container.textures().at(i)->wait();
  }
}

class TitleScreenshot : public QmTest::ScreenshotTest {
protected:
  void SetUp() override {
    ScreenshotTest::SetUp();
    openWindow("title screenshot");
    if (HasFatalFailure()) {
      return;
    }
    // The sample game's title and music table in the test's own folder.
    QmTest::copySampleLists({"bgm/bgm.txt"});
    QmTest::copyGameFiles({"arc/scene/title"});
    services.create<Config>();
    startScreenServices();
    services.adopt<BGM>(new DummyBGM());
    services.create<WorldRegistry>();
    services.create<CurrentSaveSlot>();
  }

  void TearDown() override {
    mTitle.reset();
    ScreenshotTest::TearDown();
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
    Testing::setKeysDown({});
    return ScreenshotTest::shoot(name, [&] {
      services.require<InputState>().update();
      mTitle->update();
    });
  }

  void compare(const Picture& shot, const std::string& name) {
    ScreenshotTest::compare(shot, "tests/frontend/reference", name);
  }

  std::unique_ptr<Title> mTitle;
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
