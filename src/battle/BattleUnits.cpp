// The battle's unit creation: createUnit and its wrappers, players,
// generators, eggs, delayed spawns, drops, named units and bosses.

#include "battle/Battle.h"

#include "battle/unit/Chara.h"
#include "battle/unit/Generator.h"
#include "battle/unit/PassiveObject.h"
#include "battle/unit/Player.h"
#include "battle/unit/Shot.h"
#include "battle/unit/Treasure.h"
#include "data/campaign/Campaign.h"
#include "data/definition/Article.h"
#include "data/definition/DropTable.h"
#include "data/definition/Shell.h"
#include "data/definition/Stage.h"
#include "util/math/RandomUtil.h"

#include "GameLib/Math/Functions.h"

using GameLib::Math::Vector2;
using GameLib::Math::Vector3;

namespace {

// The numbered map points are asked for by the stage's file.
const std::string& pointRequester(const Stage& stage) { return stage.file(); }

} // namespace

// The Shell's parts are tested in a fixed order, ghost, arts, passiveObject, then player, and the
// first match decides the class: a Shell with both ghost and arts becomes a character. A null
// return does not mean that the world is unchanged, because an effect has made its object by then.
Unit* Battle::createUnit(WorldObject* parent, WorldObject* owner, const Shell* shell, int side, int hpBonus,
                         int attackBonus, const Vector3& position, float angle, float scale) {
  if (!shell) {
    return nullptr;
  }
  Unit* unit = nullptr;
  if (shell->ghost) {
    unit = mUnits.allocChara(*this, *shell, side, hpBonus, attackBonus);
  } else if (shell->arts) {
    // The shot flags are tested in order as well, so a record with both homing and laser set makes
    // a HomingShot.
    const ShotRecord& shot = *shell->arts;
    if (shot.homing) {
      unit = new UnitStuff::HomingShot(*shell, *this, side, hpBonus, attackBonus);
    } else if (shot.reflect) {
      unit = new UnitStuff::ReflectShot(*shell, *this, side, hpBonus, attackBonus);
    } else if (shot.crawl) {
      unit = new UnitStuff::CrawlShot(*shell, *this, side, hpBonus, attackBonus);
    } else if (shot.laser) {
      unit = new UnitStuff::LaserShot(*shell, *this, side, hpBonus, attackBonus);
    } else if (shot.curveLaser) {
      unit = new UnitStuff::CurveLaserShot(*shell, *this, side, hpBonus, attackBonus);
    }
    // Only shots made with new need add, which hands them to the container; the units from its
    // alloc calls are not added here. With no flag set, unit is still null and the plain shot is
    // taken.
    if (unit) {
      mUnits.add(unit);
    } else {
      unit = mUnits.allocFinalShot(*this, *shell, side, hpBonus, attackBonus);
    }
  } else if (shell->passiveObject) {
    unit = mUnits.allocPassiveObject(*this, *shell, side, hpBonus, attackBonus);
  } else if (!shell->player) {
    // An effect: an object without a unit.
    if (WorldObject* object = mWorld->create(shell->model())) {
      applyMasks(*object, *shell, side, owner);
      object->position.setPosition(position);
      float turned = angle;
      // With a randomRotate of 0 no random number is drawn, so the shared generator does not
      // advance.
      if (shell->randomRotate != 0.f) {
        turned += RandomUtil::signedFloat(RandomUtil::generator(), shell->randomRotate);
      }
      object->rotation.z.position = turned;
      object->scale.setPosition(Vector3(scale, scale, scale));
      // Must follow the direct writes to position, rotation and scale above.
      object->markDirty();
    }
  }
  // Effects and player Shells both end here. They never reach place, so the appear sounds are
  // started by hand.
  if (!unit) {
    shell->appearEffect.playSounds(position);
    return nullptr;
  }
  unit->place(*this, *mWorld, parent, owner, position, angle, scale);
  // Checked after place, which gives the unit its object. A unit whose object has no model starts
  // at 0 HP but is still returned, so a non-null result may already be dead.
  if (WorldObject* object = unit->object(); object && !object->model()) {
    unit->setHp(0);
  }
  return unit;
}

// Fills in the defaults of a free-standing unit: no parent or owner, no attack bonus, height 0 and
// scale 1.
Unit* Battle::createUnitAt(const Vector2& position, const Shell* shell, int side, int hpBonus, float angle) {
  return createUnit(nullptr, nullptr, shell, side, hpBonus, 0, Vector3(position.x, position.y, 0.f), angle, 1.f);
}

