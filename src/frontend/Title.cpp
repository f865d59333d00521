#include "frontend/Title.h"
#include "util/service/Services.h"

#include "data/SystemData.h"
#include "data/campaign/Campaign.h"
#include "data/save/SaveFile.h"
#include "input/InputState.h"
#include "render/SceneRenderer.h"

Title::Title() = default;

Title::~Title() = default;

int Title::update() {
  const InputState* inputState = Services::find<InputState>();
  if (inputState) {
    const PlayerInput& input = inputState->player(-1);
    if (input.isTriggered(InputButton::quit)) {
      mChoice = Quit;
      return 1;
    }
    if (input.isRepeat(InputButton::up) || input.isRepeat(InputButton::down)) {
      mCursor = 1 - mCursor;
    }
    if (input.isTriggered(InputButton::decide)) {
      SystemResources::playCursorOk();
      mChoice = mCursor == 0 ? Play : Quit;
      return 1;
    }
  }

  if (SceneRenderer* renderer = Services::find<SceneRenderer>()) {
    TextWriter& text = renderer->textWriter();
    text.setSize(2);
    text.setColor(0xffffffffu);
    text.setCursor(-130.f, 120.f);
    text.draw("Quillmarsh");
    const char* items[2] = {"start", "quit"};
    text.setSize(1);
    for (int i = 0; i < 2; ++i) {
      text.setColor(i == mCursor ? 0xffffff80u : 0xffc0c0c0u);
      text.setCursor(-60.f, -40.f - 30.f * static_cast<float>(i));
      text.draw(i == mCursor ? ">" : " ");
      text.setCursor(-40.f, -40.f - 30.f * static_cast<float>(i));
      text.draw(items[i]);
    }
  }
  return 0;
}

Title::Start Title::startGame(Campaign& campaign) {
  if (mLoadSlot >= 0) {
    if (!SaveMenu::loadSelected(mLoadSlot, campaign)) {
      mChoice = Undecided;
      return Start::loadFailed;
    }
  } else {
    campaign.setNewGameDefaults();
  }
  campaign.setPlayerNumber(playerCount());
  return Start::ready;
}

int Title::playerCount() const {
  // Without the player-count menu the game is for one player.
  return 1;
}
