#ifndef QM_DATA_RECORD_BATTLESPOILS_H
#define QM_DATA_RECORD_BATTLESPOILS_H

// What the players collected in a battle; awarded when it is won.

#include "data/record/Bag.h"

class Article;

struct BattleSpoils {
  Bag articles; // counts only; the library is not used
  int money = 0;
  int levelPoints[2] = {0, 0}; // for the characters of kinds 0 and 1
  int sceneDrops = 0;

  void addArticle(const Article& article) { articles.addCount(article, 1); }
  // Each scene drop collected becomes one article of the scene-drop list,
  // picked by weight for the level index level + 5 x difficulty - 1 (a list
  // of no weight, or a null entry, gives none); then no scene drop is left.
  void rollSceneDrops(int level, int difficulty);
  void clear() { *this = BattleSpoils(); }
};

#endif
