/*
 * Keeps the view on up to two target objects and holds the pickups counted for each. Objects enter
 * through addTarget, and the add and take calls look the slot up again by object, so an object
 * without a slot collects nothing. Each update asks focus for one point and hands it to the
 * renderer's look-at as its new target.
 */
#include "battle/BattleCamera.h"

#include "battle/map/Map.h"
#include "render/SceneRenderer.h"
#include "util/service/Services.h"

#include <algorithm>

using GameLib::Math::Vector2;

Vector2 objectPosition(const WorldObject& object) {
  if (object.parent().isValid()) {
    const GameLib::Math::Vector3& p = object.worldPosition();
    return Vector2(p.x, p.y);
  }
  return Vector2(object.position.x.position, object.position.y.position);
}

void BattleCamera::addTarget(WorldObject* object) {
  for (CameraTarget& slot : mSlots) {
    if (!slot.object.isValid()) {
      slot.object = WorldObjectHandle(object);
      slot.pendingHeal = 0;
      slot.pendingEnergy = 0;
      return;
    }
  }
}

CameraTarget* BattleCamera::find(const WorldObject* object) {
  // An empty slot's handle gives null too, so a null argument would otherwise match that slot.
  if (!object) {
    return nullptr;
  }
  for (CameraTarget& slot : mSlots) {
    if (slot.object.get() == object) {
      return &slot;
    }
  }
  return nullptr;
}

void BattleCamera::addHeal(const WorldObject* object) {
  if (CameraTarget* slot = find(object)) {
    slot->pendingHeal += 1;
  }
}

void BattleCamera::addEnergy(const WorldObject* object) {
  if (CameraTarget* slot = find(object)) {
    slot->pendingEnergy += 1;
  }
}

int BattleCamera::takeHeal(const WorldObject* object) {
  CameraTarget* slot = find(object);
  if (!slot) {
    return 0;
  }
  const int n = slot->pendingHeal;
  slot->pendingHeal = 0;
  return n;
}

int BattleCamera::takeEnergy(const WorldObject* object) {
  CameraTarget* slot = find(object);
  if (!slot) {
    return 0;
  }
  const int n = slot->pendingEnergy;
  slot->pendingEnergy = 0;
  return n;
}

void BattleCamera::clear() {
  for (CameraTarget& slot : mSlots) {
    slot = CameraTarget();
  }
}

bool BattleCamera::focus(const Map2D::Map& map, Vector2& out) const {
  Vector2 sum;
  Vector2 last;
  int n = 0;
  // Slot 1 first: "last" is then player 1's position when it is there.
  for (int i = slotCount - 1; i >= 0; --i) {
    const WorldObject* object = mSlots[i].object.get();
    if (!object) {
      continue;
    }
    const Vector2 p = objectPosition(*object);
    sum += p;
    last = p;
    n += 1;
  }
  if (n == 0) {
    return false;
  }
  Vector2 f = sum * (1.f / static_cast<float>(n));
  // The mean of two distant players could leave player 1 out of view. Half the view is 400 x 300,
  // and 96 less gives 304 x 204. With player 1 at x 0 and player 2 at x 1000, the mean 500 becomes
  // 304.
  if (n == 2) {
    // Player 1 stays at least 96 units inside the 800 x 600 view.
    f.x = std::clamp(f.x, last.x - 304.f, last.x + 304.f);
    f.y = std::clamp(f.y, last.y - 204.f, last.y + 204.f);
  }
  // The map's clamp comes last, so near an edge it wins over the distance to player 1.
  out = map.clampView(f);
  return true;
}

void BattleCamera::update(const Map2D::Map& map) {
  Vector2 f;
  if (!focus(map, f)) {
    return;
  }
  Services::require<SceneRenderer>().camera().lookAt.setTarget(f.x, f.y, 0.f);
}
