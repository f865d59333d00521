#ifndef QM_BATTLE_SCRIPT_BATTLEFUNCTIONS_H
#define QM_BATTLE_SCRIPT_BATTLEFUNCTIONS_H

// The expression functions over the campaign's current battle (the one its
// flow holds, Campaign::battle), each 0 while the campaign has no battle:
//
//   enemyUnitNumber()   live enemy-side charas and generators
//   unitExist(name)     1 when a unit is registered under the name
//   unitNumber(name)    the units registered under the name
//   unitHP(name)        HP percent of the first of them (0: none or dead)
//   upgradeMode()       1 while the battle's upgrade mode is on
//
// An empty or missing unit name is no registered name: the call gives 0.

namespace ExpressionStuff {

// Gives the expressions' factory these functions (at start-up; again
// changes nothing).
void registerBattleFunctions();

} // namespace ExpressionStuff

#endif
