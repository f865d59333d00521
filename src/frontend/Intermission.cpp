/*
 * Runs a menu that hands its frames to the screen it opened. A decided entry's id goes to open(),
 * which fills one of five owning pointers; update() steps the filled one and empties it when it
 * reports its end. The menu is updated and drawn only while all five are null, so at most one is
 * set at a time. A stage select that ends with a stage is kept instead, and update() returns 1 so
 * that the caller can read it through stageSelect().
 */
#include "frontend/Intermission.h"

#include "widget/ConfigScreen.h"

#include "data/SystemData.h"
#include "data/campaign/Campaign.h"
#include "data/definition/Stage.h"
#include "frontend/intermission/AchievementList.h"
#include "frontend/intermission/BagManager.h"
#include "frontend/intermission/PartyOrganize.h"
#include "frontend/intermission/WeaponSelect.h"
#include "render/SceneRenderer.h"
#include "script/ScriptRunner.h"
#include "sound/BGM.h"
#include "util/service/Services.h"
#include "widget/SystemPictures.h"
#include "widget/Wallpaper.h"

#include "GameLib/GameLib.h"

namespace {

constexpr int fontIndex = 1;

} // namespace

Intermission::Intermission(Campaign& campaign, StandIn) : mCampaign(&campaign) {}

Intermission::Intermission(Campaign& campaign) : mCampaign(&campaign) {
  mFade.init(32.f);
  // The first target takes effect at once and a later one eases, so the brightness starts at 0 and
  // rises to 1. With the second call alone there would be no fade-in.
  mFade.setTarget(0.f);
  mFade.setTarget(1.f);

  mStatusPanel.init(campaign, StatusPanel::MoneyLine | StatusPanel::CharacterLines);
  const Window& panel = mStatusPanel.window();
  mStatusPanel.window().setTopLeft(-320.f, 240.f);
  // y grows upwards: the menu's top is the panel's lower edge, lowered by the frame padding. The
  // panel therefore has to be placed first.
  setTopLeft(panel.left(0.f), panel.top(1.f) - framePadding().y);

  const struct {
    int id;
    const char* text;
    unsigned color;
  } entries[] = {
      {StageSelectEntry, "ステージ選択"_sj, itemColor},
      {BagEntry, "持ち物"_sj, itemColor},
      {WeaponEntry, "武器選択"_sj, itemColor},
      {PartyEntry, "ペルク編成"_sj, itemColor},
      {HireEntry, "雇用"_sj, itemColor},
      {DevelopEntry, "武器開発"_sj, itemColor},
      {AchievementEntry, "実績"_sj, itemColor},
      {SaveEntry, "セーブ"_sj, disabledColor},
      {ConfigEntry, "設定"_sj, itemColor},
  };
  for (const auto& entry : entries) {
    if ((entry.id == HireEntry && !hasRecord(hireStage)) || (entry.id == DevelopEntry && !hasRecord(developStage))) {
      continue;
    }
    // The id travels with the line, so leaving an entry out does not shift what selectedId() hands
    // to open().
    addText(true, entry.text, fontIndex, entry.color, entry.id);
  }

  mWallpaper = Services::require<SystemData>().wallpaper.get("default");
  Services::require<BGM>().playByName("インターミッション"_sj);
}

// Defined here, where ScriptRunner is a complete type; the header only declares it, and the
// unique_ptr needs its destructor.
Intermission::~Intermission() = default;

bool Intermission::hasRecord(const char* stageName) const {
  const Stage* stage = Services::require<SystemData>().stage.get(stageName);
  return stage && mCampaign->stageRecords().contains(*stage);
}

std::unique_ptr<ScriptRunner> Intermission::createScriptRunner(const char* path) {
  return std::make_unique<ScriptRunner>(path);
}

namespace {

// The options screen as one of the intermission's screens.
class OptionsScreen final : public Intermission::Screen {
public:
  int update() override { return mScreen.update(); }

private:
  ConfigScreen mScreen;
};

} // namespace

std::unique_ptr<Intermission::Screen> Intermission::createConfigScreen() { return std::make_unique<OptionsScreen>(); }

StageSelect* Intermission::stageSelect() { return mStageSelect.get(); }

// Only creates the screen. Its first update comes with the next frame, because update() calls this
// last.
void Intermission::open(int entry) {
  Campaign& campaign = *mCampaign;
  switch (entry) {
  case StageSelectEntry:
    mStageSelect = std::make_unique<StageSelect>(campaign);
    break;
  case BagEntry:
    mPhase = std::make_unique<IntermissionStuff::BagManager>(campaign);
    break;
  case WeaponEntry:
    mPhase = std::make_unique<IntermissionStuff::WeaponSelect>(campaign, campaign.playerNumber());
    break;
  case PartyEntry:
    mPhase = std::make_unique<IntermissionStuff::PartyOrganize>(campaign);
    break;
  case HireEntry:
    mScriptRunner = createScriptRunner(shopScriptPath);
    break;
  case DevelopEntry:
    mScriptRunner = createScriptRunner(developScriptPath);
    break;
  case AchievementEntry:
    mPhase = std::make_unique<IntermissionStuff::AchievementList>(campaign);
    break;
  case SaveEntry:
    mSaveWindow = std::make_unique<Window>();
    SaveMenu::initSlotWindow(*mSaveWindow);
    break;
  case ConfigEntry:
    mConfigScreen = createConfigScreen();
    break;
  default:
    break;
  }
}

int Intermission::update() {
  Campaign& campaign = *mCampaign;
  if (mWallpaper) {
    Wallpaper::draw(*mWallpaper);
  }
  Services::require<SceneRenderer>().fade(mFade);

  // Wallpaper and fade are handled above this return, so they go on while a notice is up.
  if (mNotice.update(campaign.achievements()) == 0) {
    return 0;
  }

  if (mConfigScreen) {
    if (mConfigScreen->update() == 1) {
      mConfigScreen.reset();
    }
    return 0;
  }
  if (mSaveWindow) {
    if (SaveMenu::updateSaveWindow(*mSaveWindow, campaign) == 1) {
      mSaveWindow.reset();
    }
    return 0;
  }
  if (mScriptRunner) {
    if (mScriptRunner->update(campaign)) {
      mScriptRunner.reset();
    }
    return 0;
  }
  if (mPhase) {
    if (mPhase->update(campaign) == 1) {
      mPhase.reset();
    }
    return 0;
  }
  if (mStageSelect) {
    if (mStageSelect->update(campaign) == 1) {
      // A 1 without a selected stage means the list was cancelled: it is dropped and the menu
      // comes back.
      if (mStageSelect->selectedStage()) {
        return 1;
      }
      mStageSelect.reset();
    }
    return 0;
  }

  mStatusPanel.refresh();
  // Qualified because the update() declared in this class hides the base class's overload.
  const int result = Window::update(true, false);
  draw();
  if (result == 1) {
    open(selectedId());
  }
  return 0;
}
