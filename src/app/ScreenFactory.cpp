/*
 * Builds the game's own screens for the flow and picks the factory that does so. The create
 * functions keep no pointer to what they return, so the caller owns it and must delete it.
 * current() prefers a factory found among the services and otherwise falls back on one shared
 * default.
 */
#include "app/ScreenFactory.h"

#include "battle/Battle.h"
#include "battle/result/BattleResult.h"
#include "data/SystemData.h"
#include "frontend/Intermission.h"
#include "frontend/Title.h"
#include "script/ScriptRunner.h"
#include "util/service/Services.h"

#include "GameLib/GameLib.h"

Title* ScreenFactory::createTitle() { return new Title(); }

ScriptRunner* ScreenFactory::createScriptRunner(const char* path) { return new ScriptRunner(path); }

Battle* ScreenFactory::createBattle(const Stage& stage, int* difficulty) { return new Battle(stage, difficulty); }

BattleResult* ScreenFactory::createBattleResult(Campaign& campaign, const BattleSpoils& spoils, unsigned clearTime,
                                                bool newRecord) {
  return new BattleResult(campaign, spoils, clearTime, newRecord);
}

Intermission* ScreenFactory::createIntermission(Campaign& campaign) { return new Intermission(campaign); }

const Stage& ScreenFactory::firstStage() {
  // Index 0 of the stage list is the prologue battle; an empty list halts.
  return Services::require<SystemData>().stage.at(0);
}

ScreenFactory& ScreenFactory::current() {
  // Looked up on each call, so a factory registered later replaces the default from the next call
  // on.
  if (ScreenFactory* provided = Services::find<ScreenFactory>()) {
    return *provided;
  }
  static ScreenFactory standard; // holds nothing: one for every run
  return standard;
}
