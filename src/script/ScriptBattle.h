#ifndef QM_SCRIPT_SCRIPTBATTLE_H
#define QM_SCRIPT_SCRIPTBATTLE_H

// The battle as scripts see it: what the battle commands (BattleCommands.h)
// and the battle's expression functions (BattleFunctions.h) call. The
// battle implements it and, at start-up, gives the script layer a finder
// that turns a campaign into its current battle (setFinder); until then, and
// whenever a campaign has no battle, the battle commands halt and the
// battle functions give 0.
//
// Positions are map point numbers (the centre of the point's cell); units
// are the battle's own, which scripts only hand back to it.

#include "util/container/MyString.h"

#include <vector>

class Campaign;
class Shell;
class Unit;
struct BattleSpoils;
struct GeneratorParameter;

class ScriptBattle {
public:
  using Finder = ScriptBattle* (*)(Campaign& campaign);

  virtual ~ScriptBattle() = default;

  // The finder the battle layer installs (null for none); returns the
  // previous one.
  static Finder setFinder(Finder finder);
  // The campaign's current battle, or null (no campaign, no finder or no
  // battle).
  static ScriptBattle* of(Campaign* campaign);

  // --- Units ---

  // Whether the map defines the point (the commands that place something
  // at a point halt naming their line when it does not).
  virtual bool hasPoint(int point) const = 0;
  // Battle::createUnitAtPoint and createUnitAtPointFacingCentre: a unit of
  // the side at the point (facing its angle in degrees, or the map's
  // centre) with the HP bonus; null when none was made.
  virtual Unit* createUnitAtPoint(const Shell& shell, int side, int hpBonus, int point, float angle) = 0;
  virtual Unit* createUnitAtPointFacingCentre(const Shell& shell, int side, int hpBonus, int point) = 0;
  // Unit::registerName: the unit joins the named units under the name.
  virtual void registerUnitName(Unit& unit, const MyString& name) = 0;
  // Battle::addBoss: the HUD shows the unit's HP gauge.
  virtual void addBoss(Unit& unit) = 0;
  // A UnitStuff::Chara's non-active limit and alarm ability; nothing for
  // other units.
  virtual void setCharaBehaviour(Unit& unit, int nonActiveLimit, bool alarmAbility) = 0;
  // Battle::createGeneratorAtPoint: a side-1 generator, or null.
  virtual Unit* createGeneratorAtPoint(int point) = 0;
  // Copies of the records join the generator's parameter list.
  virtual void addGeneratorParameters(Unit& generator, const std::vector<GeneratorParameter>& parameters) = 0;
  virtual void createPlayers(Campaign& campaign, int point) = 0;
  // Battle::createEggUnit and createEggUnitFacingCentre.
  virtual void createEggUnit(const Shell& shell, int point, int count, float direction) = 0;
  virtual void createEggUnitFacingCentre(const Shell& shell, int point, int count) = 0;

  // --- Phases and spoils ---

  virtual void missionComplete(Campaign& campaign) = 0;
  virtual void missionFailed(Campaign& campaign) = 0;
  // The articles, money and level points gained in this battle.
  virtual BattleSpoils& spoils() = 0;

  // --- What the expression functions read ---

  // Live enemy-side charas plus live enemy-side generators.
  virtual int enemyUnitNumber() const = 0;
  virtual bool namedUnitExists(const MyString& name) const = 0;
  virtual int namedUnitCount(const MyString& name) const = 0;
  // HP x 100 / maximum HP of the first unit of the name; 0 when there is
  // none or it is dead.
  virtual int namedUnitHpPercent(const MyString& name) const = 0;
  virtual bool isUpgradeMode() const = 0;
};

#endif
