#ifndef QM_BATTLE_UNIT_GENERATOR_H
#define QM_BATTLE_UNIT_GENERATOR_H

// A unit generator (kind 2): it stands on the map and periodically spawns
// units of its members until each member's limit for the generator's level
// is passed or its side has the member's maximum of live characters. A
// party generator (side 0) also collects food lying within 128 units and
// grows a level with each delivery. A generator with nothing left to do
// (no member eligible, no food in flight) dies after 60 idle frames.

#include "battle/unit/Unit.h"
#include "battle/world/World.h"

#include <vector>

struct GeneratorParameter;

namespace UnitStuff {

struct GeneratorMember {
  const Shell* shell = nullptr; // null: creates nothing
  int generateInterval = 0;
  int generateNumber = 0;
  int unitNumberMax = 0;
  int nonActiveLimit = 0;
  int timer = 0;
  int spawned = 0;
};

class Generator : public Unit {
public:
  static constexpr const char* partyShellName = "generator";
  static constexpr int idleLimit = 60;

  // Side 0 uses the Shell "generator", side 1 "敵ジェネレータ"; both are
  // required names. Another side has no Shell and makes no unit (halts).
  Generator(int side, Battle& battle);

  int kind() const override { return GeneratorKind; }
  void update(Battle& battle) override;

  void addMember(const GeneratorParameter& parameter);
  // Level + 1, every member's timer + 60, the model "level1".."level3".
  void levelUp();
  // The member limit of generateNumber n at level g (see the slave
  // statistic): n <= 0 gives 0; n/10, n/5, n/2, n for levels 0 to 3,
  // n + 2g - 6 above; a negative result is 1.
  static int memberLimit(int n, int g);

  int level() const { return mLevel; }
  int idleFrames() const { return mIdle; }
  const std::vector<GeneratorMember>& members() const { return mMembers; }
  int carrierCount() const { return static_cast<int>(mCarriers.size()); }

private:
  void collectFood(Battle& battle);
  // True when the member is eligible (not exhausted).
  bool runMember(Battle& battle, GeneratorMember& member);

  std::vector<GeneratorMember> mMembers;
  int mLevel = 0;
  TargetCursor mFood;
  std::vector<WorldObjectHandle> mCarriers;
  int mIdle = 0;
};

} // namespace UnitStuff

#endif
