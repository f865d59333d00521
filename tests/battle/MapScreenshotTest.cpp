// A sample battlefield drawn by the real OpenGL device on a hidden SDL
// window (offscreen driver) through the orthographic battle camera,
// captured by the kit's screenshot and compared, with a tolerance, with the
// reference picture in tests/battle/reference/.
//
// When the picture is meant to change, regenerate the reference with
//   QM_UPDATE_REFERENCES=1 ctest --test-dir build -R MapScreenshot
// and commit the new PNG file.

#include "battle/map/Map.h"
#include "data/SystemData.h"
#include "render/SceneRenderer.h"
#include "render/resource/ResourceManager.h"
#include "support/HiddenGlWindow.h"
#include "support/Picture.h"
#include "support/SystemDataServices.h"
#include "util/math/RandomUtil.h"
#include "util/service/Services.h"
#include "util/text/Cp932.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int width = 400;
constexpr int height = 300;

using QmTest::Picture;

class MapScreenshot : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(mGl.open("map screenshot", width, height));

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
    mGl.close();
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
    return mGl.shoot(mShots / (name + ".bmp"), [&] {
      renderer.beginFrame();
      map.draw(0.f);
      renderer.flushQueues();
      renderer.endFrame();
    });
  }

  void compare(const Picture& shot, const std::string& name) {
    ASSERT_EQ(shot.width, width) << name << ": no screenshot";
    QmTest::compareWithReference(
        shot, std::filesystem::path(QM_SOURCE_DIR) / "tests" / "battle" / "reference" / (name + ".png"), mShots);
  }

  QmTest::HiddenGlWindow mGl;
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
