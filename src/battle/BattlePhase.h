#ifndef QM_BATTLE_BATTLEPHASE_H
#define QM_BATTLE_BATTLEPHASE_H

// A modal state laid over play (the pause menu, mission complete or failed,
// giving up, a retry): phases wait on the battle's stack, new ones at the
// tail, and only the first runs, once per play pass. A phase ends the battle
// or asks for a retry through the battle (Battle::endPlay, requestRetry) and
// leaves the stack when its update returns 1.

class Battle;

namespace BattleStuff {

class Phase {
public:
  virtual ~Phase() = default;
  // One frame; 1 when the phase is over and is to be removed.
  virtual int update(Battle& battle) = 0;
  // Whether the battle's world step, units and counters stand still while
  // this phase is first.
  virtual bool freezesWorld() const = 0;
};

} // namespace BattleStuff

#endif
