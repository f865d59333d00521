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

#include <vector>

class Campaign;
class FlagTable;

namespace ExpressionStuff {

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

// The index of a difficulty word, or -1.
int difficultyIndex(const MyString& word);

} // namespace ExpressionStuff

#endif
