#ifndef QM_TESTS_SUPPORT_SCREENSHOTTEST_H
#define QM_TESTS_SUPPORT_SCREENSHOTTEST_H

// The frame of the game's screenshot tests: a hidden OpenGL window of
// 800 x 600, a service registry of the test's own with the screen services
// (input, resources, renderer, system pictures, system data, a seeded
// random generator) on the sample game's system pictures and lists, and
// displayed frames captured and compared, with a tolerance, with the PNG
// pictures of a reference folder.
//
// When the pictures are meant to change, regenerate them with
//   QM_UPDATE_REFERENCES=1 ctest --test-dir build -R Screenshot
// and commit the new PNG files.

#include "input/InputState.h"
#include "render/SceneRenderer.h"
#include "render/container/ContainerImpl.h"
#include "render/resource/ResourceManager.h"
#include "support/GameServicesTest.h"
#include "support/HiddenGlWindow.h"
#include "support/Picture.h"
#include "support/SampleData.h"
#include "support/SystemDataServices.h"
#include "util/math/RandomUtil.h"
#include "widget/SystemPictures.h"

#include "GameLib/Input/Testing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace QmTest {

class ScreenshotTest : public GameServicesTest {
protected:
  static constexpr int width = 800;
  static constexpr int height = 600;

  // The window, named title, and the sample game's system pictures and
  // lists in the test's folder; no key is down.
  void openWindow(const char* title) {
    ASSERT_TRUE(mGl.open(title, width, height));
    copySystemPictures();
    copySampleLists();
    GameLib::Input::Testing::resetDevices();
    GameLib::Input::Testing::setKeysDown({});
  }

  // The screen services, after those the test made itself (a resource
  // manager made before is kept); the frame pictures are loaded, since a
  // texture still loading is not drawn.
  void startScreenServices() {
    services.create<InputState>().update();
    if (!services.find<ResourceManager>()) {
      services.create<ResourceManager>();
    }
    services.create<SceneRenderer>(width, height);
    services.create<SystemPictures>();
    startSystemData(services);
    services.create<GameRandom>(1u);
    const ContainerImpl& frame = *services.require<SystemPictures>().frameParameter().container().get();
    for (int i = 0; i < frame.textures().count(); ++i) {
      frame.textures().at(i)->wait();
    }
  }

  void TearDown() override {
    services.destroyAll();
    GameLib::Input::Testing::resetDevices();
    mGl.close();
    GameServicesTest::TearDown();
  }

  // Displayed frames, each one a renderer frame around step (which updates
  // and draws); the last one is captured to name.bmp in the test's folder.
  Picture shoot(const std::string& name, int frames, const std::function<void()>& step) {
    SceneRenderer& renderer = services.require<SceneRenderer>();
    return mGl.shoot(std::filesystem::current_path() / (name + ".bmp"), frames, [&] {
      renderer.beginFrame();
      step();
      renderer.flushQueues();
      renderer.endFrame();
    });
  }
  Picture shoot(const std::string& name, const std::function<void()>& step) { return shoot(name, 1, step); }

  // The shot against folder/name.png, folder relative to the source tree.
  void compare(const Picture& shot, const std::filesystem::path& folder, const std::string& name) {
    ASSERT_EQ(shot.width, width) << name << ": no screenshot";
    compareWithReference(shot, std::filesystem::path(QM_SOURCE_DIR) / folder / (name + ".png"),
                         std::filesystem::current_path());
  }

  HiddenGlWindow mGl;
};

} // namespace QmTest

#endif
