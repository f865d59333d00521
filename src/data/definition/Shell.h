#ifndef QM_DATA_DEFINITION_SHELL_H
#define QM_DATA_DEFINITION_SHELL_H

// A unit definition: one member of "arc/data/shell.txt". It names the
// unit's model, its collision flag sets, hit points and defence, attack,
// the effects it fires when it appears, is hit, is destroyed or vanishes,
// and one class element that decides which unit it makes: an AI character
// (ghost), a shot (arts), a player character (player) or a map object
// (passiveObject); without one it is an effect-only world object.
//
// Keys, in the reader's order (defaults in brackets):
//   name (required); model (required): none | container[,model "stand"];
//   shadowSize medium|verySmall|small|large|xLarge|n/64 [0, no shadow];
//   randomRotate degrees; vanishIfOut; appearEffect{arts};
//   staticCollideType land|water|sky|reactableShot|shot|none;
//   collideTarget{flags}, and only with it reactTarget{}, boundTarget{};
//   followParent none|position|all; appearPosition muzzle|child|ground [child];
//   constAngle degrees; flag{flags}; callSceneUnit; gravity;
//   leaveObjectWhenDestroyed true (60)|frames; drop{...} (see DropTable);
//   vanishEffect{}, destroyedEffect{}; autoChild{bool{track} arts{}};
//   the class element: ghost{} (see AIDefinition) | arts{homing{} | reflect{}
//     | crawl{} | laser{} | curveLaser{}} | player{} | passiveObject{};
//   without one every later key is ignored:
//   weak{flags}, and only with it: HP n[,const|notConst] [1, const];
//     defense normal,common; hyperArmor; damageEffect{};
//   only when flag{} names something: attack normal|common|multi[,n] [0];
//     hitEffect{};
//   muzzlePosition x,y,z; childAttackRank n[,const|notConst] [0, const].
//
// A Shell names other Shells (arts members, a laser's impact), articles
// (drop rows) and motions; those lists load once and never move their
// records, so the pointers hold for the whole run. A Shell name the list
// lacks creates nothing.

#include "data/definition/AIDefinition.h"
#include "data/definition/Arts.h"
#include "data/definition/DropTable.h"
#include "data/definition/Motion.h"
#include "render/animation/BoolTrack.h"
#include "render/time/Curve.h"
#include "util/container/Bimap.h"
#include "util/container/MyString.h"

#include "GameLib/Math/Vector3.h"

#include <memory>
#include <string_view>
#include <vector>

class FoldingContainer;
class Shell;
class Model;
class NmlElement;

// The two masks one flag-set element gives: index 0 for a unit of side 0,
// index 1 for side 1 ("party" and "enemy" are relative to the unit's side:
// bit 0 always means a unit of side 0).
//   partyUnit enemyUnit partyShot enemyShot commonKillExplode player wall
//   article breakObject partyBreakShot enemyBreakShot chip
struct FlagSetPair {
  int mask[2] = {0, 0};

  void read(const NmlElement& element);
  // The mask of a side; other sides have none.
  int forSide(int side) const { return side == 0 || side == 1 ? mask[side] : 0; }
};

// The masks a unit's world object takes on one side.
struct ShellMasks {
  int group = 0; // also the object's attack mask
  int collide = 0;
  int react = 0;
  int bound = 0;
  int staticCollide = 0; // against the map's collision chips
  int staticReact = 0;
  int staticBound = 0;
};

// The flight of a shot: the first kind its element names.
struct ShotRecord {
  struct Homing {
    Curve rotateSpeed; // turn limit, degrees per frame
    Curve position;    // distance flown; its slope is the speed
  };
  struct Reflect {
    Curve rotate;
    Curve position;
    int number = 0; // dies at bounce number + 1; 0 bounces forever
  };
  struct Crawl {
    Curve rotate;
    Curve position;
  };
  struct Laser {
    FlagSetPair collide; // what the beam stops at
    Curve length;
    const Shell* impactEffect = nullptr;
  };
  struct CurveLaser {
    Curve3 position;
    Arts arts; // the trail
    bool expand = true;
  };

  void read(const NmlElement& element);

