/*
 * Supplies the named functions that expressions can call. createFunction runs while a text is
 * parsed and turns a name and its arguments into a Function object or a constant; the object's
 * evaluate later reads the campaign or the variables it is given. Wrong arguments therefore halt
 * at parse time, while an undeclared variable or an unknown article or stage halts only when
 * evaluated. Functions of higher layers come in through registerFunction, which has to run before
 * a text that names them is parsed. Halts go through haltIn, which adds the origin set by the
 * innermost OriginScope.
 */
#include "data/variable/ExpressionFunctions.h"

#include "data/SystemData.h"
#include "data/campaign/Campaign.h"
#include "data/definition/Article.h"
#include "data/definition/Stage.h"
#include "data/variable/FlagTable.h"
#include "file/nml/Nml.h"
#include "util/math/MathUtil.h"
#include "util/math/RandomUtil.h"
#include "util/service/Services.h"

#include "GameLib/GameLib.h"

namespace ExpressionStuff {

namespace {
// Borrowed from the Expression being parsed or evaluated, and null when there is none. Each thread
// has its own, so work on another thread cannot change the place a message names.
thread_local const MyString* currentOrigin = nullptr;
} // namespace

// Keeps the outer origin because scopes nest: a func call evaluates another Expression with its
// own origin, and the caller's has to be back in place afterwards.
OriginScope::OriginScope(const MyString& origin) : mOuter(currentOrigin) { currentOrigin = &origin; }

OriginScope::~OriginScope() { currentOrigin = mOuter; }

void haltIn(const MyString& expressionText, const MyString& what) {
  const bool placed = currentOrigin && !currentOrigin->empty();
  const MyString message =
      (placed ? *currentOrigin + ": " : MyString()) + "expression \"" + expressionText + "\": " + what;
  HALT(message.c_str());
}

namespace {

// The position is the difficulty number, and also the clear-state field of a StageRecord, so the
// order must not change.
const char* const difficultyWords[] = {"easy", "normal", "hard", "inferno", "paraiso"};

// The campaign a function needs; an expression that reads the campaign
// evaluated without one is a program error.
Campaign& campaignOf(Campaign* campaign, const MyString& expressionText, const char* function) {
  // The dereference below relies on haltIn not coming back.
  if (!campaign) {
    haltIn(expressionText, MyString(function) + " needs a campaign");
  }
  return *campaign;
}

// Expressions know only ints, so a share of 0.5 becomes 50.
int percentOf(float share) { return Math::truncate(share * 100.f); }

class Rnd : public Function {
public:
  explicit Rnd(int n) : mN(n) {}
  // Draws anew at each evaluation when mN is positive. For 0 or less the generator is left alone,
  // so its sequence does not move on.
  int evaluate(Campaign*, FlagTable*) override { return mN <= 0 ? 0 : RandomUtil::generator().getInt(mN); }

private:
  int mN;
};

class Int : public Function {
public:
  Int(MyString name, MyString text) : mName(std::move(name)), mText(std::move(text)) {}
  int evaluate(Campaign*, FlagTable* variables) override {
    // Looked up at each evaluation, since the same expression may be given different tables. No
    // table at all is treated like an undeclared name.
    const int* value = variables ? variables->findIntegerConst(mName) : nullptr;
    if (!value) {
      haltIn(mText, "no integer variable \"" + mName + "\" is declared");
    }
    return *value;
  }

private:
  MyString mName;
  MyString mText;
};

// The func calls in progress on this thread: each call counts itself while
// it runs, so the count is 0 between evaluations and no run or test sees
// another's.
thread_local int gFuncDepth = 0;

class Func : public Function {
public:
  Func(MyString name, MyString text) : mName(std::move(name)), mText(std::move(text)) {}
  int evaluate(Campaign* campaign, FlagTable* variables) override {
    const Expression* function = variables ? variables->findFunctionOrNull(mName) : nullptr;
    if (!function) {
      haltIn(mText, "no function \"" + mName + "\" is declared");
    }
    // Stops a function that calls itself, directly or through others, before it uses up the stack.
    // The message spells the limit out, so it has to change together with maxFuncDepth.
    if (gFuncDepth >= maxFuncDepth) {
      haltIn(mText, "function \"" + mName + "\" calls nest deeper than 64 (does it call itself?)");
    }
    // The destructor takes the call off the count again however evaluate is left.
    struct Depth {
      Depth() { ++gFuncDepth; }
      ~Depth() { --gFuncDepth; }
    } depth;
    // The body works on the caller's campaign and variables; a func call passes no values of its
    // own.
    return function->evaluate(campaign, variables);
  }

private:
  MyString mName;
  MyString mText;
};

class ArticleCount : public Function {
public:
  ArticleCount(MyString name, MyString text) : mName(std::move(name)), mText(std::move(text)) {}
  int evaluate(Campaign* campaign, FlagTable*) override {
    Campaign& c = campaignOf(campaign, mText, "article");
    Database<::Article>& articles = Services::require<SystemData>().article;
    // Looked up here and not in createFunction, so parsing does not need the article data to be
    // loaded.
    const ::Article* article = articles.get(mName.c_str());
    if (!article) {
      haltIn(mText, "the article \"" + mName + "\" is not in " + articles.path());
    }
    return c.ownedCount(*article);
  }

private:
  MyString mName;
  MyString mText;
};

class Difficulty : public Function {
public:
  explicit Difficulty(MyString text) : mText(std::move(text)) {}
  int evaluate(Campaign* campaign, FlagTable*) override {
    return campaignOf(campaign, mText, "difficulty").difficulty();
  }

private:
  // Kept only to quote the expression when the campaign is missing.
  MyString mText;
};

class StageClear : public Function {
public:
  StageClear(MyString stage, int difficulty, MyString text)
    : mStage(std::move(stage)), mDifficulty(difficulty), mText(std::move(text)) {}
  int evaluate(Campaign* campaign, FlagTable*) override {
    Campaign& c = campaignOf(campaign, mText, "stageClear");
    Database<Stage>& stages = Services::require<SystemData>().stage;
    const Stage* stage = stages.get(mStage.c_str());
    if (!stage) {
      haltIn(mText, "the stage \"" + mStage + "\" is not in " + stages.path());
    }
    // Without a difficulty the existence of a record is enough, whatever its fields hold.
    if (mDifficulty < 0) {
      return c.stageRecords().contains(*stage) ? 1 : 0;
    }
    // The difficulty number serves as the field number: for stageClear(1-1-4:hard) and the clear
    // states "00100", field 2 is 1 and the result is 1, while easy reads field 0 and gives 0.
    // State 2 gives 1 as well.
    return c.stageRecords().get(*stage, mDifficulty) > 0 ? 1 : 0;
  }

private:
  MyString mStage;
  int mDifficulty; // -1: any record
  MyString mText;
};

class StageClearRate : public Function {
public:
  StageClearRate(int difficulty, MyString text) : mDifficulty(difficulty), mText(std::move(text)) {}
  int evaluate(Campaign* campaign, FlagTable*) override {
    const StageRecords& records = campaignOf(campaign, mText, "stageClearRate").stageRecords();
    // The two rates count differently: clearRate takes any stage with a record, clearRateAt only
    // those whose field for this difficulty is not 0.
    return percentOf(mDifficulty < 0 ? records.clearRate() : records.clearRateAt(mDifficulty));
  }

private:
  int mDifficulty; // -1: any record
  MyString mText;
};

class SlaveCompleteRate : public Function {
public:
  explicit SlaveCompleteRate(MyString text) : mText(std::move(text)) {}
  int evaluate(Campaign* campaign, FlagTable*) override {
    return percentOf(campaignOf(campaign, mText, "slaveCompleteRate").bag().slaveCollectionRate());
  }

private:
  MyString mText;
};

class PlayerNumber : public Function {
public:
  explicit PlayerNumber(MyString text) : mText(std::move(text)) {}
  int evaluate(Campaign* campaign, FlagTable*) override {
    return campaignOf(campaign, mText, "playerNumber").playerNumber();
  }

private:
  MyString mText;
};

class PlayerMaxHP : public Function {
public:
  explicit PlayerMaxHP(MyString text) : mText(std::move(text)) {}
  int evaluate(Campaign* campaign, FlagTable*) override {
    const PlayerSlots& slots = campaignOf(campaign, mText, "playerMaxHP").slots();
    // Summed in 64 bits and capped on return: 2000000000 twice makes 4000000000, which is returned
    // as 2147483647. A kind without a slot adds nothing.
    long long sum = 0;
    for (int kind = 0; kind < 2; ++kind) {
      if (const PlayerSlot* slot = slots.findByKind(kind)) {
        sum += slot->maxHP();
      }
    }
    return sum > 0x7fffffffLL ? 0x7fffffff : static_cast<int>(sum);
  }

private:
  MyString mText;
};

// An empty first argument counts as missing. The reference points into the caller's list, so the
// function objects store copies.
const MyString& argumentOrHalt(const std::vector<MyString>& arguments, const MyString& name, const MyString& text) {
  if (arguments.empty() || arguments[0].empty()) {
    haltIn(text, name + " needs an argument");
  }
  return arguments[0];
}

// A mistyped word has to halt here, because the -1 from difficultyIndex would mean "any record" to
// StageClear and StageClearRate.
int difficultyOrHalt(const MyString& word, const MyString& text) {
  const int index = difficultyIndex(word);
  if (index < 0) {
    haltIn(text, "\"" + word + "\" is none of easy, normal, hard, inferno, paraiso");
  }
  return index;
}

// The names whose functions a higher layer provides, in the factory's order.
// Filled at start-up, always with the same factories (registerFunction), and
// only read afterwards.
struct RegisteredFunction {
  const char* name;
  // Null until registered; until then a call of this name is parsed as the constant 0.
  FunctionFactory factory;
};
RegisteredFunction gRegistered[] = {
    {"enemyUnitNumber", nullptr}, {"unitExist", nullptr},   {"unitNumber", nullptr},
    {"unitHP", nullptr},          {"upgradeMode", nullptr},
};

} // namespace

void registerFunction(std::string_view name, FunctionFactory factory) {
  for (RegisteredFunction& entry : gRegistered) {
    if (name != entry.name) {
      continue;
    }
    // The same factory may be registered again without effect; only a different one halts.
    if (entry.factory && entry.factory != factory) {
      const MyString message = "expression function \"" + MyString(name) + "\" is registered twice";
      HALT(message.c_str());
    }
    entry.factory = factory;
    return;
  }
  const MyString message = "\"" + MyString(name) + "\" is no expression function a higher layer provides";
  HALT(message.c_str());
}

int difficultyIndex(const MyString& word) {
  for (int i = 0; i < 5; ++i) {
    if (word == difficultyWords[i]) {
      return i;
    }
  }
  return -1;
}

// The caller owns the returned object. When null comes back, the value is in *constant, which is
// set to 0 first and so has to point to an int.
Function* createFunction(const MyString& name, const std::vector<MyString>& arguments, const MyString& expressionText,
                         int* constant) {
  *constant = 0;
  static const char* const difficultyConstants[] = {"DIFFICULTY_EASY", "DIFFICULTY_NORMAL", "DIFFICULTY_HARD",
                                                    "DIFFICULTY_INFERNO", "DIFFICULTY_PARAISO"};
  for (int i = 0; i < 5; ++i) {
    // These names become plain numbers at parse time: "difficulty()==DIFFICULTY_HARD" compares
    // with 2.
    if (name == difficultyConstants[i]) {
      *constant = i;
      return nullptr;
    }
  }
  // The argument is read as a number once, here; it is not evaluated as an expression. No argument
  // counts as 0.
  if (name == "rnd") {
    return new Rnd(arguments.empty() ? 0 : Nml::toInt(arguments[0]));
  }
  if (name == "int") {
    return new Int(argumentOrHalt(arguments, name, expressionText), expressionText);
  }
  if (name == "func") {
    return new Func(argumentOrHalt(arguments, name, expressionText), expressionText);
  }
  if (name == "partyUnitNumber") {
    return nullptr;
  }
  for (const RegisteredFunction& entry : gRegistered) {
    if (name == entry.name) {
      // The factory gets constant too, so it can answer with a value instead of an object.
      return entry.factory ? entry.factory(arguments, expressionText, constant) : nullptr;
    }
  }
  if (name == "article") {
    return new ArticleCount(argumentOrHalt(arguments, name, expressionText), expressionText);
  }
  if (name == "difficulty") {
    return new Difficulty(expressionText);
  }
  if (name == "openDifficulty") {
    *constant = 2;
    return nullptr;
  }
  if (name == "stageClear") {
    const MyString& stage = argumentOrHalt(arguments, name, expressionText);
    const int difficulty = arguments.size() >= 2 ? difficultyOrHalt(arguments[1], expressionText) : -1;
    return new StageClear(stage, difficulty, expressionText);
  }
  if (name == "stageClearRate") {
    // Halts because a second difficulty, as in stageClearRate(easy:hard), would otherwise be
    // dropped without notice.
    if (arguments.size() >= 2) {
      haltIn(expressionText, "stageClearRate takes at most one difficulty");
    }
    const int difficulty = arguments.empty() ? -1 : difficultyOrHalt(arguments[0], expressionText);
    return new StageClearRate(difficulty, expressionText);
  }
  if (name == "slaveCompleteRate") {
    return new SlaveCompleteRate(expressionText);
  }
  if (name == "playerNumber") {
    return new PlayerNumber(expressionText);
  }
  if (name == "playerMaxHP") {
    return new PlayerMaxHP(expressionText);
  }
  // An unknown name leaves *constant at 0, so "foo(1)+3" is worth 3.
  return nullptr;
}

} // namespace ExpressionStuff
