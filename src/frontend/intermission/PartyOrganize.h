#ifndef QM_FRONTEND_INTERMISSION_PARTYORGANIZE_H
#define QM_FRONTEND_INTERMISSION_PARTYORGANIZE_H

#include "frontend/intermission/IntermissionPhase.h"
#include "util/container/MyString.h"
#include "widget/Window.h"

#include <memory>

class Article;

namespace IntermissionStuff {

// The party table (one line per member, then "追加" while it has fewer than
// 3) and, after a decision, the candidates window: "外す" (when the decided
// line is a member and the party has at least 2), then every creature of the
// bag not in the party. A candidate replaces the decided member or joins
// after "追加"; one already in the party changes nothing.
class PartyOrganize : public Phase {
public:
  static constexpr int addId = -1;
  static constexpr int removeId = -1;

  explicit PartyOrganize(Campaign& campaign);
  int update(Campaign& campaign) override;

  // One line of the tables for a creature article: its unit's name, HP and
  // attack rank at difficulty 0 and level 1, and grades Ａ to Ｅ of its
  // speed, generation interval and generation number, in the caption's
  // columns. A creature whose unit the Shell list lacks shows only the
  // article's name.
  static MyString statLine(const Article& article);

  const Window& party() const { return mParty; }
  const Window* candidates() const { return mCandidates.get(); }

private:
  void buildParty(Campaign& campaign);
  void openCandidates(Campaign& campaign, int decidedId);
  // The candidates window's decision: true when the party changed.
  bool choose(Campaign& campaign, int candidateId);

  std::unique_ptr<Window> mCandidates;
  Window mParty;
};

} // namespace IntermissionStuff

#endif
