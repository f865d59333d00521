#ifndef QM_DATA_VARIABLE_EXPRESSION_H
#define QM_DATA_VARIABLE_EXPRESSION_H

// The game's integer expressions: "int(money)>=300",
// "stageClear(1-1-4:hard)&&rnd(4)==0". A text is parsed once into terms and
// evaluated as often as needed against a campaign and a variable scope.
//
// Evaluation runs strictly from left to right without precedence: a+b*c is
// (a+b)*c. Each term is up to two operator characters and an operand (a
// number, a call such as int(x), or a parenthesised part); the operator
// combines the running value (starting at 0) with the operand:
//   +  -  *  /  %  <<  >>  &  |  ^      arithmetic and bits
//   >  <  = or ==  ! or !=  >=  <=      comparisons, 1 or 0
//   &&  ||                               logic, 1 or 0 (both sides evaluated)
// No operator means "+"; an unknown pair such as "+-" also means "+", so
// 3+-2 is 5. A name without parentheses reaches to the end of the text, so
// it works only as the last term. Parsing never fails: unknown names give 0
// and stray characters are skipped.
//
// Arithmetic is defined for every input: results wrap to 32 bits, "/" and
// "%" by 0 give 0, INT_MIN / -1 is INT_MIN and INT_MIN % -1 is 0, shift
// counts are taken modulo 32 (">>" is arithmetic).

#include "data/variable/ExpressionFunctions.h"
#include "util/container/Array2D.h"
#include "util/container/MyString.h"
#include "util/container/SharedPtr.h"

#include <string_view>
#include <utility>

class Campaign;
class FlagTable;

class Expression {
public:
  // The deepest nesting of parentheses a text may have; deeper halts.
  static constexpr int maxParenthesisDepth = 256;

  struct Term {
    int op = 0; // 0..17, in the order of the operator table above
    SharedPtr<ExpressionStuff::Function> function;
    SharedPtr<Array2D<Term>> subExpression;
    int constant = 0;
    bool valid = true; // parsing only: false when no operand was found

    // Evaluates the operand (function, sub-expression or constant) and
    // combines it with value by the operator.
    int apply(Campaign* campaign, FlagTable* variables, int value) const;
    bool isConstant() const;
  };

  Expression() = default;

  // Parses text from start up to the terminator (0 for none) and replaces
  // the terms with the result; returns the offset after the terminator or
  // the end of the text.
  int parse(std::string_view text, int start = 0, char terminator = 0);
  // Both may be null for an expression made of constants only.
  int evaluate(Campaign* campaign, FlagTable* variables) const;
  // One constant term of value 1.
  void setTrue();

  bool isEmpty() const { return mTerms.isEmpty(); }
  int termCount() const { return mTerms.count(); }
  const Term& term(int i) const { return mTerms[i]; }
  // The text this expression was parsed from (for messages).
  const MyString& text() const { return mText; }
  // Where that text stands in its data file ("FILE, line L, column C"), for
  // the messages of its parse and evaluation; set before parse.
  void setOrigin(MyString origin) { mOrigin = std::move(origin); }
  const MyString& origin() const { return mOrigin; }

  // The operator code of up to two operator characters.
  static int operatorCode(std::string_view characters);
  // value (op) operand, defined for every input as said above.
  static int combine(int op, int value, int operand);

private:
  Array2D<Term> mTerms;
  MyString mText;
  MyString mOrigin;
};

#endif
