/*
 * Turns one drop result into a pickup: the constructor copies the reward and picks the Shell that
 * shows it, and update waits for a contact, credits one reward and sets mHp to 0 so that the unit
 * ends. Shell and reward are chosen in different orders, so they are sure to agree only when a
 * drop carries a single reward.
 */
#include "battle/unit/Treasure.h"

#include "battle/Battle.h"
#include "battle/unit/Player.h"
#include "data/SystemData.h"
#include "data/definition/DropTable.h"
#include "util/service/Services.h"
#include "util/text/Cp932.h"

#include "GameLib/GameLib.h"

#include <string>

namespace UnitStuff {

namespace {

const Shell& treasureShell(const char* name) {
  SystemData& systemData = Services::require<SystemData>();
  const Shell* shell = systemData.shell.get(name);
  if (!shell) {
    const std::string message = systemData.shell.path() + ": the treasure Shell \"" + name + "\" is required";
    // The reference returned below needs a Shell, so a missing name has to stop here.
    HALT(message.c_str());
  }
  return *shell;
}

} // namespace

const Shell* Treasure::shellFor(const DropResult& drop) {
  // A chip drop is food; a scene drop shows as a chip ("武器").
  if (drop.article || drop.sceneDrop) {
    return &treasureShell("武器"_sj);
  }
  if (drop.money != 0) {
    return &treasureShell("金"_sj);
  }
  if (drop.heal) {
    return &treasureShell("回復"_sj);
  }
  if (drop.shield) {
    return &treasureShell("シールド"_sj);
  }
  if (drop.energy) {
    return &treasureShell("エネルギー"_sj);
  }
  if (drop.chip) {
    return &treasureShell("エサ"_sj);
  }
  return nullptr;
}

Treasure::Treasure(const DropResult& drop, Battle& battle)
  : mArticle(drop.article), mMoney(drop.money), mHeal(drop.heal), mShield(drop.shield), mEnergy(drop.energy),
    mFood(drop.chip), mChip(drop.sceneDrop) {
  // shellFor gives null for an empty result, so such a drop must not get here.
  init(battle, 0, *shellFor(drop), 0, 0);
}

void Treasure::update(Battle& battle) {
  const WorldObject* self = object();
  if (!self) {
    return;
  }
  const CollisionBody& body = self->body;
  const WorldObject* first = nullptr;
  for (int i = 0; i < body.contactCount && !first; ++i) {
    first = body.contact(i);
  }
  if (!first) {
    return;
  }
  BattleSpoils& spoils = battle.spoils();
  if (mHeal) {
    battle.camera().addHeal(first);
  } else if (mArticle) {
    spoils.addArticle(*mArticle);
  } else if (mChip) {
    spoils.sceneDrops += 1;
  } else if (mShield) {
    // Each touching player is credited, not just the first contact: two players of type 0 add 2 to
    // levelPoints[0].
    for (int i = 0; i < body.contactCount; ++i) {
      const WorldObject* other = body.contact(i);
      const Unit* unit = other ? other->unit : nullptr;
      if (unit && unit->kind() == PlayerKind) {
        // Level points exist for the characters of kinds 0 and 1.
        const int type = static_cast<const Player*>(unit)->charaType();
        if (type == 0 || type == 1) {
          spoils.levelPoints[type] += 1;
        }
      }
    }
  } else if (mEnergy) {
    battle.camera().addEnergy(first);
  } else {
    // Food ends up here too, with mMoney 0: the spoils stay the same, but it is used up.
    spoils.money += mMoney;
  }
  mHp = 0;
}

} // namespace UnitStuff