Unit* Battle::createUnitFacingCentre(const Vector2& position, const Shell* shell, int side, int hpBonus) {
  const Vector2 centre = mMap->centre();
  // The differences run from the position to the centre; swapped, the unit would face away from
  // it.
  const float angle = GameLib::Math::atan2(centre.y - position.y, centre.x - position.x);
  return createUnitAt(position, shell, side, hpBonus, angle);
}

Unit* Battle::createUnitAtPoint(const Shell& shell, int side, int hpBonus, int point, float angle) {
  return createUnitAt(mMap->pointPosition(point, pointRequester(*mStage)), &shell, side, hpBonus, angle);
}

Unit* Battle::createUnitAtPointFacingCentre(const Shell& shell, int side, int hpBonus, int point) {
  return createUnitFacingCentre(mMap->pointPosition(point, pointRequester(*mStage)), &shell, side, hpBonus);
}

// The container owns the generator once it is added, so callers must not delete the returned
// pointer.
UnitStuff::Generator* Battle::createGenerator(int side, const Vector2& position) {
  auto* generator = new UnitStuff::Generator(side, *this);
  mUnits.add(generator);
  generator->place(*this, *mWorld, nullptr, nullptr, Vector3(position.x, position.y, 0.f), 0.f, 1.f);
  return generator;
}

UnitStuff::Generator* Battle::createGeneratorAtPoint(int point) {
  return createGenerator(1, mMap->pointPosition(point, pointRequester(*mStage)));
}

void Battle::createPlayers(Campaign& campaign, int point) {
  const Vector2 at = mMap->pointPosition(point, pointRequester(*mStage));
  const Vector2 centre = mMap->centre();
  const float angle = GameLib::Math::atan2(centre.y - at.y, centre.x - at.x);
  // Extra stages use the player numbers 3 and 4 in place of 0 and 1. A single player is built with
  // both numbers, while two players get one each.
  const bool extra = mStage->isExtraMode();
  const int first = extra ? 3 : 0;
  const int second = extra ? 4 : 1;
  // The camera target and the formation leader are taken from the player's object, so place has to
  // come first. Each call overwrites the leader, so with two players the second one placed leads.
  auto placePlayer = [&](UnitStuff::Player* player) {
    mUnits.add(player);
    player->place(*this, *mWorld, nullptr, nullptr, Vector3(at.x, at.y, 0.f), angle, 1.f);
    mCamera.addTarget(player->object());
    mFormation.leader = WorldObjectHandle(player->object());
  };
  switch (campaign.playerNumber()) {
  case 1:
    placePlayer(new UnitStuff::Player(*this, first, second, campaign));
    break;
  case 2:
    placePlayer(new UnitStuff::Player(*this, first, campaign, 0));
    placePlayer(new UnitStuff::Player(*this, second, campaign, 1));
    break;
  // Any other player number places nobody and leaves the camera targets and the leader as they
  // were.
  default:
    break;
  }
}

// The point is resolved now, not at hatching, so a wrong point shows up when the egg is made. The
// egg keeps only a pointer to the Shell, which must outlive it.
void Battle::createEggUnit(const Shell& shell, int point, int count, float direction) {
  BattleStuff::EggUnit egg;
  egg.position = mMap->pointPosition(point, pointRequester(*mStage));
  egg.shell = &shell;
  egg.count = count;
  egg.hasDirection = true;
  egg.direction = direction;
  mEggs.push_back(egg);
}

// hasDirection stays false, which marks the direction of 0 as unset rather than as an angle.
void Battle::createEggUnitFacingCentre(const Shell& shell, int point, int count) {
  BattleStuff::EggUnit egg;
  egg.position = mMap->pointPosition(point, pointRequester(*mStage));
  egg.shell = &shell;
  egg.count = count;
  mEggs.push_back(egg);
}

// Free records are a stack of indices; used ones form a doubly linked list in order of request. If
// 5 and then 4 are popped for an empty list, 5 becomes the head, 4 the tail, and each links to the
// other.
void Battle::addDelayedSpawn(int delay, const SpawnRequest& request) {
  if (mDelayedFreeCount == 0) {
    return; // the pool is full: the request is dropped
  }
  const int i = mDelayedFree[--mDelayedFreeCount];
  DelayedSpawn& record = mDelayedSpawns[i];
  record.request = request;
  record.delay = delay;
  record.state = 1;
  record.next = -1;
  // Reads the old tail, so it must come before mDelayedTail changes; for an empty list this is -1.
  record.previous = mDelayedTail;
  (mDelayedTail >= 0 ? mDelayedSpawns[mDelayedTail].next : mDelayedHead) = i;
  mDelayedTail = i;
}

