#ifndef QM_BATTLE_BATTLECAMERA_H
#define QM_BATTLE_BATTLECAMERA_H

// The battle's view: two camera targets (slot 0 is player 1) whose objects
// the renderer's look-at point follows every world step, kept inside the
// map. Each slot also collects the healing and energy its player picked up
// until the player unit takes them.

#include "battle/world/WorldObject.h"

#include "GameLib/Math/Vector2.h"

class Battle;
namespace Map2D {
class Map;
}

struct CameraTarget {
  WorldObjectHandle object;
  int pendingHeal = 0;
  int pendingEnergy = 0;
};

class BattleCamera {
public:
  static constexpr int slotCount = 2;

  // The first slot without a valid object takes it (pickups back to 0);
  // with both taken nothing changes.
  void addTarget(WorldObject* object);
  // The slot whose valid object is this one, or null.
  CameraTarget* find(const WorldObject* object);
  void addHeal(const WorldObject* object);
  void addEnergy(const WorldObject* object);
  // The count, then 0 (0 without a slot).
  int takeHeal(const WorldObject* object);
  int takeEnergy(const WorldObject* object);
  // Both slots empty.
  void clear();

  // The look-at point eased toward the targets' mean (two players: within
  // 304 x 204 units of player 1), clamped to the map's view; nothing
  // without a valid target.
  void update(const Map2D::Map& map);
  // The point update aims at (false without a valid target).
  bool focus(const Map2D::Map& map, GameLib::Math::Vector2& out) const;

  CameraTarget& slot(int i) { return mSlots[i]; }
  const CameraTarget& slot(int i) const { return mSlots[i]; }

private:
  CameraTarget mSlots[slotCount];
};

// Where an object stands this frame: its kinematic position, through its
// parent's world position when it follows one.
GameLib::Math::Vector2 objectPosition(const WorldObject& object);

#endif
