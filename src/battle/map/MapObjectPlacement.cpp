// The map objects that are units: made when the battle places its units.

#include "battle/map/Map.h"

#include "battle/Battle.h"
#include "data/definition/MapObject.h"
#include "data/definition/Shell.h"

namespace Map2D {

void Map::createObjects(Battle& battle) const {
  for (const MapPlacement& placement : mPlacements) {
    const Shell* shell = placement.form && placement.form->object ? placement.form->object->shell() : nullptr;
    if (!shell) {
      continue;
    }
    const GameLib::Math::Vector2 at = cellCentre(placement.x, placement.y);
    Unit* unit = battle.createUnit(nullptr, nullptr, shell, 1, 0, 0, GameLib::Math::Vector3(at.x, at.y, 0.f),
                                   placement.form->angle, 1.f);
    if (unit) {
      unit->registerName(battle, shell->name);
    }
  }
}

} // namespace Map2D
