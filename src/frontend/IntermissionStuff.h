#ifndef QM_FRONTEND_INTERMISSIONSTUFF_H
#define QM_FRONTEND_INTERMISSIONSTUFF_H

// The sub-screens four entries of the intermission menu open: the bag
// ("持ち物"), weapon selection ("武器選択"), party organisation
// ("ペルク編成") and the achievement list ("実績"). Each shows beside its
// list the info panel of the entry under the cursor, changes the campaign at
// once, and finishes (update gives 1) when its list is cancelled.
//
// Bag lists visit the bag's entries in its own order (article-list order);
// their item ids are bag indexes unless a class says otherwise.

#include "frontend/widget/Window.h"
#include "util/container/MyString.h"

#include <memory>
#include <vector>

class Article;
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

// The weapons in the bag one character can use, each with its count; the
// cursor opens on the first weapon after the current one in the bag's order.
// Deciding one equips it: the current weapon (when there is one) goes back
// to the bag and the chosen one leaves it. Beside the list the panel of the
// weapon under the cursor, above it the panel of the current weapon.
class ArticleListWindow : public Window {
public:
  // charaKind 0 is player one's character, 1 player two's; buttonsOf is
  // the player whose buttons move the list (-1 both).
  ArticleListWindow(int charaKind, int buttonsOf, Campaign& campaign);

  // The lines again; with current, the cursor goes to the first weapon after
  // it (or to the first one), without it the cursor keeps its index.
  void fill(Campaign& campaign, const Article* current);
  // One frame: 1 when the list was cancelled.
  int update(Campaign& campaign);

  const std::vector<const Article*>& articles() const { return mArticles; }
  int charaKind() const { return mCharaKind; }

private:
  std::vector<const Article*> mArticles; // by item id
  int mCharaKind;
};

// With one player: "キャラ選択" between ネロ and マベ, then that character's
// list. With two players both lists at once, each moved by its player;
// cancelling either finishes the sub-screen.
class WeaponSelect : public Phase {
public:
  WeaponSelect(Campaign& campaign, int playerNumber);
  int update(Campaign& campaign) override;

  const Window& charaWindow() const { return mCharaWindow; }
  ArticleListWindow* list(int charaKind) const { return mLists[charaKind].get(); }

private:
  Window mCharaWindow;
  std::unique_ptr<ArticleListWindow> mLists[2];
  int mPlayerNumber;
};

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
