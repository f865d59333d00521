/*
 * Runs the first screen as phases that Title::update picks anew on each pass: demo, transition,
 * menus, closing. mDemo and mTransition tell the first three apart, and within the menus the
 * window that is open decides who gets the input. The choices made there collect in mChoice,
 * mLoadSlot and the player-count menu's cursor. After update has returned 1, startGame turns the
 * slot and the cursor into a campaign, or puts the title back at the load window when the slot
 * fails to load.
 */
#include "frontend/Title.h"

#include "battle/world/World.h"
#include "data/SystemData.h"
#include "data/campaign/Campaign.h"
#include "data/save/SaveFile.h"
#include "input/InputState.h"
#include "render/SceneRenderer.h"
#include "render/container/Model.h"
#include "sound/BGM.h"
#include "util/math/RandomUtil.h"
#include "util/service/Services.h"
#include "util/text/Cp932.h"
#include "util/text/StringUtil.h"
#include "widget/ConfigScreen.h"
#include "widget/SaveWindows.h"
#include "widget/Window.h"

#include "GameLib/GameLib.h"
#include "GameLib/Math/Vector3.h"

#include <cmath>

namespace {

using GameLib::Math::Vector3;

const char* const creatureName = "モルタリー"_sj;
constexpr int fadeFrames = 32;
// The closing's count runs past this on the 32nd pass: the fade is done.
constexpr int closingLength = 31;

} // namespace

Title::Title(StandIn) {}

Title::Title() {
  mWorld = std::make_unique<World>();
  mWorld->setGrid(-800.f, -600.f, 800.f, 600.f, 64.f, 64.f);

  // The first target jumps: the screen starts black and fades in.
  mFade.init(static_cast<float>(fadeFrames));
  mFade.setTarget(0.f);
  mFade.setTarget(1.f);
  mChoice = Undecided;

  Services::require<BGM>().playByName("タイトル"_sj);

  // The top-down orthographic view of battles.
  Camera& camera = Services::require<SceneRenderer>().camera();
  camera.reset();
  camera.jumpNext();
  camera.yaw.setTarget(-90.f);
  camera.pitch.setTarget(90.f);
  camera.distance.setTarget(1.f);
  camera.mode = Camera::orthographic;

  mMainMenu.load(layoutPath);
  mTitleScene.loadFile(scenePath);
  // One existing slot is enough to offer continue. Whether a slot still loads is settled later, in
  // startGame.
  bool anySave = false;
  for (int slot = 0; slot < SaveFile::slotCount && !anySave; ++slot) {
    anySave = SaveFile::exists(slot);
  }
  if (anySave) {
    mMainMenu.setCursor("continue");
  } else {
    mMainMenu.disable("continue");
  }

  mDemo = std::make_unique<SceneSet>();
  mDemo->loadFile(demoPath);
  mDemoClock = 0;

  // The creature is a name the title itself needs.
  Database<FoldingContainer>& containers = Services::require<SystemData>().foldingContainer;
  FoldingContainer* creature = containers.get(creatureName);
  if (!creature) {
    GameLib::halt(__FILE__, __LINE__,
                  (containers.path() + ": no member " + creatureName + " (the title's creature)").c_str());
  }
  // Kept for createCreatures, which makes every object from it; halting here spares that method a
  // null check.
  mStandModel = creature->model("stand");
  if (!mStandModel) {
    GameLib::halt(
        __FILE__, __LINE__,
        (std::string(creature->path()) + ": no model stand (the title's creature " + creatureName + ")").c_str());
  }
  mHoldCounter = 0;
}

Title::~Title() = default;

// The transition is tested first because mDemo stays set until it ends. The closing counts as
// menus.
Title::Phase Title::phase() const {
  if (mTransition.running) {
    return Phase::transition;
  }
  return mDemo ? Phase::demo : Phase::menus;
}

// The demo and the transition return early, so no menu reads input until the demo is gone.
int Title::update() {
  // The random sequence depends on the time spent here.
  RandomUtil::generator().getNext();
  SceneRenderer& renderer = Services::require<SceneRenderer>();
  renderer.fade(mFade);

  if (mTransition.running) {
    mDemo->draw();
    mDemoClock += 1;
    mDemo->update();
    // The demo lies under the creatures.
    renderer.flushQueues();
    mWorld->update(nullptr);
    mWorld->draw();
    mTransition.count += 1;
    // The count exceeds transitionLength (120) on the 121st pass. Dropping the demo makes the next
    // pass draw the title scene instead.
    if (mTransition.count > mTransition.limit) {
      mTransition = Counter();
      mDemo.reset();
    }
    return 0;
  }
  if (mDemo) {
    mDemo->draw();
    mDemoClock += 1;
    mDemo->update();
    // The clock was raised just above, so a demo left alone ends on its 1080th pass. The creatures
    // made here first move on the next pass.
    if (mDemoClock >= demoLength || Services::require<InputState>().player(-1).isTriggered(InputButton::decide)) {
      mTransition = Counter{true, 0, transitionLength};
      createCreatures();
    }
    return 0;
  }

  mTitleScene.draw();
  mTitleScene.update();
  renderer.flushQueues();
  // The world goes on after the transition: the last of the 400 creatures start at time -133,
  // later than its 121 passes, and fly over the title scene.
  mWorld->update(nullptr);
  mWorld->draw();
  // During the closing the menus are neither run nor drawn, so the choice, the slot and the
  // player-count cursor stay as decided until startGame reads them.
  if (mClosing.running) {
    mClosing.count += 1;
    return mClosing.count > mClosing.limit ? 1 : 0;
  }
  updateMenus();
  return 0;
}

