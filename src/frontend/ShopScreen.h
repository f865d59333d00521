#ifndef QM_FRONTEND_SHOPSCREEN_H
#define QM_FRONTEND_SHOPSCREEN_H

// The shop a script opens with its command "shop":
//   shop{ article{ name 高速モルタL1; visible int(winCount)>=1; onSale 1; } ... }
// "name" (required) is an article of "arc/data/article.txt"; "visible" (the
// line is shown) and "onSale" (it can be bought) are expressions, true when
// absent. The articles show in article-list order, whatever the order of the
// children; the expressions are evaluated when the shop opens.
//
// The screen: the money line of the status panel, the list (name, price,
// the number owned, or "  済 " for a unique article owned), the info panel
// of the article under the cursor, and the keeper's talk from
// "arc/data/script/shopGuide.txt": "ready" and "buy" on opening, "doBuy"
// after a purchase, "invalid" when the money is short, "重複" for a unique
// article already owned. A line shown but not on sale reads "   品切れ". A
// purchase takes the price from the money and puts one article in the bag
// (and the library); cancel leaves the shop.

#include "data/variable/Expression.h"
#include "frontend/ScreenGuide.h"
#include "frontend/StatusPanel.h"
#include "widget/Window.h"

#include <memory>
#include <vector>

class Article;
class Campaign;
class FlagTable;
class NmlElement;

// The articles of one "shop" command, read once.
class ShopList {
public:
  // The "article" children of the command's element; a name the article
  // list lacks halts naming the script and the name.
  void read(const NmlElement& element, const char* scriptPath);

  int count() const { return static_cast<int>(mArticles.size()); }
  const Article& article(int child) const { return *mArticles[static_cast<std::size_t>(child)]; }
  const Expression& visible(int child) const { return mVisible[static_cast<std::size_t>(child)]; }
  const Expression& onSale(int child) const { return mOnSale[static_cast<std::size_t>(child)]; }
  // The child indexes by their article's place in the article list, the
  // last place first: read from the end they give the shop's order.
  const std::vector<int>& order() const { return mOrder; }

private:
  std::vector<const Article*> mArticles;
  std::vector<Expression> mVisible;
  std::vector<Expression> mOnSale;
  std::vector<int> mOrder;
};

struct ShopItem {
  enum State : int { Hidden = 0, SoldOut = 1, OnSale = 2 };
  const Article* article = nullptr;
  int state = Hidden;
};

class ShopScreen {
public:
  static constexpr const char* guidePath = "arc/data/script/shopGuide.txt";

  // The variables are the scope of "visible" and "onSale".
  ShopScreen(const ShopList& list, Campaign& campaign, FlagTable& variables, std::unique_ptr<ScreenGuide> guide);
  ~ShopScreen();
  ShopScreen(const ShopScreen&) = delete;
  ShopScreen& operator=(const ShopScreen&) = delete;

  // One frame: 1 when the shop is left.
  int update(Campaign& campaign);
  // The list's lines again (ids are shop positions).
  void fillList(Campaign& campaign);

  const std::vector<ShopItem>& items() const { return mItems; }
  const StatusPanel& statusPanel() const { return mStatusPanel; }
  const Window* list() const { return mList.get(); }

private:
  std::vector<ShopItem> mItems;
  StatusPanel mStatusPanel;
  std::unique_ptr<Window> mList;
  std::unique_ptr<ScreenGuide> mGuide;
};

// What the script command "shop" does: its list is read when the command is
// built; each run opens a ShopScreen with the keeper's guide and lasts until
// the player leaves it.
class ShopCommand {
public:
  ShopCommand(const NmlElement& element, const char* scriptPath);
  ~ShopCommand();
  ShopCommand(const ShopCommand&) = delete;
  ShopCommand& operator=(const ShopCommand&) = delete;

  // One frame of a run: true when the shop was left (the script goes on).
  bool execute(Campaign& campaign, FlagTable& variables);

  const ShopList& list() const { return mList; }

private:
  ShopList mList;
  std::unique_ptr<ShopScreen> mScreen;
};

#endif
