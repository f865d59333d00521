/*
 * Runs the weapon sub-screen: lists of the bag's weapons per character, and the swap between the
 * bag and a character's slot. WeaponSelect owns the lists and updates them each frame; a list
 * reports its cancellation by returning 1, and its owner then destroys it. Each list rebuilds its
 * lines from the bag after an exchange, so item ids and mArticles stay in step.
 */
#include "frontend/intermission/WeaponSelect.h"
#include "util/text/Cp932.h"

#include "data/SystemData.h"
#include "data/campaign/Campaign.h"
#include "data/definition/Article.h"
#include "frontend/intermission/SubScreenLayout.h"
#include "util/service/Services.h"
#include "widget/InfoPanel.h"
#include "widget/SystemPictures.h"

namespace IntermissionStuff {

namespace {

// Orders articles by their place in SystemData's article list, looked up by name; fill compares
// these positions.
int listPosition(const Article& article) {
  return Services::require<SystemData>().article.indexOf(article.name().c_str());
}

} // namespace

ArticleListWindow::ArticleListWindow(int charaKind, int buttonsOf, Campaign& campaign) : mCharaKind(charaKind) {
  player = buttonsOf;
  if (buttonsOf == 1) {
    setTopLeft(0.f, 80.f);
  } else {
    // Player one's list and the list moved by both players share this left-hand place.
    setTopLeft(-320.f, 80.f);
  }
  const PlayerSlot* slot = campaign.slots().findByKind(charaKind);
  fill(campaign, slot ? slot->weapon : nullptr);
}

void ArticleListWindow::fill(Campaign& campaign, const Article* current) {
  clear();
  mArticles.clear();
  const Bag& bag = campaign.bag();
  const int currentPosition = current ? listPosition(*current) : -1;
  int preselection = -1;
  for (int i = 0; i < bag.size(); ++i) {
    const Article& article = bag.articleAt(i);
    if (!article.weapon() || article.weapon()->user != mCharaKind) {
      continue;
    }
    MyString text = article.name();
    appendCount(text, bag.countAt(i));
    // The id is the index the article is about to get in mArticles, so the item must be added
    // before the push_back.
    addItem(text.c_str(), fontIndex, Window::itemColor, static_cast<int>(mArticles.size()));
    mArticles.push_back(&article);
    if (current && currentPosition >= listPosition(article)) {
      // The size after the push is the id of the following line. With the current weapon at
      // position 5 and lines at 2, 5 and 9, this ends at 2, the line of the weapon at 9.
      preselection = static_cast<int>(mArticles.size());
    }
  }
  if (mArticles.empty()) {
    addLabel("no item", fontIndex, Window::itemColor);
  }
  if (preselection >= 0) {
    selectById(preselection);
  }
  fitRows(8);
}

int ArticleListWindow::update(Campaign& campaign) {
  const int result = Window::update(true, true);
  draw();
  PlayerSlot* slot = campaign.slots().findByKind(mCharaKind);
  const int id = selectedId();
  // An empty list has only its label, so no id passes this test and nothing can be equipped.
  const bool onWeapon = hasCursor() && id >= 0 && id < static_cast<int>(mArticles.size());
  if (onWeapon) {
    InfoPanel::drawArticle(*mArticles[static_cast<std::size_t>(id)], left(0.f), top(1.f) - framePadding().y);
  }
  if (slot && slot->weapon) {
    InfoPanel::drawArticle(*slot->weapon, left(0.f), 240.f);
  }
  if (result == 1 && onWeapon && slot) {
    const Article& chosen = *mArticles[static_cast<std::size_t>(id)];
    if (slot->weapon) {
      campaign.bag().add(1, *slot->weapon);
    }
    slot->weapon = &chosen;
    campaign.bag().addCount(chosen, -1);
    // Rebuilt last, because both bag changes above affect the lines and their counts.
    fill(campaign, nullptr);
  }
  return result == 2 ? 1 : 0;
}

WeaponSelect::WeaponSelect(Campaign& campaign, int playerNumber) : mPlayerNumber(playerNumber) {
  mCharaWindow.setTopLeft(-320.f, 240.f);
  mCharaWindow.setTitle("キャラ選択"_sj, fontIndex);
  mCharaWindow.addItem("ネロ"_sj, fontIndex, Window::itemColor, 0);
  mCharaWindow.addItem("マベ"_sj, fontIndex, Window::itemColor, 1);
  if (mPlayerNumber > 1) {
    mLists[0] = std::make_unique<ArticleListWindow>(0, 0, campaign);
    mLists[1] = std::make_unique<ArticleListWindow>(1, 1, campaign);
  }
}

int WeaponSelect::update(Campaign& campaign) {
  if (mPlayerNumber > 1) {
    // A list cancelled in the loop below is found missing on the next call, so the sub-screen ends
    // one update after the cancellation.
    if (!mLists[0] || !mLists[1]) {
      return 1;
    }
    for (std::unique_ptr<ArticleListWindow>& list : mLists) {
      if (list->update(campaign) == 1) {
        list.reset();
      }
    }
    return 0;
  }
  // While a list is open, the character window is neither updated nor drawn; it comes back on the
  // call after the list closes.
  for (std::unique_ptr<ArticleListWindow>& list : mLists) {
    if (list) {
      if (list->update(campaign) == 1) {
        list.reset();
      }
      return 0;
    }
  }
  const int result = mCharaWindow.update(true, true);
  mCharaWindow.draw();
  if (result == 2) {
    return 1;
  }
  if (result == 1) {
    const int kind = mCharaWindow.selectedId() == 1 ? 1 : 0;
    mLists[kind] = std::make_unique<ArticleListWindow>(kind, -1, campaign);
  }
  return 0;
}

} // namespace IntermissionStuff
