#ifndef QM_BATTLE_UNIT_PLAYER_H
#define QM_BATTLE_UNIT_PLAYER_H

// The unit a player steers (kind 0). It carries one or two characters; with
// two, the character-change button swaps them, each keeping its own hit
// points, bombs and weapon state. It moves with the stick (turning toward it,
// or strafing while directionLock is held, a bound child lives or the Shell
// has constAngle), fires the current character's weapon (plain, or charged
// one level per 60 frames held), uses a bomb with the special button (a
// cut-in attack for ネロ and ヴィドラ, a unit generator for マベ and
// ソレル), takes the healing and energy its treasures collected, and opens
// the pause phase.

#include "battle/unit/Unit.h"

#include <vector>

class Article;
class Campaign;
class PlayerInput;
struct Weapon;
struct WeaponRank;

namespace UnitStuff {

// One character of a player unit.
struct PlayerChara {
  static constexpr int maxBombs = 5;

  int bombs = 2;
  int energy = 0;
  int capacity = 0;
  // The unit's values of the character while it is in reserve.
  int hpBonus = 0;
  int attackBonus = 0;
  int hp = 0;
  int maxHp = 0;
  const Shell* shell = nullptr;
  const Article* weapon = nullptr;
  int reload = 0;
  int ammo = 0;
  int interval = 0;

  // Energy + 1 unless full; a full bar then turns into a bomb (up to 5).
  void gainEnergy();
  // Bombs - 1; a full bar refills the spent bomb at once.
  void spendBomb();
  // The weapon part of the article, or null.
  const Weapon* weaponPart() const;

  // Where the character is for a frame's weapon timers.
  enum class Place { current, reserve };
  // One frame of the weapon's timers: the interval counts down, and an
  // empty weapon starts reloading (a weapon without a reload time refills
  // at once). Only the current character's reload counts down, refilling
  // the ammo when it ends; a reserve character's waits. Nothing without a
  // weapon.
  void stepWeaponTimers(Place place);
};

class Player : public Unit {
public:
  static constexpr int changeCooldown = 120;
  static constexpr int extraChangeCooldown = 15;
  static constexpr int chargeFrames = 60;

  // One character of the type, steered by the player of that index.
  Player(Battle& battle, int charaType, Campaign& campaign, int playerIndex);
  // Two characters, a current and b in reserve, steered by player 0.
  Player(Battle& battle, int charaTypeA, int charaTypeB, Campaign& campaign);

  int kind() const override { return PlayerKind; }
  void update(Battle& battle) override;

  // The rank's recoil on the player, then its arts (their children's attack
  // bonus is the rank's attack at the difficulty).
  void fireRank(const WeaponRank& rank, Battle& battle);
  // The cut-in bomb: ネロ's rings of shots, ヴィドラ's bells.
  void bomb(Battle& battle);
  // Gauges, markers, weapon text and bomb icons; the second player's are
  // mirrored.
  void drawHud(Battle& battle, bool mirrored) const;

  PlayerChara& current() { return *mCurrent; }
  const PlayerChara& current() const { return *mCurrent; }
  PlayerChara* reserve() { return mReserve; }
  int charaType() const;
  int playerIndex() const { return mPlayerIndex; }
  int charge() const { return mCharge; }
  int cooldown() const { return mCooldown; }
  const std::vector<const Article*>& slaves() const { return mSlaves; }
  const Article* pendingBomb() const { return mPendingBomb; }

private:
  void setUp(Battle& battle, Campaign& campaign);
  PlayerChara makeChara(Battle& battle, Campaign& campaign, int charaType) const;
  void steer(const PlayerInput& input);
  // True when a bomb went off (the rest of the update is skipped).
  bool useBomb(Battle& battle);
  bool generatorBomb(Battle& battle);
  void swapCharacters(Battle& battle);
  void attack(Battle& battle, const PlayerInput& input);
  const PlayerInput& input() const;

  PlayerChara mCharas[2];
  int mCharaCount = 1;
  PlayerChara* mCurrent = &mCharas[0];
  PlayerChara* mReserve = nullptr;
  int mCooldown = 0;
  int mCharge = 0;
  std::vector<const Article*> mSlaves;
  const Article* mPendingBomb = nullptr;
  int mPlayerIndex = 0;
};

} // namespace UnitStuff

#endif
