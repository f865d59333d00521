// Expression functions that a higher layer provides.

#include "data/variable/Expression.h"
#include "data/variable/ExpressionFunctions.h"
#include "support/HaltCatcher.h"

#include <gtest/gtest.h>

namespace {

TEST(ExpressionRegistration, TheBattleFunctionsAreTheConstant0UntilRegistered) {
  // Assumes that nothing has registered these functions earlier in the same run. Each call is
  // reduced to a constant term while parsing, which is why it evaluates without a campaign or
  // variables.
  for (const char* text : {"enemyUnitNumber()", "unitExist(a)", "unitNumber(a)", "unitHP(a)", "upgradeMode()"}) {
    Expression expression;
    expression.parse(text);
    ASSERT_EQ(expression.termCount(), 1) << text;
    EXPECT_FALSE(expression.term(0).function) << text;
    EXPECT_EQ(expression.evaluate(nullptr, nullptr), 0) << text;
  }
}

TEST(ExpressionRegistration, OnlyTheBattleFunctionsNamesCanBeRegistered) {
  const auto factory = [](const std::vector<MyString>&, const MyString&, int*) -> ExpressionStuff::Function* {
    return nullptr;
  };
  // The name alone has to cause the halt; the factory merely fills the parameter.
  const std::string message = QmTest::haltMessageOf([&] { ExpressionStuff::registerFunction("int", factory); });
  EXPECT_NE(message.find("\"int\""), std::string::npos) << message;
}

} // namespace
