#ifndef QM_FRONTEND_INTERMISSION_INTERMISSIONPHASE_H
#define QM_FRONTEND_INTERMISSION_INTERMISSIONPHASE_H

// The sub-screens four entries of the intermission menu open: the bag
// ("持ち物", BagManager), weapon selection ("武器選択", WeaponSelect), party
// organisation ("ペルク編成", PartyOrganize) and the achievement list
// ("実績", AchievementList). Each shows beside its list the info panel of
// the entry under the cursor, changes the campaign at once, and finishes
// (update gives 1) when its list is cancelled.
//
// Bag lists visit the bag's entries in its own order (article-list order);
// their item ids are bag indexes unless a class says otherwise.

class Campaign;

namespace IntermissionStuff {

class Phase {
public:
  Phase() = default;
  virtual ~Phase() = default;
  Phase(const Phase&) = delete;
  Phase& operator=(const Phase&) = delete;

  // One frame; 1 when the sub-screen is finished.
  virtual int update(Campaign& campaign) = 0;
};

} // namespace IntermissionStuff

#endif