  std::unique_ptr<Homing> homing;
  std::unique_ptr<Reflect> reflect;
  std::unique_ptr<Crawl> crawl;
  std::unique_ptr<Laser> laser;
  std::unique_ptr<CurveLaser> curveLaser;
};

// A player character.
//   player{ type nero|mabe|vidra|sorel; moveSpeed n (x 1.5); coefficientHP n;
//           changeEffect{arts}; bombEnergyCapacity n; motion{name;...}... }
struct PlayerRecord {
  void read(const NmlElement& element);
  // The motion of that name, or null.
  const Motion* motion(std::string_view name) const;

  int charaType = 0;           // 0 ネロ, 1 マベ, 3 ヴィドラ, 4 ソレル
  std::vector<Motion> motions; // filled once by read, never resized after
  Bimap motionNames;           // name -> index into motions
  float moveSpeed = 0.f;
  Arts changeEffect;         // fired when a player switches to this character
  float coefficientHP = 0.f; // hit-point bonus per character level
  int bombEnergyCapacity = 0;
};

// Children fired while a boolean track of the object's time is true.
struct AutoChild {
  BoolTrack track;
  Arts arts;
};

class Shell {
public:
  enum AttackKind : int { NormalAttack = 0, CommonAttack = 1, MultiAttack = 2 };
  enum FollowParent : int { FollowNone = 0, FollowPosition = 1, FollowAll = 2 };
  enum AppearPosition : int { AppearAtMuzzle = 0, AppearAtChild = 1, AppearOnGround = 2 };

  Shell();
  ~Shell();
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  void read(const NmlElement& member);

  // HP scaled by the battle's difficulty (0..4) and level (1..5) unless the
  // HP is const, plus bonus; at least 1. Computed in 64 bits.
  static int scaledHP(const Shell& shell, int difficulty, int level, int bonus);
  // The child attack rank scaled likewise unless it is const or 0; a scaled
  // rank is at least 1.
  static int scaledChildAttackRank(const Shell& shell, int difficulty, int level);
  // The percentages of a difficulty and level (levels outside 1..5 clamp).
  static int hpPercent(int difficulty, int level);
  static int childAttackPercent(int difficulty, int level);

  // The model in the Shell's folding container (loading it when it loads on
  // request), or null without a model or when the container lacks it.
  Model* model() const;
  // The world-object masks of a side.
  ShellMasks masksFor(int side) const;
  // A unit is made from this Shell (an AI character, a shot or a map
  // object), not only an effect or a player character.
  bool makesUnit() const { return ghost || arts || passiveObject; }

  FlagSetPair collideTarget, reactTarget, boundTarget;
  int staticCollide = 0, staticReact = 0, staticBound = 0;
  FlagSetPair flag; // the unit's own kind: its group and attack mask
  std::unique_ptr<AIDefinition> ghost;
  std::unique_ptr<ShotRecord> arts;
  std::unique_ptr<PlayerRecord> player;
  bool passiveObject = false;
  std::unique_ptr<DropTable> drop;
  FoldingContainer* modelContainer = nullptr; // null: no model
  MyString modelName = "stand";
  float shadowSize = 0.f; // scale of the shadow model; 0: no shadow
  bool gravity = false;
  int HP = 1;
  int attack = 0;
  int childAttackRank = 0;
  GameLib::Math::Vector3 muzzlePosition; // the firing point in the unit's frame
  Arts appearEffect, destroyedEffect, vanishEffect, hitEffect, damageEffect;
  std::unique_ptr<AutoChild> autoChild;
  float randomRotate = 0.f;
  bool hyperArmor = false;
  bool callSceneUnit = false;
  int leaveObjectWhenDestroyed = 0; // frames the remnant stays
  MyString name;
  bool vanishIfOut = false;
  float constAngle = 0.f;
  bool hasConstAngle = false;
  bool hpConst = true;
  bool childAttackConst = true;
  int attackKind = NormalAttack;
  int defense[3] = {0, 0, 0}; // resistance % to normal, common and multi attacks
  FlagSetPair weak;           // the flags of the attackers that can hurt it
  int followParent = FollowNone;
  int appearPosition = AppearAtChild;

private:
  // Halts when the Shell would create itself again while it appears.
  void checkAppearChain(const NmlElement& member) const;
};

#endif
