/*
 * Gives expressions read-only numbers about the current battle. A registered factory makes a new
 * function object, bound to a unit name where one is needed, and evaluate asks the campaign for
 * its battle every time. No object keeps a battle pointer, so one can be built before a battle
 * starts and still answer correctly after the battle changes.
 */
#include "battle/script/BattleFunctions.h"

#include "battle/Battle.h"
#include "data/campaign/Campaign.h"
#include "data/variable/ExpressionFunctions.h"

namespace ExpressionStuff {

namespace {

// The campaign's current battle, or null.
const Battle* battleOf(const Campaign* campaign) { return campaign ? campaign->battle() : nullptr; }

class BattleEnemyUnitNumber : public Function {
public:
  int evaluate(Campaign* campaign, FlagTable*) override {
    const Battle* battle = battleOf(campaign);
    return battle ? battle->enemyUnitNumber() : 0;
  }
};

// The functions of a unit name.
class NamedUnitFunction : public Function {
public:
  explicit NamedUnitFunction(MyString name) : mName(std::move(name)) {}

protected:
  MyString mName;
};

class BattleUnitExist : public NamedUnitFunction {
public:
  using NamedUnitFunction::NamedUnitFunction;
  int evaluate(Campaign* campaign, FlagTable*) override {
    const Battle* battle = battleOf(campaign);
    return battle && battle->namedUnitExists(mName) ? 1 : 0;
  }
};

class BattleUnitNumber : public NamedUnitFunction {
public:
  using NamedUnitFunction::NamedUnitFunction;
  int evaluate(Campaign* campaign, FlagTable*) override {
    const Battle* battle = battleOf(campaign);
    // CreateUnit registers each unit it makes under its one name, so a createEnemy with number 3
    // can bring this to 3 while unitExist gives 1.
    return battle ? battle->namedUnitCount(mName) : 0;
  }
};

class UnitHP : public NamedUnitFunction {
public:
  using NamedUnitFunction::NamedUnitFunction;
  int evaluate(Campaign* campaign, FlagTable*) override {
    const Battle* battle = battleOf(campaign);
    // A missing battle also gives 0, so a check for low HP passes when there is no such unit at
    // all; unitExist can tell these cases apart.
    return battle ? battle->namedUnitHpPercent(mName) : 0;
  }
};

class UpgradeMode : public Function {
public:
  int evaluate(Campaign* campaign, FlagTable*) override {
    const Battle* battle = battleOf(campaign);
    return battle && battle->isUpgradeMode() ? 1 : 0;
  }
};

// The unit name of a call; an empty or missing one is never registered, so
// the call gives 0.
MyString unitName(const std::vector<MyString>& arguments) { return arguments.empty() ? MyString() : arguments[0]; }

} // namespace

// The lambdas spell out Function* as their result because each returns a different class.
// Arguments after the first are ignored, as are the other two parameters.
void registerBattleFunctions() {
  registerFunction("enemyUnitNumber", [](const std::vector<MyString>&, const MyString&, int*) -> Function* {
    return new BattleEnemyUnitNumber;
  });
  registerFunction("unitExist", [](const std::vector<MyString>& arguments, const MyString&, int*) -> Function* {
    return new BattleUnitExist(unitName(arguments));
  });
  registerFunction("unitNumber", [](const std::vector<MyString>& arguments, const MyString&, int*) -> Function* {
    return new BattleUnitNumber(unitName(arguments));
  });
  registerFunction("unitHP", [](const std::vector<MyString>& arguments, const MyString&, int*) -> Function* {
    return new UnitHP(unitName(arguments));
  });
  registerFunction("upgradeMode",
                   [](const std::vector<MyString>&, const MyString&, int*) -> Function* { return new UpgradeMode; });
}

} // namespace ExpressionStuff