// One window gets the whole pass, and the order of the tests is the order of precedence. The
// player-count menu comes before the load window because both exist once a slot is chosen;
// cancelling the former brings the latter back.
void Title::updateMenus() {
  if (mConfigScreen) {
    if (mConfigScreen->update() == 1) {
      mConfigScreen.reset();
    }
    return;
  }
  if (mPlayerCountMenu) {
    const int result = mPlayerCountMenu->run(true, DrawState());
    if (result == 1) {
      // Checked before the closing starts, because playerCount gives 0 for other members and
      // startGame would pass that on to the campaign.
      if (!mPlayerCountMenu->isCursorOn("1") && !mPlayerCountMenu->isCursorOn("2")) {
        GameLib::halt(__FILE__, __LINE__,
                      (mPlayerCountMenu->path() + ": the member chosen, " +
                       mPlayerCountMenu->memberName(mPlayerCountMenu->cursor()) +
                       ", is no player count (\"1\" or \"2\")")
                          .c_str());
      }
      SystemResources::playCursorOk();
      // The menu is kept through the closing, as playerCount reads its cursor afterwards. The load
      // window is kept too, for a load that fails.
      startClosing();
    } else if (result == 2) {
      // Back to where the menu was opened from: the slot window or the main menu.
      mPlayerCountMenu.reset();
    }
    return;
  }
  if (mLoadWindow) {
    const int result = SaveMenu::updateLoadWindow(*mLoadWindow);
    if (result == 1) {
      mChoice = Play;
      mLoadSlot = mLoadWindow->selectedId();
      openPlayerCountMenu();
    } else if (result == 2) {
      mLoadWindow.reset();
      mLoadSlot = -1;
      mChoice = Undecided;
    }
    return;
  }
  if (mBgmTestWindow) {
    if (updateBgmTestWindow() == 1) {
      mBgmTestWindow.reset();
    }
    return;
  }
  if (mMainMenu.run(false, DrawState()) == 1) {
    if (mMainMenu.isCursorOn("start")) {
      mChoice = Play;
      // A negative slot sends startGame to the new-game defaults.
      mLoadSlot = -1;
      openPlayerCountMenu();
    } else if (mMainMenu.isCursorOn("continue")) {
      mLoadWindow = new Window();
      SaveMenu::initSlotWindow(*mLoadWindow);
    } else if (mMainMenu.isCursorOn("config")) {
      mConfigScreen = new ConfigScreen();
    } else if (mMainMenu.isCursorOn("quit")) {
      mChoice = Quit;
      startClosing();
    }
    return;
  }
  watchBgmTestKeys();
}

void Title::openPlayerCountMenu() {
  mPlayerCountMenu = new LayoutMenu();
  mPlayerCountMenu->load("arc/scene/title/人数選択layout.txt"_sj);
  if (Services::require<InputState>().joystickCount() > 1) {
    mPlayerCountMenu->setCursor("2");
  }
}

// The pass that calls this does not count. The following ones count from 1, and update returns 1
// when the count reaches 32.
void Title::startClosing() {
  mFade.setTarget(0.f);
  mClosing = Counter{true, 0, closingLength};
}

