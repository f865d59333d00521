#ifndef QM_DATA_VARIABLE_EXPRESSIONFUNCTIONS_H
#define QM_DATA_VARIABLE_EXPRESSIONFUNCTIONS_H

// The names an expression may call, and the factory that turns a name and
// its arguments into a function object or a constant. Names compare exactly;
// a name no function bears is the constant 0.
//
//   DIFFICULTY_EASY .. DIFFICULTY_PARAISO   constants 0 .. 4
//   rnd(n)            a random 0 .. n-1 at every evaluation (n <= 0: 0)
//   int(name)         the integer variable, through the parent scopes
//   func(name)        the named expression, evaluated with the same scope
//   partyUnitNumber   constant 0
//   enemyUnitNumber, unitExist(name), unitNumber(name), unitHP(name),
//   upgradeMode       the battle's: registered by a higher layer at start-up
//                     (registerFunction); unregistered they are the constant 0
//   article(name)     owned count: bag count + slots 0 and 1 holding it
//   difficulty        the campaign's difficulty
//   openDifficulty    constant 2
//   stageClear(stage) / stageClear(stage:word)   1 when cleared, else 0
//   stageClearRate() / stageClearRate(word)      percent of non-extra stages
//   slaveCompleteRate  percent of slave articles in the library
//   playerNumber      the campaign's number of players
//   playerMaxHP       maximum HP of the characters of kinds 0 and 1, summed
//
// Difficulty words: easy, normal, hard, inferno, paraiso. Data errors (an
// unknown variable, function, stage or word) halt naming the name and the
// expression text.

#include "util/container/MyString.h"

#include <string_view>
#include <vector>

class Campaign;
class FlagTable;

namespace ExpressionStuff {

// Halts with "expression "TEXT": WHAT", after the place of the expression
// being parsed or evaluated on this thread when it has one.
[[noreturn]] void haltIn(const MyString& expressionText, const MyString& what);

// While it lives, haltIn names this place ("FILE, line L, column C"; ""
// for none): Expression sets it around its parse and its evaluation.
class OriginScope {
public:
  explicit OriginScope(const MyString& origin);
  ~OriginScope();
  OriginScope(const OriginScope&) = delete;
  OriginScope& operator=(const OriginScope&) = delete;

private:
  const MyString* mOuter;
};

class Function {
public:
  virtual ~Function() = default;
  virtual int evaluate(Campaign* campaign, FlagTable* variables) = 0;
};

// The deepest chain of func calls; deeper halts (a function calling itself).
constexpr int maxFuncDepth = 64;

// Returns the function object for name, or null with *constant set to the
// value the term takes instead. expressionText is the whole text, for
// messages.
Function* createFunction(const MyString& name, const std::vector<MyString>& arguments, const MyString& expressionText,
                         int* constant);

// Makes the function object of a registered name for its arguments, or
// returns null with *constant set.
using FunctionFactory = Function* (*)(const std::vector<MyString>& arguments, const MyString& expressionText,
                                      int* constant);
// Gives one of the battle functions' names its factory. The same factory
// again changes nothing; another name, or another factory for a name that
// has one, halts (a program error).
void registerFunction(std::string_view name, FunctionFactory factory);

// The index of a difficulty word, or -1.
int difficultyIndex(const MyString& word);

} // namespace ExpressionStuff

#endif
