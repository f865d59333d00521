#ifndef QM_BATTLE_BATTLERESULT_H
#define QM_BATTLE_BATTLERESULT_H

// The window after a won battle: clear time, new record and spoils.

#include "data/record/BattleSpoils.h"

class Campaign;

class BattleResult {
public:
  BattleResult(Campaign& campaign, const BattleSpoils& spoils, unsigned clearTime, bool newRecord);
  virtual ~BattleResult();
  BattleResult(const BattleResult&) = delete;
  BattleResult& operator=(const BattleResult&) = delete;

  // 1 when the window is done.
  virtual int update();

  unsigned clearTime() const { return mClearTime; }
  bool isNewRecord() const { return mNewRecord; }
  const BattleSpoils& spoils() const { return mSpoils; }

protected:
  Campaign* mCampaign;
  BattleSpoils mSpoils;
  unsigned mClearTime;
  bool mNewRecord;
};

#endif
