#ifndef QM_DATA_RECORD_PLAYERSLOTS_H
#define QM_DATA_RECORD_PLAYERSLOTS_H

// The four character slots {weapon, kind, level} with the fixed kinds 0, 1,
// 3, 4. Kind 0 is player one's character (ネロ), kind 1 player two's (マベ),
// kinds 3 (ヴィドラ) and 4 (ソレル) further characters.
//
// Save form (element "player"): two children "chara" for slots 0 and 1,
// each with "weapon" (the article's name) and "level". Reading resets each
// slot to its kind's default first; an unknown weapon, or an article
// without a weapon part, keeps the default weapon.

class Article;
class NmlElement;
class Shell;

struct PlayerSlot {
  const Article* weapon = nullptr;
  int kind = 0;
  int level = 0;

  // The unit definition of the kind ("ネロ", "マベ", "ヴィドラ", "ソレル");
  // halts when the Shell list lacks it; null for another kind.
  const Shell* shell() const;
  // trunc((level + extraLevels) x the definition's coefficientHP).
  int maxHPBonus(int extraLevels) const;
  // The character's maximum HP: scaledHP at difficulty 0, level 1, with
  // maxHPBonus(0).
  int maxHP() const;
};

class PlayerSlots {
public:
  static constexpr int count = 4;
  static constexpr int kinds[count] = {0, 1, 3, 4};

  // Slots 0 and 1 unarmed, 2 with "夜行魂", 3 with "お払い棒"; all level 0.
  void setDefaults();
  PlayerSlot& slot(int index);
  const PlayerSlot& slot(int index) const;
  // The slot of a kind (the last match), or null.
  PlayerSlot* findByKind(int kind);
  const PlayerSlot* findByKind(int kind) const;
  // The slot of a kind that must be there (0, 1, 3 or 4); another kind halts
  // naming it.
  PlayerSlot& ofKind(int kind);
  // How many of slots 0 and 1 hold the article as weapon.
  int countEquipped(const Article& article) const;

  void write(NmlElement& element) const;
  void read(const NmlElement& element);
  // True when every "chara" has a weapon name and a level of 0 or more.
  static bool isReadable(const NmlElement& element);

private:
  void setDefault(int index);

  PlayerSlot mSlots[count];
};

#endif
