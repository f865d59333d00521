/*
 * Adds the battle queries to the expression language. Each registered name gets a factory that
 * checks its arguments and builds a small Function object. When that object is evaluated it asks
 * ScriptBattle::of for the battle again, so it holds no battle pointer that could go stale.
 * Without a battle, every query here gives 0.
 */
#include "script/BattleFunctions.h"

#include "data/variable/ExpressionFunctions.h"
#include "script/ScriptBattle.h"

#include "GameLib/GameLib.h"

namespace ExpressionStuff {

namespace {

class BattleEnemyUnitNumber : public Function {
public:
  int evaluate(Campaign* campaign, FlagTable*) override {
    const ScriptBattle* battle = ScriptBattle::of(campaign);
    return battle ? battle->enemyUnitNumber() : 0;
  }
};

// The functions of a unit name.
class NamedUnitFunction : public Function {
public:
  // The name is taken by value and moved in, so the object owns its text and does not depend on
  // the caller's argument list.
  explicit NamedUnitFunction(MyString name) : mName(std::move(name)) {}

protected:
  MyString mName;
};

class BattleUnitExist : public NamedUnitFunction {
public:
  using NamedUnitFunction::NamedUnitFunction;
  int evaluate(Campaign* campaign, FlagTable*) override {
    const ScriptBattle* battle = ScriptBattle::of(campaign);
    // && binds tighter than ?:, so the name is only looked up when there is a battle.
    return battle && battle->namedUnitExists(mName) ? 1 : 0;
  }
};

class BattleUnitNumber : public NamedUnitFunction {
public:
  using NamedUnitFunction::NamedUnitFunction;
  int evaluate(Campaign* campaign, FlagTable*) override {
    const ScriptBattle* battle = ScriptBattle::of(campaign);
    return battle ? battle->namedUnitCount(mName) : 0;
  }
};

class UnitHP : public NamedUnitFunction {
public:
  using NamedUnitFunction::NamedUnitFunction;
  int evaluate(Campaign* campaign, FlagTable*) override {
    const ScriptBattle* battle = ScriptBattle::of(campaign);
    // A percentage, not points; 0 also stands for "no battle", and a script that must tell the two
    // apart needs another test.
    return battle ? battle->namedUnitHpPercent(mName) : 0;
  }
};

class UpgradeMode : public Function {
public:
  int evaluate(Campaign* campaign, FlagTable*) override {
    const ScriptBattle* battle = ScriptBattle::of(campaign);
    return battle && battle->isUpgradeMode() ? 1 : 0;
  }
};

// Checked when the function object is built, so evaluate can rely on a non-empty name. Arguments
// after the first are ignored. The result refers into the argument list and must be copied before
// that list goes; the constructors do so.
const MyString& unitName(const std::vector<MyString>& arguments, const char* function, const MyString& text) {
  if (arguments.empty() || arguments[0].empty()) {
    ExpressionStuff::haltIn(text, MyString(function) + " needs a unit name");
  }
  return arguments[0];
}

} // namespace

// The factories return a raw new object and keep no pointer to it, so ownership passes to the
// caller.
void registerBattleFunctions() {
  registerFunction("enemyUnitNumber", [](const std::vector<MyString>&, const MyString&, int*) -> Function* {
    return new BattleEnemyUnitNumber;
  });
  registerFunction("unitExist", [](const std::vector<MyString>& arguments, const MyString& text, int*) -> Function* {
    return new BattleUnitExist(unitName(arguments, "unitExist", text));
  });
  registerFunction("unitNumber", [](const std::vector<MyString>& arguments, const MyString& text, int*) -> Function* {
    return new BattleUnitNumber(unitName(arguments, "unitNumber", text));
  });
  registerFunction("unitHP", [](const std::vector<MyString>& arguments, const MyString& text, int*) -> Function* {
    return new UnitHP(unitName(arguments, "unitHP", text));
  });
  registerFunction("upgradeMode",
                   [](const std::vector<MyString>&, const MyString&, int*) -> Function* { return new UpgradeMode; });
}

} // namespace ExpressionStuff