int Battle::delayedSpawnCount() const {
  int n = 0;
  for (int i = mDelayedHead; i >= 0; i = mDelayedSpawns[i].next) {
    // Fired records that are still linked are not counted, so the pool can be fuller than this
    // number says.
    n += mDelayedSpawns[i].state == 1 ? 1 : 0;
  }
  return n;
}

Unit* Battle::spawnDelayed(const SpawnRequest& request) {
  // A request that never had a parent passes; one whose parent has since gone is dropped. The
  // owner gets no such test, so losing it does not stop the spawn.
  if (request.parent.stored() && !request.parent.isValid()) {
    return nullptr;
  }
  return createUnit(request.parent.get(), request.owner.get(), request.shell, request.side, request.hpBonus,
                    request.attackBonus, request.position, request.angle, request.scale);
}

void Battle::rollDrop(const DropTable& table, const Vector3& position) {
  const bool extra = mStage->isExtraMode();
  for (int n = 0; n < table.number; ++n) {
    DropResult drop = table.roll(difficulty());
    if (drop.isEmpty()) {
      // An empty roll gets one second chance from the stage's table, if this table allows it. That
      // result passes through the same filters below.
      if (!table.sceneDrop || !mDropTable) {
        continue;
      }
      drop = mDropTable->roll(difficulty());
    }
    // On an extra stage only heals, energy and food are left.
    if (extra && !drop.heal && !drop.energy && !drop.chip) {
      continue;
    }
    // Tested before the treasure is made, so a drop without a Shell leaves nothing to undo.
    if (!UnitStuff::Treasure::shellFor(drop)) {
      continue;
    }
    auto* treasure = new UnitStuff::Treasure(drop, *this);
    mUnits.add(treasure);
    const GameLib::Math::Random& random = RandomUtil::generator();
    // Scatters the treasures of one death up to 12 units around it: a direction of (0.6, 0.8) and
    // a length of 10 shift one by (6, 8). The height stays that of the position.
    const float length = random.getFloat(12.f);
    Vector3 direction;
    RandomUtil::directionSpread(direction, random, 360.f, 0.f);
    const Vector3 at(position.x + direction.x * length, position.y + direction.y * length, position.z);
    treasure->place(*this, *mWorld, nullptr, nullptr, at, 0.f, 1.f);
  }
}

// Keeps a handle rather than the unit, so drawHud can find that the boss is gone. Adding the same
// unit twice gives it two bars.
void Battle::addBoss(Unit& unit) { mBosses.push_back(unit.objectHandle()); }

// A name used again gains another entry; the earlier ones are not replaced.
void Battle::registerName(const MyString& name, WorldObject* object) {
  mNamedUnits.emplace(name, WorldObjectHandle(object));
}

Unit* Battle::unitOf(const WorldObject* object) { return object ? object->unit : nullptr; }

int Battle::namedUnitHpPercent(const MyString& name) const {
  const auto it = mNamedUnits.find(name);
  if (it == mNamedUnits.end()) {
    return 0;
  }
  const Unit* unit = unitOf(it->second.get());
  if (!unit || unit->maxHp() == 0) {
    return 0;
  }
  // Widened before multiplying, since 30,000,000 HP x 100 would overflow a 32-bit int. The
  // division truncates, so 1 HP of 300 gives 0 while the unit still lives.
  return static_cast<int>(static_cast<long long>(unit->hp()) * 100 / unit->maxHp());
}

// Counts entries without looking at their handles, so a lost unit still counts until its entry is
// removed. The same holds for namedUnitExists.
int Battle::namedUnitCount(const MyString& name) const {
  const auto range = mNamedUnits.equal_range(name);
  return static_cast<int>(std::distance(range.first, range.second));
}

bool Battle::namedUnitExists(const MyString& name) const { return mNamedUnits.find(name) != mNamedUnits.end(); }

int Battle::enemyUnitNumber() const {
  return mUnits.counter(UnitContainer::EnemyCharas) + mUnits.counter(UnitContainer::EnemyGenerators);
}