// Fills the world in one go and staggers the objects by negative start times, so nothing has to be
// spawned later. If create gives null, the rest of the stream is left out.
void Title::createCreatures() {
  const GameLib::Math::Random& random = RandomUtil::generator();
  const float radians = 225.f * 3.14159265358979f / 180.f;
  const Vector3 direction(std::cos(radians), std::sin(radians), 0.f);
  for (int i = 0; i < creatureCount; ++i) {
    WorldObject* object = mWorld->create(mStandModel);
    if (!object) {
      break;
    }
    object->setGroup(1, 1, nullptr);
    object->setCollideMasks(1, 0, 1);
    // A random point of the diagonal from the lower right to the upper left,
    // started outside the upper right and flying to the lower left.
    const float t = random.getFloat(1.f);
    // t = 0 gives (400, -300), t = 0.5 the centre and t = 1 (-400, 300). The start lies 520 units
    // back against the flight, for t = 0.5 at about (368, 368).
    const Vector3 point(400.f * (1.f - t) - 400.f * t, -300.f * (1.f - t) + 300.f * t, 0.f);
    object->position.setPosition(Vector3(point.x - 520.f * direction.x, point.y - 520.f * direction.y, 0.f));
    object->position.setVelocity(Vector3(8.666667f * direction.x, 8.666667f * direction.y, 0.f));
    object->rotation.setPosition(Vector3(0.f, 0.f, 225.f));
    // The 520 units to the diagonal take 60 frames at 8.666667 each, so 120 frames end as far
    // beyond it as the flight began before it.
    object->life = 120;
    // Three start in each frame.
    object->time = -static_cast<float>(i / 3);
    const float s = 2.f - random.getFloat(0.2f);
    object->scale.setPosition(Vector3(s, s, s));
  }
  // One more, 90 seconds later, rolling along the bottom from right to left.
  if (WorldObject* roller = mWorld->create(mStandModel)) {
    roller->position.setPosition(Vector3(600.f, -268.f, 0.f));
    roller->position.setVelocity(Vector3(-2.f, 0.f, 0.f));
    // At 2 units a frame, 600 frames lead from x = 600 to x = -600. The spin of 18 degrees a frame
    // makes a full turn every 20 frames.
    roller->life = 600;
    roller->time = -5400.f;
    roller->rotation.setVelocity(Vector3(0.f, 0.f, 18.f));
  }
}

void Title::watchBgmTestKeys() {
  const PlayerInput& input = Services::require<InputState>().player(-1);
  using namespace InputButton;
  const bool exactly = !input.isDown(up) && !input.isDown(right) && !input.isDown(down) && input.isDown(left) &&
                       !input.isDown(decide) && input.isDown(cancel) && input.isDown(messageSkip);
  // Releasing one of the three keys or pressing one of the other four starts the hold over.
  if (!exactly) {
    mHoldCounter = 0;
    return;
  }
  mHoldCounter += 1;
  if (mHoldCounter > bgmTestHold) {
    // Counted afresh, so that the window does not open again at once when
    // it is closed with the keys still held.
    mHoldCounter = 0;
    mBgmTestWindow = new Window();
    mBgmTestWindow->setCentre(0.f, 0.f);
    // No index is -1, so no line is marked until a track is played from this window, although the
    // title music is running.
    mBgmPlaying = -1;
    fillBgmTestWindow();
  }
}

// The mark of the playing track is the font its line is added with, so moving it means building
// the lines again. The number shown is one above the id: track 0 reads as 1, and its id 0 goes to
// playIndex.
void Title::fillBgmTestWindow() {
  mBgmTestWindow->clear();
  const BGM& bgm = Services::require<BGM>();
  for (int i = 0; i < bgm.entryCount(); ++i) {
    MyString number;
    StringUtil::formatInt(true, 2, number, i + 1);
    mBgmTestWindow->addText(true, number.c_str(), i == mBgmPlaying ? 2 : 1, Window::itemColor, i);
  }
}

int Title::updateBgmTestWindow() {
  const int result = mBgmTestWindow->update(true, true);
  mBgmTestWindow->draw();
  if (result == 2) {
    return 1;
  }
  if (result == 1) {
    BGM& bgm = Services::require<BGM>();
    const int track = mBgmTestWindow->selectedId();
    bgm.stop();
    bgm.playIndex(track);
    mBgmPlaying = track;
    fillBgmTestWindow();
  }
  return 0;
}

// Meant for the time after update has returned 1 with Play chosen. On a failed load, clearing
// mClosing lets the menus run again, and with the player-count menu gone updateMenus reaches the
// load window.
Title::Start Title::startGame(Campaign& campaign) {
  if (mLoadSlot >= 0) {
    if (!SaveMenu::loadSelected(mLoadSlot, campaign)) {
      // The slot changed on disk after the window took it: back to the
      // window, which shows the slot as it is now.
      mChoice = Undecided;
      mLoadSlot = -1;
      mClosing = Counter();
      mFade.setTarget(1.f);
      mPlayerCountMenu.reset();
      if (mLoadWindow) {
        SaveMenu::fillSlotWindow(*mLoadWindow);
      }
      return Start::loadFailed;
    }
  } else {
    campaign.setNewGameDefaults();
  }
  // Set after the load or the defaults, so that the number chosen in the menu is the one that
  // stands.
  campaign.setPlayerNumber(playerCount());
  return Start::ready;
}

int Title::playerCount() const {
  if (!mPlayerCountMenu) {
    return 0;
  }
  if (mPlayerCountMenu->isCursorOn("1")) {
    return 1;
  }
  return mPlayerCountMenu->isCursorOn("2") ? 2 : 0;
}
