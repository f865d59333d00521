#ifndef QM_BATTLE_UNIT_TREASURE_H
#define QM_BATTLE_UNIT_TREASURE_H

// A dropped item (kind 5), used up by the first frame in which something
// touches it. It credits the battle's spoils (an article, money, a scene
// drop, a shield to the touching player character's level points) or the
// touching player's camera slot (healing, energy), which the player unit
// takes on its next update. Food is collected by party generators instead.

#include "battle/unit/Unit.h"

class Article;
struct DropResult;

namespace UnitStuff {

class Treasure : public Unit {
public:
  // The drop's Shell: an article or a scene drop "武器", money "金", heal
  // "回復", shield "シールド", energy "エネルギー", food (a chip drop)
  // "エサ" (all required names); null for an empty result.
  static const Shell* shellFor(const DropResult& drop);

  // The drop's Shell must exist (shellFor).
  Treasure(const DropResult& drop, Battle& battle);

  int kind() const override { return TreasureKind; }
  void update(Battle& battle) override;

  const Article* article() const { return mArticle; }
  int money() const { return mMoney; }

private:
  const Article* mArticle = nullptr;
  int mMoney = 0;
  bool mHeal = false;
  bool mShield = false;
  bool mEnergy = false;
  bool mFood = false;
  bool mChip = false; // a scene drop
};

} // namespace UnitStuff

#endif
