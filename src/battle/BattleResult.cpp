/*
 * Holds its own copy of the spoils but only a pointer to the campaign; calling update halts the
 * program.
 */
#include "battle/BattleResult.h"

#include "GameLib/GameLib.h"

BattleResult::BattleResult(Campaign& campaign, const BattleSpoils& spoils, unsigned clearTime, bool newRecord)
  : mCampaign(&campaign), mSpoils(spoils), mClearTime(clearTime), mNewRecord(newRecord) {}

BattleResult::~BattleResult() = default;

int BattleResult::update() { HALT("the battle result window is not part of this build yet"); }
