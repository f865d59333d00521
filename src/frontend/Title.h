#ifndef QM_FRONTEND_TITLE_H
#define QM_FRONTEND_TITLE_H

// The first screen, and the one the reset button returns to. It plays the
// opening demo (arc/scene/title/demo/scene.txt, 1080 frames, cut short by
// decide), then a stream of 400 creatures ("stand" of the folding container
// "モルタリー") flies across the picture on the title's own object World
// while the demo gives way to the title scene (arc/scene/title/scene.txt)
// and its main menu (arc/scene/title/layout.txt: start, continue, config,
// quit). Start, and a valid slot chosen in the load window after continue,
// lead to the player-count menu (人数選択layout.txt: members "1" and "2");
// config opens the options screen; quit ends the program. A final choice
// fades the screen out over 32 frames; then update returns 1 and the flow
// reads choice: 0 play (startGame sets the campaign up), 2 quit.
//
// Left, cancel and messageSkip held alone for 31 passes on the idle main
// menu open the BGM test: one line per track of the BGM list, decide plays
// it.

#include "render/container/SceneSet.h"
#include "render/time/Tween.h"
#include "util/container/OwnerPtr.h"
#include "widget/LayoutMenu.h"

#include <memory>

class Campaign;
class ConfigScreen;
class Model;
class Window;
class World;

class Title {
public:
  enum Choice : int {
    Play = 0,
    Quit = 2,
    Undecided = 3,
  };

  // What startGame made of the campaign.
  enum class Start {
    ready,      // a new game or a loaded slot: the campaign can run
    loadFailed, // the chosen slot no longer loads: the title goes on
  };

  static constexpr const char* layoutPath = "arc/scene/title/layout.txt";
  static constexpr const char* scenePath = "arc/scene/title/scene.txt";
  static constexpr const char* demoPath = "arc/scene/title/demo/scene.txt";
  static constexpr int demoLength = 1080;
  // The transition lasts until its count exceeds this.
  static constexpr int transitionLength = 120;
  static constexpr int creatureCount = 400;
  // Passes of the BGM-test hold before the window opens (it opens on the next).
  static constexpr int bgmTestHold = 30;

  // Loads the scenes, the main menu and the creature, starts the title music
  // and sets the camera's top-down view.
  Title();
  virtual ~Title();
  Title(const Title&) = delete;
  Title& operator=(const Title&) = delete;

  // One logic pass (input and drawing); 1 when the title is finished (after
  // the closing fade), else 0.
  virtual int update();
  int choice() const { return mChoice; }
  // Sets up the campaign for play: the slot chosen in the load window loaded
  // into it, or the new-game defaults; then the player number. A slot that
  // no longer loads (changed on disk since the window checked it) leaves
  // the title undecided again, back at the load window.
  virtual Start startGame(Campaign& campaign);
  // 1 or 2 by the player-count menu's cursor member, 0 without that menu.
  virtual int playerCount() const;

  // The screen's parts, for tests.
  enum class Phase { demo, transition, menus };
  Phase phase() const;
  const LayoutMenu& mainMenu() const { return mMainMenu; }
  const LayoutMenu* playerCountMenu() const { return mPlayerCountMenu.get(); }
  const Window* loadWindow() const { return mLoadWindow.get(); }
  const ConfigScreen* configScreen() const { return mConfigScreen.get(); }
  const Window* bgmTestWindow() const { return mBgmTestWindow.get(); }
  bool isClosing() const { return mClosing.running; }
  int demoClock() const { return mDemoClock; }
  const World* world() const { return mWorld.get(); }
  const Tween& fade() const { return mFade; }

protected:
  // For the flow's stand-ins: a title that loads and shows nothing.
  struct StandIn {};
  explicit Title(StandIn);

  int mChoice = Undecided;
  int mLoadSlot = -1; // the save slot chosen to continue; -1 a new game

private:
  struct Counter {
    bool running = false;
    int count = 0;
    int limit = 0;
  };

  void updateMenus();
  void openPlayerCountMenu();
  void startClosing();
  void createCreatures();
  // The hidden BGM test: the hold of left, cancel and messageSkip.
  void watchBgmTestKeys();
  void fillBgmTestWindow();
  // 1 when the BGM test window is closed.
  int updateBgmTestWindow();

  std::unique_ptr<World> mWorld;
  OwnerPtr<ConfigScreen> mConfigScreen;
  OwnerPtr<Window> mLoadWindow;
  OwnerPtr<Window> mBgmTestWindow;
  int mBgmPlaying = -1;
  std::unique_ptr<SceneSet> mDemo;
  int mDemoClock = 0;
  Counter mTransition;
  Counter mClosing;
  SceneSet mTitleScene;
  int mHoldCounter = 0;
  LayoutMenu mMainMenu;
  OwnerPtr<LayoutMenu> mPlayerCountMenu;
  const Model* mStandModel = nullptr;
  Tween mFade;
};

#endif
