/*
 * Advances one screen of a running game per pass: update tries the script runner, the battle, the
 * result window and the intermission in that order and steps the first that exists. A screen that
 * reports its end is destroyed in the same pass, and the one after it gets its first update on a
 * later pass. What one screen leaves for the next travels through the Campaign passed in, apart
 * from the spoils and time handed straight to the result window.
 */
#include "app/GameFlow.h"

#include "app/ScreenFactory.h"
#include "battle/Battle.h"
#include "battle/result/BattleResult.h"
#include "data/SystemData.h"
#include "data/campaign/Campaign.h"
#include "data/definition/Stage.h"
#include "frontend/Intermission.h"
#include "frontend/StageSelect.h"
#include "script/ScriptRunner.h"
#include "util/service/Services.h"

#include "GameLib/GameLib.h"

// Defined here, where the screen types are complete, as the unique_ptr members need.
GameFlow::GameFlow() = default;

GameFlow::~GameFlow() {
  mScriptRunner.reset();
  mResult.reset();
  mIntermission.reset();
  mBattle.reset();
}

// A script runner or result window stays and goes on at the next update.
void GameFlow::deleteBattleAndIntermission() {
  mBattle.reset();
  mIntermission.reset();
}

void GameFlow::update(Campaign& campaign) {
  ScreenFactory& factory = ScreenFactory::current();
  if (mScriptRunner) {
    if (mScriptRunner->update(campaign)) {
      mScriptRunner.reset();
    }
  } else if (mBattle) {
    if (mBattle->update(campaign) == 1) {
      if (mBattle->result() == Battle::Complete) {
        const Stage& stage = mBattle->stage();
        const unsigned time = static_cast<unsigned>(mBattle->frameCount());
        const bool noBomb = mBattle->bombCount() <= 0;
        const int players = campaign.playerNumber();
        const int difficulty = campaign.difficulty();
        // Asked before the update below stores this time; afterwards the run would be compared
        // with itself.
        const bool newRecord = campaign.stageRecords().isNewBest(stage, noBomb, players, difficulty, time);
        // The window reads the library and the levels: it is made before
        // the spoils are added.
        mResult.reset(factory.createBattleResult(campaign, mBattle->spoils(), time, newRecord));
        campaign.stageRecords().update(stage, players, difficulty, time, noBomb);
        campaign.applyBattleResult(mBattle->spoils());
        // Comes after records and spoils, so the achievements are checked against a campaign that
        // already holds both.
        campaign.achievements().checkAfterBattle(campaign, mBattle->flags());
      }
      // A battle that was not completed comes straight here and leaves records and spoils alone.
      mBattle.reset();
    }
  } else if (mResult) {
    if (mResult->update() == 1) {
      mResult.reset();
    }
  } else if (mIntermission) {
    if (mIntermission->update() == 1) {
      StageSelect* select = mIntermission->stageSelect();
      const Stage* stage = select ? select->selectedStage() : nullptr;
      // The intermission ends only once a stage has been chosen.
      STRONG_ASSERT(stage != nullptr);
      // select comes from the intermission, so the intermission is released last, once stage and
      // difficulty have been read.
      campaign.setDifficulty(select->selectedDifficulty());
      mBattle.reset(factory.createBattle(*stage, campaign.difficultyRef()));
      mBattle->start(campaign);
      mIntermission.reset();
    }
  } else {
    if (SystemData* systemData = Services::find<SystemData>()) {
      systemData->releaseBattleResources();
    }
    if (campaign.flags().findInteger("donePrologue") == 0) {
      mScriptRunner.reset(factory.createScriptRunner(Campaign::prologuePath));
      campaign.setDifficulty(1);
      mBattle.reset(factory.createBattle(factory.firstStage(), campaign.difficultyRef()));
      // Starting the battle now raises battleCount before the prologue runner has had its first
      // update.
      mBattle->start(campaign);
    } else {
      campaign.achievements().check(campaign);
      mIntermission.reset(factory.createIntermission(campaign));
    }
  }
}
