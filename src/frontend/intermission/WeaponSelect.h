#ifndef QM_FRONTEND_INTERMISSION_WEAPONSELECT_H
#define QM_FRONTEND_INTERMISSION_WEAPONSELECT_H

#include "frontend/intermission/IntermissionPhase.h"
#include "widget/Window.h"

#include <memory>
#include <vector>

class Article;

namespace IntermissionStuff {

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

} // namespace IntermissionStuff

#endif
