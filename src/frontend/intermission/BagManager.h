#ifndef QM_FRONTEND_INTERMISSION_BAGMANAGER_H
#define QM_FRONTEND_INTERMISSION_BAGMANAGER_H

#include "frontend/intermission/IntermissionPhase.h"
#include "widget/Window.h"

namespace IntermissionStuff {

// What the player owns, creatures of the party aside: the name and, unless
// the article is unique, the count from column 24; "no item" when nothing is
// listed. Nothing can be used or changed here.
class BagManager : public Phase {
public:
  explicit BagManager(Campaign& campaign);
  int update(Campaign& campaign) override;

  const Window& list() const { return mList; }

private:
  Window mList;
};

} // namespace IntermissionStuff

#endif
