#ifndef QM_DATA_DEFINITION_SHELL_H
#define QM_DATA_DEFINITION_SHELL_H

// A unit definition: one member of "arc/data/shell.txt". This record holds
// the keys the campaign reads (the name, the class element, the player
// record, the hit points and defence) and the hit-point scaling; the other
// keys join with the battle's units.
//
// Keys read here, in the reader's order:
//   name (required); model (required: "none" or container[,model]);
//   collideTarget{}, reactTarget{}, boundTarget{}, flag{}: flag sets;
//   the class element, the first present of ghost{}, arts{}, player{},
//   passiveObject{}; without one the later keys are ignored;
//   weak{} (flag set) and only with it: HP value[,const|notConst],
//   defense a,b; hyperArmor;
//   player{type nero|mabe|vidra|sorel; moveSpeed; coefficientHP;
//          changeEffect{}; bombEnergyCapacity}  (all required).

#include "util/container/MyString.h"

#include <memory>

class NmlElement;

// The two masks one flag-set element gives: index 0 for a unit of side 0,
// index 1 for side 1 ("party" and "enemy" are relative to the unit's side).
struct FlagSetPair {
  int mask[2] = {0, 0};
  void read(const NmlElement& element);
};

class Shell {
public:
  enum ClassKind : int {
    EffectOnly = 0,
    Ghost = 1,
    Arts = 2,
    Player = 3,
    PassiveObject = 4,
  };

  struct PlayerRecord {
    int charaType = 0;         // 0, 1, 3 or 4
    float moveSpeed = 0.f;     // the file value x 1.5
    float coefficientHP = 0.f; // hit-point bonus per character level
    int bombEnergyCapacity = 0;
  };

  void read(const NmlElement& member);

  // HP scaled by the battle's difficulty (0..4) and level (1..5) unless the
  // HP is const, plus bonus; at least 1. Computed in 64 bits.
  static int scaledHP(const Shell& shell, int difficulty, int level, int bonus);
  // The HP percentage of a difficulty and level (levels outside 1..5 clamp).
  static int hpPercent(int difficulty, int level);

  const MyString& name() const { return mName; }
  ClassKind classKind() const { return mClassKind; }
  const PlayerRecord* player() const { return mPlayer.get(); }
  int hp() const { return mHP; }
  bool isHPConst() const { return mHPConst; }
  const int* defense() const { return mDefense; }
  const FlagSetPair& weak() const { return mWeak; }
  const FlagSetPair& flag() const { return mFlag; }
  const MyString& modelContainer() const { return mModelContainer; }
  const MyString& modelName() const { return mModelName; }

private:
  MyString mName;
  MyString mModelContainer; // empty: no model
  MyString mModelName = "stand";
  FlagSetPair mCollideTarget, mReactTarget, mBoundTarget, mFlag, mWeak;
  ClassKind mClassKind = EffectOnly;
  std::unique_ptr<PlayerRecord> mPlayer;
  int mHP = 1;
  bool mHPConst = true;
  int mDefense[3] = {0, 0, 0};
  bool mHyperArmor = false;
};

#endif
