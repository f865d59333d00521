#ifndef QM_BATTLE_BATTLE_H
#define QM_BATTLE_BATTLE_H

// One fight on one stage. The campaign creates it with a stage and a pointer
// to its difficulty, calls start once, then update once per logic pass until
// it returns 1, reads the result and deletes it.

#include "data/record/BattleSpoils.h"
#include "data/variable/FlagTable.h"

class Campaign;
class Stage;

class Battle {
public:
  enum Result : int {
    Complete = 0,
    Failed = 1,
    Escaped = 2,
  };

  Battle(const Stage& stage, int* difficulty);
  virtual ~Battle();
  Battle(const Battle&) = delete;
  Battle& operator=(const Battle&) = delete;

  virtual void start(Campaign& campaign);
  // One logic pass; 1 when the battle is over (the result is then final).
  virtual int update(Campaign& campaign);

  int result() const { return mResult; }
  const Stage& stage() const { return *mStage; }
  int difficulty() const { return mDifficulty ? *mDifficulty : 0; }
  // The battle variables "battle.count" (frames played) and "battle.bombCount".
  virtual int frameCount() const;
  virtual int bombCount() const;
  // The battle's variables; their parent scope is the campaign's.
  FlagTable& flags() { return mFlags; }
  BattleSpoils& spoils() { return mSpoils; }
  const BattleSpoils& spoils() const { return mSpoils; }

protected:
  const Stage* mStage;
  int* mDifficulty;
  int mResult = Complete;
  BattleSpoils mSpoils;
  FlagTable mFlags;
};

#endif
