#ifndef QM_DATA_DEFINITION_ARTS_H
#define QM_DATA_DEFINITION_ARTS_H

// What a unit does on an occasion (appearing, being hit, dying, firing a
// weapon rank, a bomb, an AI command, a charge level): child units to fire,
// motions to play on the firing unit, sounds, a model switch and an angle
// spread.
//
//   arts{ member{ shell NAME;                  the child's Shell
//                 angle; randomAngle; timeAngle;   degrees
//                 bindParentRotate;            the firer stops turning while
//                                              the child lives
//                 randomPosition x,y,z; position x,y,z;   the spawn offset
//                 delay frames; hardMode; upgradeMode; }...
//         motion{...}...                       see Motion
//         sound{ name NAME; constVolume; }...
//         changeModel NAME; randomAngle degrees; hardMode; }
//
// A member whose Shell the list lacks creates nothing: it is left out (one
// debug line names it).

#include "data/definition/Motion.h"
#include "util/container/MyString.h"

#include "GameLib/Math/Vector3.h"

#include <vector>

class NmlElement;
class Shell;

struct ArtsMember {
  const Shell* shell = nullptr; // null when the Shell list lacks the name
  float angle = 0.f;
  float randomAngle = 0.f;
  float timeAngle = 0.f; // degrees per frame of the firing object's time
  bool bindParentRotate = false;
  int delay = 0; // frames; 0 creates the child at once
  GameLib::Math::Vector3 randomPosition;
  GameLib::Math::Vector3 position;
  int minimumDifficulty = 0; // 2 with "hardMode"
  bool upgradeMode = false;  // fired only while the battle is in upgrade mode

  void read(const NmlElement& element);
};

// A sound of an arts, played through the game's sound list by name (a name
// the list lacks plays nothing).
struct ArtsSound {
  MyString name;
  bool constVolume = false; // full volume wherever it plays
};

class Arts {
public:
  void read(const NmlElement& element);
  // No motion, member or sound and no model switch.
  bool isEmpty() const;
  // The sounds at a point: nothing 800 units or more from the camera's
  // target; closer, constVolume sounds and those within 200 units at full
  // volume, the others at sqrt(200^2 / d^2) of it. A name the sound list
  // lacks plays nothing (reported once).
  void playSounds(const GameLib::Math::Vector3& position) const;
  // The volume factor of a sound at a squared distance from the camera's
  // target (0: not played).
  static float distanceFactor(float squareDistance);

  std::vector<Motion> motions;
  std::vector<ArtsMember> members;
  std::vector<ArtsSound> sounds;
  MyString changeModel; // empty: none
  float randomAngle = 0.f;
  bool hardMode = false; // fired only at HARD and above
};

#endif
