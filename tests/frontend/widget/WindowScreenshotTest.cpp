// Windows of the sample game drawn by the real OpenGL device on a hidden SDL
// window (offscreen driver), captured by the kit's screenshot and compared,
// with a tolerance, with the pictures in tests/frontend/widget/reference/.
//
// When the pictures are meant to change, regenerate them with
//   QM_UPDATE_REFERENCES=1 ctest --test-dir build -R WindowScreenshot
// and commit the new PNG files.

#include "support/SystemDataServices.h"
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
#include "support/HiddenGlWindow.h"
#include "support/Picture.h"
#include "support/SampleData.h"
#include "util/math/RandomUtil.h"

#include "GameLib/Input/Testing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int width = 800;
constexpr int height = 600;

using QmTest::Picture;

class WindowScreenshot : public QmTest::GameServicesTest {
protected:
  void SetUp() override {
    GameServicesTest::SetUp();
    ASSERT_TRUE(mGl.open("window screenshot", width, height));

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
    mGl.close();
    GameServicesTest::TearDown();
  }

  // The updates of the opening, no button down: the cursor has reached the
  // first selectable item.
  static void open(Window& window) {
    // A fixed number of updates puts every picture at the same frame of its window.
    for (int i = 0; i < Window::openingFrames; ++i) {
      window.update(true, false);
    }
  }

  // One displayed frame of what draw draws, captured to the test's folder.
  template <class F>
  Picture shoot(F&& draw, const std::string& name) {
    SceneRenderer& renderer = services.require<SceneRenderer>();
    return mGl.shoot(fs::current_path() / (name + ".bmp"), [&] {
      renderer.beginFrame();
      draw();
      renderer.flushQueues();
      renderer.endFrame();
    });
  }

  void compare(const Picture& shot, const std::string& name) {
    ASSERT_EQ(shot.width, width) << name << ": no screenshot";
    QmTest::compareWithReference(
        shot, fs::path(QM_SOURCE_DIR) / "tests" / "frontend" / "widget" / "reference" / (name + ".png"),
        fs::current_path());
  }

  QmTest::HiddenGlWindow mGl;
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
