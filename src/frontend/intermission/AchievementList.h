#ifndef QM_FRONTEND_INTERMISSION_ACHIEVEMENTLIST_H
#define QM_FRONTEND_INTERMISSION_ACHIEVEMENTLIST_H

#include "frontend/intermission/IntermissionPhase.h"
#include "widget/Window.h"

namespace IntermissionStuff {

// Every achievement of the list: its name once reached, else "？？？？"
// (greyed); a reached one under the cursor shows its panel.
class AchievementList : public Phase {
public:
  explicit AchievementList(Campaign& campaign);
  int update(Campaign& campaign) override;

  const Window& list() const { return mList; }

private:
  Window mList;
};

} // namespace IntermissionStuff

#endif
