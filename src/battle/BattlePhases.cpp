/*
 * Runs the modal screens that pause a battle or bring it to its end. Each phase advances its own
 * counter or menu once per update and acts through the battle's calls. Pause leaves the stack by
 * returning 1; the other phases return 0 throughout and stay until the battle acts on the result
 * or retry they asked for.
 */
#include "battle/BattlePhases.h"

#include "battle/Battle.h"
#include "data/definition/Stage.h"
#include "render/SceneRenderer.h"
#include "render/container/Model.h"
#include "util/service/Services.h"
#include "util/text/Cp932.h"

#include "GameLib/GameLib.h"

#include <string>

namespace BattleStuff {

namespace {

constexpr unsigned headingColor = 0xffffff80u;
constexpr unsigned itemColor = 0xffc0c0c0u;

// These are item ids, not rows: the menu shows sortieAgain second although its id is 2. Choices
// are compared by id, so the rows can be reordered freely.
enum PauseItem : int { resume = 0, giveUp = 1, sortieAgain = 2, settings = 3 };

} // namespace

// --- Pause ---

Pause::Pause(Battle& battle) {
  // Extra mode takes precedence over the difficulty. A difficulty outside 0 to 2 leaves the
  // heading null, and the menu then has no label.
  const char* heading = nullptr;
  if (battle.stage().isExtraMode()) {
    heading = "EXTRA STAGE";
  } else if (battle.difficulty() == 0) {
    heading = "難易度EASY"_sj;
  } else if (battle.difficulty() == 1) {
    heading = "難易度NORMAL"_sj;
  } else if (battle.difficulty() == 2) {
    heading = "難易度HARD"_sj;
  }
  if (heading) {
    mMenu.addLabel(heading, 1, headingColor);
  }
  mMenu.addItem("再開"_sj, 1, itemColor, resume);
  mMenu.addItem("再出撃"_sj, 1, itemColor, sortieAgain);
  mMenu.addItem("ギブアップ"_sj, 1, itemColor, giveUp);
  mMenu.addItem("設定"_sj, 1, itemColor, settings);
  mMenu.setCentre(0.f, 0.f);
  mDim.init(32.f);
  mDim.setTarget(1.f);
  mDim.setTarget(0.5f);
}

// One layer runs per pass: closing, then the confirm window, then the settings screen, then the
// menu. While an upper layer is open the menu is neither updated nor drawn.
int Pause::update(Battle& battle) {
  Services::require<SceneRenderer>().fadeOverlay(mDim);
  mDim.advance();
  if (mClosing) {
    mCloseTime += 1;
    // The phase stays for closeFrames passes while the dimming eases back, and leaves on the next
    // one.
    return closeFrames < mCloseTime ? 1 : 0;
  }
  if (mConfirm) {
    const int answer = mConfirm->runConfirm();
    if (answer == 1) {
      // The menu stood still while the question was open, so its selected id is still the item
      // that opened it.
      if (mMenu.selectedId() == giveUp) {
        battle.escape();
      } else if (mMenu.selectedId() == sortieAgain) {
        battle.retry();
      }
      // New phases join at the stack's tail and only the first runs, so the pause has to leave at
      // once for the one that follows it.
      return 1;
    }
    if (answer == 2) {
      mConfirm.reset();
    }
    return 0;
  }
  if (mOptions) {
    if (mOptions->update() == 1) {
      mOptions.reset();
    }
    return 0;
  }
  const int result = mMenu.update(true, true);
  mMenu.draw();
  const int id = mMenu.selectedId();
  if (result == 2 || (result == 1 && id == resume)) {
    mDim.setTarget(1.f);
    mClosing = true;
    mCloseTime = 0;
  } else if (result == 1 && (id == giveUp || id == sortieAgain)) {
    mConfirm = std::make_unique<Window>();
    mConfirm->setConfirm("本当に？"_sj, true);
    mConfirm->setCentre(0.f, 0.f);
  } else if (result == 1 && id == settings) {
    mOptions = std::make_unique<ConfigScreen>();
  }
  return 0;
}

// --- Pictures ---

const Model& ResultPictures::model(const char* name) {
  // The file is loaded on the first request and reused after that. The returned reference points
  // into the container, so it must not outlive it.
  if (mContainer.isEmpty()) {
    mContainer.load(path);
  }
  const Model* found = mContainer.model(name);
  if (!found) {
    const std::string message = std::string(path) + ": the model \"" + name + "\" is required";
    HALT(message.c_str());
  }
  return *found;
}

// --- Complete ---

Complete::Complete() : mPicture(&mPictures.model("complete")) {}

int Complete::update(Battle& battle) {
  mPicture->draw(DrawState(), static_cast<float>(mTime));
  // Tested for equality so that the fade starts once; the end test below holds on every later pass
  // and simply repeats the same result.
  if (mTime == fadeOutTime) {
    battle.fadeOut();
  }
  if (mTime > endTime) {
    battle.endPlay(Battle::Complete);
  }
  mTime += 1;
  return 0;
}

// --- Failed ---

Failed::Failed() : mPicture(&mPictures.model("failed")) {
  mMenu.addItem("再出撃"_sj, 1, itemColor, 0);
  mMenu.addItem("ギブアップ"_sj, 1, itemColor, 1);
  mMenu.setCentre(0.f, -100.f);
}

int Failed::update(Battle& battle) {
  mPicture->draw(DrawState(), static_cast<float>(mTime));
  // Once a choice is made the menu is no longer run, so it cannot be changed during the fade. The
  // choice takes effect on the single pass where the countdown reaches 0.
  if (mCountdown > 0) {
    mCountdown -= 1;
    if (mCountdown == 0) {
      if (mGiveUpChosen) {
        battle.endPlay(Battle::Failed);
      } else if (mRetryChosen) {
        battle.requestRetry();
      }
    }
  } else if (mTime > menuTime) {
    const int result = mMenu.update(true, false);
    mMenu.draw();
    if (result == 1) {
      battle.fadeOut();
      mCountdown = fadeFrames;
      // Ids here belong to this menu: 0 is the retry, whereas 0 in the pause menu resumes play.
      mRetryChosen = mMenu.selectedId() == 0;
      mGiveUpChosen = mMenu.selectedId() == 1;
    }
  }
  mTime += 1;
  return 0;
}

// --- Escape and Retry ---

int Escape::update(Battle& battle) {
  if (mTime == 0) {
    battle.fadeOut();
  }
  // The counter runs from 0 to 33, so the battle ends on the 34th pass, after the 32 frames of
  // Battle::fadeFrames.
  if (mTime > 32) {
    battle.endPlay(Battle::Escaped);
  }
  mTime += 1;
  return 0;
}

int Retry::update(Battle& battle) {
  if (mTime == 0) {
    battle.fadeOut();
  }
  // Same timing as Escape, but the battle is asked to start again instead of being given a result.
  if (mTime > 32) {
    battle.requestRetry();
  }
  mTime += 1;
  return 0;
}

} // namespace BattleStuff
