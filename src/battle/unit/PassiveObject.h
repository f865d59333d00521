#ifndef QM_BATTLE_UNIT_PASSIVEOBJECT_H
#define QM_BATTLE_UNIT_PASSIVEOBJECT_H

// A map object that only sits in the world (kind 4), pooled by the unit
// container: it has no behaviour besides the common unit step (it can be
// hit and destroyed).

#include "battle/unit/Unit.h"

namespace UnitStuff {

class PassiveObject : public Unit {
public:
  int kind() const override { return PassiveObjectKind; }
  void update(Battle&) override {}
};

} // namespace UnitStuff

#endif
