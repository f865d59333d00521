#ifndef QM_BATTLE_FORMATION_H
#define QM_BATTLE_FORMATION_H

// The party's formation: a circle behind the leader (the last player made)
// in which the party characters (charas of side 0) gather. The battle
// writes count and radius every world step, then the centroid of the
// members inside the circle (centroid, update); the party AI asks target
// where each member should go.

#include "battle/world/WorldObject.h"

#include "GameLib/Math/Vector2.h"

class UnitContainer;

class Formation {
public:
  // Where a member goes, and whether it moves at all.
  struct Target {
    bool move = true;
    GameLib::Math::Vector2 point;
  };

  bool hasLeader() const { return leader.isValid(); }
  // radius / 2 + 16 units behind the leader. Needs a live leader.
  GameLib::Math::Vector2 centre() const;
  // |p - centre|^2 < radius^2 / 4. Needs a live leader.
  bool contains(const GameLib::Math::Vector2& p) const;
  // The mean position of the party charas inside the circle; (0, 0) with
  // none or without a leader.
  GameLib::Math::Vector2 centroid(UnitContainer& units) const;
  // Stores the centroid and, with a leader, the direction toward the centre.
  void update(const GameLib::Math::Vector2& centroid);
  // Needs a live leader.
  Target target(const GameLib::Math::Vector2& p) const;
  // No leader, nothing counted.
  void clear();

  WorldObjectHandle leader;
  int count = 0;
  GameLib::Math::Vector2 centroidPoint;
  GameLib::Math::Vector2 direction;
  bool near = false;
  float radius = 0.f;
};

#endif
