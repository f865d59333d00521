// Windows of the sample game drawn by the real OpenGL device on a hidden SDL
// window (offscreen driver), compared with the pictures in
// tests/widget/reference/ (see support/ScreenshotTest.h).

#include "data/SystemData.h"
#include "data/campaign/Campaign.h"
#include "data/save/SaveFile.h"
#include "file/nml/NmlElement.h"
#include "support/ScreenshotTest.h"
#include "util/text/Cp932.h"
#include "widget/SaveWindows.h"
#include "widget/Window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;

using QmTest::Picture;

class WindowScreenshot : public QmTest::ScreenshotTest {
protected:
  void SetUp() override {
    ScreenshotTest::SetUp();
    // The saves go to the test's own folder.
    openWindow("window screenshot");
    // A fatal failure inside openWindow() leaves just that function, so it is checked here; the
    // screen services must not start without a window.
    if (HasFatalFailure()) {
      return;
    }
    startScreenServices();
    services.create<CurrentSaveSlot>();
  }

  // The updates of the opening, no button down: the cursor has reached the
  // first selectable item.
  static void open(Window& window) {
    // With fewer updates the shot would catch the window still opening.
    for (int i = 0; i < Window::openingFrames; ++i) {
      window.update(true, false);
    }
  }

  void compare(const Picture& shot, const std::string& name) {
    // The base has to be named: this two-argument compare() hides its three-argument one.
    ScreenshotTest::compare(shot, "tests/widget/reference", name);
  }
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
  const Picture shot = shoot("menu-window", [&] { menu.draw(); });
  compare(shot, "menu-window");
}

TEST_F(WindowScreenshot, AConfirmDialog) {
  // No setTopLeft() here: the picture also holds the place the dialog takes by itself.
  Window question;
  question.setConfirm("終わりますか？"_sj, true);
  open(question);
  const Picture shot = shoot("confirm-dialog", [&] { question.draw(); });
  compare(shot, "confirm-dialog");
}

TEST_F(WindowScreenshot, TheSaveWindowWithADamagedSlot) {
  Campaign campaign;
  campaign.setNewGameDefaults();
  // An hour is 216000 and a minute 3600, so the count runs at 60 per second: 648000 + 90000 =
  // 738000.
  campaign.playTime().low = 216000 * 3 + 3600 * 25; // 3 hours 25 minutes
  SaveFile file;
  file.build(campaign);
  MyString text;
  NmlElement::write(text, file.document(), false);
  // A fixed date keeps the picture the same on any day. The pattern stops at the first closing
  // brace, so the head must hold no nested block.
  const auto dated = [&](const char* head) { return std::regex_replace(text, std::regex("head\\{[^}]*\\}"), head); };
  const auto writeSlot = [](int slot, const std::string& bytes) {
    fs::create_directories("savedata");
    std::ofstream(SaveFile::path(slot).c_str(), std::ios::binary) << bytes;
  };
  writeSlot(0, dated("head{year 2024;month 3;day 5;hour 21;minute 7;version 0;}"));
  // An element that is never closed. Slot 2 gets no file at all, so the picture has an empty slot
  // as well.
  writeSlot(1, "damaged{;");
  // The later date, and also written last: the window opens with its cursor on the newest save.
  writeSlot(3, dated("head{year 2024;month 11;day 30;hour 8;minute 0;version 0;}"));
  Window window;
  // The files must be in place by now, as the lines are made from what the slots hold.
  SaveMenu::initSlotWindow(window);
  open(window);
  const Picture shot = shoot("save-window", [&] { window.draw(); });
  compare(shot, "save-window");
}

} // namespace
