#ifndef QM_TESTS_FRONTEND_SCREENTESTSUPPORT_H
#define QM_TESTS_FRONTEND_SCREENTESTSUPPORT_H

// Screens between battles on the recording backend: the window fixture's
// renderer, input and plain system pictures, with the sample game's lists
// (make.txt and the wallpaper list too), its clear marks and wallpaper, the
// definition lists, a silent music player and a new-game campaign for one
// player. Screens are driven frame by frame with scripted keys. A screen's
// guide is a recording stand-in, or, after startTalk, the sample game's
// own guide with its faces.

#include "support/PlayedSounds.h"
#include "support/RecordingBGM.h"
#include "support/SystemDataServices.h"
#include "widget/WidgetTestSupport.h"

#include "data/SystemData.h"
#include "data/campaign/Campaign.h"
#include "data/save/SaveFile.h"
#include "frontend/ScreenGuide.h"
#include "script/talk/FaceManager.h"
#include "script/talk/TalkScene.h"
#include "sound/BGM.h"
#include "support/SampleData.h"
#include "util/math/RandomUtil.h"
#include "widget/FrontEnd.h"
#include "widget/Window.h"

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ScreenTest {

using namespace WidgetTest;

// A guide that records the blocks it was asked to play; it is idle (has
// nothing left to play) unless told otherwise.
class RecordingGuide : public ScreenGuide {
public:
  explicit RecordingGuide(std::vector<std::string>& played, const bool* idle = nullptr)
    : mPlayed(played), mIdle(idle) {}
  void playBlock(const char* name) override { mPlayed.push_back(name); }
  bool step() override { return !mIdle || *mIdle; }

private:
  std::vector<std::string>& mPlayed;
  const bool* mIdle;
};

class ScreenFixture : public WidgetFixture {
protected:
  void SetUp() override {
    WidgetFixture::SetUp();
    QmTest::copySampleLists();
    QmTest::copySampleLists({"arc/data/make.txt", "arc/picture/wallpaper/list.txt"});
    QmTest::copyGameFiles({"arc/picture/frontEnd", "arc/picture/wallpaper", "bgm/bgm.txt"});
    QmTest::startSystemData(services);
    services.create<GameRandom>(1u);
    services.adopt<BGM>(new QmTest::RecordingBGM());
    services.create<CurrentSaveSlot>();
    mCampaign = std::make_unique<Campaign>();
    mCampaign->setNewGameDefaults();
    mCampaign->setPlayerNumber(1);
  }
  void TearDown() override {
    mCampaign.reset();
    services.destroy<BGM>();
    services.destroy<GameRandom>();
    services.destroy<SystemData>();
    WidgetFixture::TearDown();
  }

  // Appends members to the sample article list and reads the lists again,
  // with a new-game campaign over them.
  void appendArticles(const std::string& members) {
    mCampaign.reset();
    {
      std::ofstream list("arc/data/article.txt", std::ios::app | std::ios::binary);
      list << members;
    }
    QmTest::reloadShellsAndArticles(data());
    mCampaign = std::make_unique<Campaign>();
    mCampaign->setNewGameDefaults();
    mCampaign->setPlayerNumber(1);
  }

  // What the sample game's guides need: their files, the faces and the
  // front end's balloon frame.
  void startTalk() {
    QmTest::copySampleLists({"arc/data/script/shopGuide.txt", "arc/data/script/makeGuide.txt"});
    QmTest::copyGameFiles({"arc/face"});
    services.create<FaceManager>();
    services.create<FrontEnd>();
  }
  // For each text a guide's balloons showed in n frames of f without keys:
  // the number of frames in which it was drawn (a text being revealed is
  // drawn as its beginning).
  template <class F>
  std::map<std::string, int> balloonsDuring(int n, F&& f) {
    std::map<std::string, int> shown;
    for (int i = 0; i < n; ++i) {
      forgetDrawn();
      release();
      f();
      for (const DrawnText& text : drawnTexts()) {
        if (text.color == TalkStuff::Text::balloonColor) {
          ++shown[text.text];
        }
      }
    }
    return shown;
  }

  Campaign& campaign() { return *mCampaign; }
  SystemData& data() { return services.require<SystemData>(); }
  const Article& article(const char* name) {
    const Article* found = data().article.get(name);
    EXPECT_NE(found, nullptr) << name;
    return *found;
  }
  const Stage& stage(const char* name) {
    const Stage* found = data().stage.get(name);
    EXPECT_NE(found, nullptr) << name;
    return *found;
  }

  // n frames of f with no key down.
  template <class F>
  void idle(int n, F&& f) {
    for (int i = 0; i < n; ++i) {
      release();
      f();
    }
  }
  // The frames a window just opened needs before it takes input.
  template <class F>
  void opening(F&& f) {
    idle(Window::openingFrames - 1, f);
  }
  // A press of one key on released buttons: a frame without it, then one
  // with it; the second frame's result.
  template <class F>
  auto tap(int key, F&& f) {
    release();
    f();
    press({key});
    return f();
  }

  // One frame of a screen over the campaign; its result (1: it is done).
  template <class Screen>
  int frame(Screen& screen) {
    return screen.update(campaign());
  }
  // A press of one key on the screen; that frame's result.
  template <class Screen>
  int tapOn(Screen& screen, int key) {
    return tap(key, [&] { return frame(screen); });
  }
  // The frames the screen's window just opened needs before it takes input.
  template <class Screen>
  void openWindow(Screen& screen) {
    opening([&] { frame(screen); });
  }

  // The texts of a window's items, in order.
  static std::vector<std::string> itemTexts(const Window& window) {
    std::vector<std::string> out;
    for (int i = 0; i < window.itemCount(); ++i) {
      if (const auto* text = dynamic_cast<const Widget::Text*>(window.item(i).widget.get())) {
        out.push_back(text->text());
      }
    }
    return out;
  }
  // The ids of a window's enabled items, in order.
  static std::vector<int> enabledIds(const Window& window) {
    std::vector<int> out;
    for (int i = 0; i < window.itemCount(); ++i) {
      if (window.item(i).enabled) {
        out.push_back(window.item(i).id);
      }
    }
    return out;
  }
  static const Widget::Text& textItem(const Window& window, int i) {
    return dynamic_cast<const Widget::Text&>(*window.item(i).widget);
  }

  std::unique_ptr<Campaign> mCampaign;
};

} // namespace ScreenTest

#endif
