// The sample title scene drawn by the real OpenGL device on a hidden SDL
// window (offscreen driver), captured by the kit's screenshot and compared,
// with a tolerance, with the reference pictures in tests/render/reference/.
//
// When the picture is meant to change, regenerate the references with
//   QM_UPDATE_REFERENCES=1 ctest --test-dir build -R SceneScreenshot
// and commit the new PNG files.

#include "render/SceneRenderer.h"
#include "render/container/ContainerImpl.h"
#include "render/container/SceneSet.h"
#include "render/container/Texture.h"
#include "render/resource/ResourceManager.h"
#include "support/HiddenGlWindow.h"
#include "support/Picture.h"
#include "util/service/Services.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using QmTest::Picture;

constexpr int width = 400;
constexpr int height = 300;

class SceneScreenshot : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(mGl.open("scene screenshot", width, height));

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
    mGl.close();
  }

  // One displayed frame of the set, captured to the test's folder.
  Picture shoot(const SceneSet& set, const std::string& name) {
    SceneRenderer& renderer = services.require<SceneRenderer>();
    return mGl.shoot(mShots / (name + ".bmp"), [&] {
      renderer.beginFrame();
      set.draw();
      renderer.flushQueues();
      renderer.endFrame();
    });
  }

  void compare(const Picture& shot, const std::string& name) {
    ASSERT_EQ(shot.width, width) << name << ": no screenshot";
    QmTest::compareWithReference(shot, fs::path(QM_SOURCE_DIR) / "tests" / "render" / "reference" / (name + ".png"),
                                 mShots);
  }

  QmTest::HiddenGlWindow mGl;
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
  EXPECT_GT(QmTest::differingPixels(first, later), 20);
}

} // namespace
