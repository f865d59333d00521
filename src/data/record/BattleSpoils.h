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
  void clear() { *this = BattleSpoils(); }
};

#endif
