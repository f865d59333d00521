#ifndef QM_DATA_CAMPAIGN_CAMPAIGNFLOW_H
#define QM_DATA_CAMPAIGN_CAMPAIGNFLOW_H

// The screens a campaign runs one at a time (story script runner, battle,
// result window, intermission) and the order in which they follow each
// other: what Campaign::update runs. The screens live in the layers above
// the campaign's data, so the game flow provides this; a campaign without a
// flow only counts its play time.

class Battle;
class BattleResult;
class Campaign;
class Intermission;
class ScriptRunner;

class CampaignFlow {
public:
  virtual ~CampaignFlow() = default;

  // One logic pass: runs the first screen that exists, or starts the next.
  virtual void update(Campaign& campaign) = 0;
  // Deletes the battle and the intermission (a campaign's reset); the
  // result window and the script runner stay.
  virtual void deleteBattleAndIntermission() = 0;

  // The current screens (null when not running).
  virtual ScriptRunner* scriptRunner() const = 0;
  virtual Battle* battle() const = 0;
  virtual BattleResult* result() const = 0;
  virtual Intermission* intermission() const = 0;
};

#endif
