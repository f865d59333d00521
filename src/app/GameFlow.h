#ifndef QM_APP_GAMEFLOW_H
#define QM_APP_GAMEFLOW_H

// The flow inside a game in progress: the story script runner, the battle,
// the result window after a won battle and the intermission between
// battles, one at a time. Screens come from the ScreenFactory in use.
//
//   new game:            nothing runs -> prologue runner and first-stage
//                        battle together; the runner runs first
//   battle over:         won -> result window (records, spoils and
//                        achievements updated); failed or escaped -> nothing
//   result closed:       nothing
//   nothing runs:        battle resources released, then the intermission
//                        (or the prologue again while "donePrologue" is 0)
//   intermission done:   a battle on the chosen stage and difficulty

#include "data/campaign/CampaignFlow.h"

#include <memory>

class GameFlow final : public CampaignFlow {
public:
  GameFlow();
  ~GameFlow() override;
  GameFlow(const GameFlow&) = delete;
  GameFlow& operator=(const GameFlow&) = delete;

  void update(Campaign& campaign) override;
  void deleteBattleAndIntermission() override;

  ScriptRunner* scriptRunner() const override { return mScriptRunner.get(); }
  Battle* battle() const override { return mBattle.get(); }
  BattleResult* result() const override { return mResult.get(); }
  Intermission* intermission() const override { return mIntermission.get(); }

private:
  std::unique_ptr<Battle> mBattle;
  std::unique_ptr<Intermission> mIntermission;
  std::unique_ptr<BattleResult> mResult;
  std::unique_ptr<ScriptRunner> mScriptRunner;
};

#endif
