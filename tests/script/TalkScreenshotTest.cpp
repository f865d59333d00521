// A talk scene of the sample game (wallpaper, letterbox, two speakers with
// their balloons, a caption) drawn by the real OpenGL device on a hidden SDL
// window (offscreen driver), captured by the kit's screenshot and compared,
// with a tolerance, with the picture in tests/script/reference/.
//
// When the picture is meant to change, regenerate it with
//   QM_UPDATE_REFERENCES=1 ctest --test-dir build -R TalkScreenshot
// and commit the new PNG file.

#include "util/text/Cp932.h"

#include "data/SystemData.h"
#include "file/nml/NmlElement.h"
#include "input/InputState.h"
#include "render/SceneRenderer.h"
#include "render/resource/ResourceManager.h"
#include "script/talk/FaceManager.h"
#include "script/talk/TalkCommands.h"
#include "script/talk/TalkScene.h"
#include "sound/SoundEffectQueue.h"
#include "support/GameServicesTest.h"
#include "support/HiddenGlWindow.h"
#include "support/Picture.h"
#include "support/SampleData.h"
#include "util/math/RandomUtil.h"
#include "widget/FrontEnd.h"
#include "widget/SystemPictures.h"

#include "GameLib/Input/Testing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int width = 800;
constexpr int height = 600;

using QmTest::Picture;

class TalkScreenshot : public QmTest::GameServicesTest {
protected:
  void SetUp() override {
    GameServicesTest::SetUp();
    ASSERT_TRUE(gl_.open("talk screenshot", width, height));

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
    gl_.close();
    GameServicesTest::TearDown();
  }

  Picture shoot(TalkScene& scene, const std::string& name) {
    SceneRenderer& renderer = services.require<SceneRenderer>();
    return gl_.shoot(fs::current_path() / (name + ".bmp"), [&] {
      renderer.beginFrame();
      scene.draw();
      renderer.flushQueues();
      renderer.endFrame();
    });
  }

  void compare(const Picture& shot, const std::string& name) {
    ASSERT_EQ(shot.width, width) << name << ": no screenshot";
    QmTest::compareWithReference(shot, fs::path(QM_SOURCE_DIR) / "tests" / "script" / "reference" / (name + ".png"),
                                 fs::current_path());
  }

  QmTest::HiddenGlWindow gl_;
};

TEST_F(TalkScreenshot, TwoSpeakersAndACaption) {
  std::ofstream("talk.txt", std::ios::binary)
      << "setWallpaper{name default;}createMargin{}"
         "createChara{face ネロ通常;position left,0,0;}createChara{face マベ通常;position right,0,0;}"_sj
         "createMessage{chara ネロ笑;message 渡しの向こうに巣がある。;hold false;}"_sj
         "createMessage{chara マベ通常;message 気をつけて進みましょう。;hold false;}"_sj
         "createTelop{message 湿原の谷、葦の渡し;position bottom;}"_sj;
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
