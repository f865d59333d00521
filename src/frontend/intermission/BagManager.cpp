/*
 * Lists the bag once on construction and afterwards only shows it, so the bag indexes kept as item
 * ids stay valid while the bag is unchanged.
 */
#include "frontend/intermission/BagManager.h"

#include "data/campaign/Campaign.h"
#include "data/definition/Article.h"
#include "frontend/intermission/SubScreenLayout.h"

namespace IntermissionStuff {

BagManager::BagManager(Campaign& campaign) {
  mList.setTopLeft(-320.f, 240.f);
  const Bag& bag = campaign.bag();
  for (int i = 0; i < bag.size(); ++i) {
    const Article& article = bag.articleAt(i);
    // Skipped entries leave gaps in the ids: with a creature at index 1 of three, the list holds
    // ids 0 and 2.
    if (article.slave()) {
      continue;
    }
    MyString text = article.name();
    if (!article.isUnique()) {
      appendCount(text, bag.countAt(i));
    }
    mList.addItem(text.c_str(), fontIndex, Window::itemColor, i);
  }
  // Also true of a bag holding nothing but creatures. The label gives no cursor, so update never
  // asks for an article.
  if (!mList.hasCursor()) {
    mList.addLabel("no item", fontIndex, Window::itemColor);
  }
  mList.fitRows(24);
}

int BagManager::update(Campaign& campaign) {
  const int result = mList.update(true, true);
  mList.draw();
  if (mList.hasCursor()) {
    drawArticleBeside(mList, campaign.bag().articleAt(mList.selectedId()));
  }
  return result == 2 ? 1 : 0;
}

} // namespace IntermissionStuff
