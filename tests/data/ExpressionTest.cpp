/*
 * Checks the expression language from text to number: a text is parsed into terms, then evaluated
 * against a campaign and a table of variables, either of which may be null. The early tests need
 * no campaign and cover arithmetic, folding, nesting, scopes and halts. Halts are caught as
 * message strings, so a test can compare their words and go on. The last test uses the campaign
 * fixture and follows functions such as stageClear() as the records change under them.
 */
#include "data/variable/Expression.h"
#include "util/service/Services.h"
#include "util/text/Cp932.h"

#include "data/variable/FlagTable.h"
#include "support/CampaignFixture.h"
#include "support/HaltCatcher.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>

namespace {

// Parses and evaluates in one call, so a test that wraps it in haltMessageOf catches a halt from
// either step. No origin is set.
int valueOf(const std::string& text, Campaign* campaign = nullptr, FlagTable* variables = nullptr) {
  Expression e;
  e.parse(text);
  return e.evaluate(campaign, variables);
}

struct Case {
  const char* text;
  int value;
};

TEST(ExpressionTest, ConstantTextsEvaluateLeftToRightWithDefinedArithmetic) {
  // Operators have no precedence: 2+3*4 is (2+3)*4, or 20. Shift counts wrap at 32, so 1<<33
  // equals 1<<1, or 2, and a right shift keeps the sign. Sums and products wrap in 32 bits:
  // 65537*65537 is 4295098369, and less 4294967296 that leaves 131073. Division by zero gives 0,
  // as does a misspelt function. A stray closing parenthesis ends the text, so 1+2)+3 is 3.
  const Case cases[] = {
      {"", 0},
      {"2+3*4", 20},
      {"2*(3+4)", 14},
      {"-5", -5},
      {"7/2", 3},
      {"-7/2", -3},
      {"-7%2", -1},
      {"1<<33", 2},
      {"1<<31", INT_MIN},
      {"1<<32", 1},
      {"(0-8)>>1", -4},
      {"(0-8)>>33", -4},
      {"(0-1)>>31", -1},
      {"6&3", 2},
      {"6|3", 7},
      {"6^3", 5},
      {"3>2", 1},
      {"2>3", 0},
      {"2<3", 1},
      {"3=3", 1},
      {"3==3", 1},
      {"3!4", 1},
      {"3!=3", 0},
      {"!0", 0},
      {"2&&3", 1},
      {"2&&0", 0},
      {"0||0", 0},
      {"0||5", 1},
      {"3>=3", 1},
      {"2>=3", 0},
      {"3<=3", 1},
      {"4<=3", 0},
      {"3+-2", 5},
      {"3=>2", 5},
      {"1+2)+3", 3},
      {"0x1F", 1},
      {"0x1f", 1},
      {"0b101", 5},
      {"2.9", 2},
      {" 1 + 2 ", 3},
      {"( 1 + 2 )*3", 9},
      {"2*( 3+4 )", 14},
      {"1+", 1},
      {"((1", 1},
      {"\x82\x50+2", 2},
      // Division, remainder and overflow are defined.
      {"5/0", 0},
      {"5%0", 0},
      {"(0-2147483647-1)/(0-1)", INT_MIN},
      {"(0-2147483647-1)%(0-1)", 0},
      {"2147483647+1", INT_MIN},
      {"0-2147483647-2", INT_MAX},
      {"65536*65536", 0},
      {"65537*65537", 131073},
      // Names.
      {"DIFFICULTY_PARAISO", 4},
      {"1+DIFFICULTY_HARD", 3},
      {"DIFFICULTY_HARD==int(a)", 0},
      {"DIFFICULTY_EASY", 0},
      {"openDifficulty()", 2},
      {"partyUnitNumber(3)", 0},
      {"misspelt(3)+1", 1},
      {"rnd(1)", 0},
      {"rnd(0)", 0},
      {"rnd(-3)", 0},
  };
  ServiceRegistry services;
  Services::Scope servicesInUse(services);
  // The generator is there for the rnd rows. Their bounds are 1 or less and must give 0 on every
  // draw, so the seed cannot change a result.
  services.create<GameRandom>(GameRandom::clockSeed());
  for (const Case& c : cases) {
    EXPECT_EQ(valueOf(c.text), c.value) << c.text;
  }
}

TEST(ExpressionTest, RndDrawsBelowItsBound) {
  ServiceRegistry services;
  Services::Scope servicesInUse(services);
  services.create<GameRandom>(GameRandom::clockSeed());
  Expression e;
  e.parse("rnd(4)");
  for (int i = 0; i < 200; ++i) {
    const int v = e.evaluate(nullptr, nullptr);
    EXPECT_GE(v, 0);
    EXPECT_LT(v, 4);
  }
}

TEST(ExpressionTest, LeadingConstantsFoldIntoOneTerm) {
  Expression e;
  e.parse("1+2+int(x)+4");
  // 1+2 folds into 3 while parsing; the 4 stays apart, since int(x) stands between and evaluation
  // goes from left to right. ASSERT stops the test on a wrong count, before term(2) is asked for.
  ASSERT_EQ(e.termCount(), 3);
  EXPECT_EQ(e.term(0).constant, 3);
  EXPECT_TRUE(e.term(1).function);
  EXPECT_EQ(e.term(2).constant, 4);
  FlagTable variables;
  variables.declareInteger("x");
  // findInteger gives a reference into the table, so this assignment is what evaluate reads:
  // 3+10+4 is 17.
  variables.findInteger("x") = 10;
  EXPECT_EQ(e.evaluate(nullptr, &variables), 17);

  Expression copy = e;
  // The copy shares the parsed function with e, and these two owners make the count 2.
  EXPECT_EQ(copy.term(1).function.useCount(), 2);
  EXPECT_EQ(copy.evaluate(nullptr, &variables), 17);

  Expression whole;
  whole.parse("(1+2)*(3)");
  EXPECT_EQ(whole.termCount(), 1);
  whole.setTrue();
  EXPECT_EQ(whole.evaluate(nullptr, nullptr), 1);
}

TEST(ExpressionTest, ParenthesesNestUpToTheLimit) {
  const int limit = Expression::maxParenthesisDepth;
  const std::string ok = std::string(limit, '(') + "7" + std::string(limit, ')');
  EXPECT_EQ(valueOf(ok), 7);
  // One parenthesis over the limit, and none of them closed. An unclosed parenthesis is no error,
  // so the halt has to come from the depth.
  const std::string deep = std::string(limit + 1, '(') + "7";
  const std::string message = QmTest::haltMessageOf([&] { valueOf(deep); });
  EXPECT_NE(message.find("deeper than 256"), std::string::npos) << message;
}

TEST(ExpressionTest, VariablesAndFunctionsGoThroughTheScopes) {
  FlagTable campaign;
  campaign.declareInteger("money");
  campaign.findInteger("money") = 300;
  campaign.declareFunction("rich", "int(money)>=300");
  FlagTable battle;
  // Names the battle table lacks are looked up in its parent: money and rich are found there and
  // count here, so func(rich)+int(count) is 1+4.
  battle.setParent(&campaign);
  battle.declareInteger("count");
  battle.findInteger("count") = 4;
  EXPECT_EQ(valueOf("int(money)>=300", nullptr, &battle), 1);
  EXPECT_EQ(valueOf("func(rich)+int(count)", nullptr, &battle), 5);
  EXPECT_EQ(valueOf("int( \"count\" )*2", nullptr, &battle), 8);
  EXPECT_EQ(battle.callFunction("rich", nullptr), 1);

  std::string message = QmTest::haltMessageOf([&] { valueOf("1+int(nothing)", nullptr, &battle); });
  EXPECT_NE(message.find("nothing"), std::string::npos) << message;
  EXPECT_NE(message.find("1+int(nothing)"), std::string::npos) << message;
  message = QmTest::haltMessageOf([&] { valueOf("func(none)", nullptr, &battle); });
  EXPECT_NE(message.find("none"), std::string::npos) << message;
  message = QmTest::haltMessageOf([&] { valueOf("int(x)", nullptr, nullptr); });
  EXPECT_NE(message.find("\"x\""), std::string::npos) << message;
}

// An expression told where its text stands names that place before its
// text, while it parses and while it evaluates; an expression it calls
// names its own.
TEST(ExpressionTest, HaltsNameThePlaceOfTheText) {
  FlagTable variables;
  variables.declareFunction("broken", "int(gone)", "arc/data/flag.txt, line 4, column 1");
  struct PlacedCase {
    const char* text;
    std::string expected;
  };
  const std::string place = "stage.txt, line 2, column 9";
  const PlacedCase cases[] = {
      {"1+int(nothing)", place + ": expression \"1+int(nothing)\": no integer variable \"nothing\" is declared"},
      {"stageClear(1-1-4:hardest)",
       place +
           ": expression \"stageClear(1-1-4:hardest)\": \"hardest\" is none of easy, normal, hard, inferno, paraiso"},
      {"((((", ""}, // an unclosed parenthesis is no error
      {"func(broken)",
       "arc/data/flag.txt, line 4, column 1: expression \"int(gone)\": no integer variable \"gone\" is declared"},
  };
  for (const PlacedCase& c : cases) {
    const std::string message = QmTest::haltMessageOf([&] {
      Expression e;
      e.setOrigin(place);
      e.parse(c.text);
      e.evaluate(nullptr, &variables);
    });
    // The text up to the first " : " stands ahead of the place and is cut off; the rest must match
    // in full. An empty message has to skip this: find would give npos, npos + 3 wraps round to 2,
    // and substr throws on a start past the end.
    EXPECT_EQ(message.empty() ? message : message.substr(message.find(" : ") + 3), c.expected) << c.text;
  }
}

TEST(ExpressionTest, FunctionsCallingThemselvesHaltAtDepth64) {
  FlagTable variables;
  // A chain of 64 nested calls is allowed; 65 is not.
  for (int i = 0; i < 65; ++i) {
    // Each function from f0 to f64 calls the next, and f65 ends the chain. From f1 it takes 64
    // func() calls to reach f65, from f0 it takes 65.
    variables.declareFunction("f" + std::to_string(i), "func(f" + std::to_string(i + 1) + ")");
  }
  variables.declareFunction("f65", "7");
  EXPECT_EQ(variables.callFunction("f1", nullptr), 7);
  const std::string tooDeep = QmTest::haltMessageOf([&] { variables.callFunction("f0", nullptr); });
  EXPECT_NE(tooDeep.find("deeper than 64"), std::string::npos) << tooDeep;

  variables.declareFunction("loop", "1+func(loop)");
  const std::string message = QmTest::haltMessageOf([&] { variables.callFunction("loop", nullptr); });
  EXPECT_NE(message.find("loop"), std::string::npos) << message;
  // The depth count recovered: a normal call works again.
  EXPECT_EQ(variables.callFunction("f1", nullptr), 7);
}

TEST(ExpressionTest, BadArgumentsHaltNamingTheText) {
  // stageClearRate() takes one difficulty or none, so a range and an unknown word both halt, while
  // the empty form is valid and not listed.
  const char* texts[] = {"int()", "stageClear()", "stageClear(1-1-4:hardest)", "stageClearRate(easy:hard)",
                         "stageClearRate(nightmare)"};
  for (const char* text : texts) {
    const std::string message = QmTest::haltMessageOf([&] { valueOf(text); });
    EXPECT_NE(message.find(text), std::string::npos) << text << ": " << message;
  }
}

TEST(ExpressionTest, RandomTextsNeverTrap) {
  // Operators, digits, parentheses, blanks and two-byte characters in any
  // order: every text parses and evaluates.
  const std::string alphabet = "0123456789+-*/%<>=!&|^() .xb\x82\x81";
  // The standard fixes the output of mt19937, so this seed gives the same 3000 texts on every
  // platform. At most 39 characters keep the nesting far below its limit, and the alphabet has no
  // letters to spell a function that could halt.
  std::mt19937 random(12345);
  for (int i = 0; i < 3000; ++i) {
    std::string text;
    const int length = static_cast<int>(random() % 40);
    for (int k = 0; k < length; ++k) {
      text += alphabet[random() % alphabet.size()];
    }
    const std::string message = QmTest::haltMessageOf([&] { valueOf(text); });
    EXPECT_EQ(message, "") << text;
  }
}

class ExpressionCampaignTest : public QmTest::CampaignFixture {};

TEST_F(ExpressionCampaignTest, CampaignFunctionsReadTheRecords) {
  Campaign campaign;
  campaign.setNewGameDefaults();
  campaign.setPlayerNumber(2);
  campaign.setDifficulty(3);
  Campaign* c = &campaign;
  FlagTable* v = &campaign.flags();
  EXPECT_EQ(valueOf("stageClear(1-1-4)", c, v), 0);
  EXPECT_EQ(valueOf("stageClearRate()", c, v), 0);
  // Records a clear of 1-1-4 at difficulty 2, HARD. With no difficulty named, stageClear() counts
  // it although the campaign stands at 3; with one named the match is exact, so NORMAL stays 0.
  campaign.stageRecords().update(stage("1-1-4"), 1, 2, 3000, false);
  EXPECT_EQ(valueOf("stageClear(1-1-4)", c, v), 1);
  EXPECT_EQ(valueOf("stageClear(1-1-4:hard)", c, v), 1);
  EXPECT_EQ(valueOf("stageClear( 1-1-4 : normal )", c, v), 0);
  EXPECT_EQ(valueOf("stageClearRate()", c, v), 50); // EX-1 is extra: 1 of 2
  EXPECT_EQ(valueOf("stageClearRate(hard)", c, v), 50);
  EXPECT_EQ(valueOf("stageClearRate(easy)", c, v), 0);
  campaign.stageRecords().update(stage("1-2-4"), 1, 1, 3000, false);
  EXPECT_EQ(valueOf("stageClearRate()", c, v), 100);

  EXPECT_EQ(valueOf("article(レーザー)"_sj, c, v), 1);
  EXPECT_EQ(valueOf("article(モルタリーL1)"_sj, c, v), 1);
  EXPECT_EQ(valueOf("article(沼の甲羅)"_sj, c, v), 0);
  EXPECT_EQ(valueOf("difficulty()", c, v), 3);
  EXPECT_EQ(valueOf("playerNumber()", c, v), 2);
  EXPECT_EQ(valueOf("playerMaxHP()", c, v), 300);
  // Written straight into the campaign's own slot, which the next evaluation reads: 300 + 3*5 is
  // 315.
  campaign.slots().findByKind(0)->level = 3; // coefficientHP 5: +15
  EXPECT_EQ(valueOf("playerMaxHP()", c, v), 315);
  EXPECT_EQ(valueOf("slaveCompleteRate()", c, v), 75); // 3 of 4 creatures

  // An unknown stage halts, and is not taken for one that has yet to be cleared, which gives 0.
  std::string message = QmTest::haltMessageOf([&] { valueOf("stageClear(9-9)", c, v); });
  EXPECT_NE(message.find("9-9"), std::string::npos) << message;
  message = QmTest::haltMessageOf([&] { valueOf("article(木の枝)"_sj, c, v); });
  EXPECT_NE(message.find("article(木の枝)"_sj), std::string::npos) << message;
}

} // namespace
