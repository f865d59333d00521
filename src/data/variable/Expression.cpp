/*
 * Parses expression text into a flat list of terms and evaluates the list by carrying one running
 * value through it. parse hands the text to a Parser, whose parseTerms and parseTerm call each
 * other for parentheses, while parseCall asks ExpressionStuff::createFunction for an object or a
 * constant. Evaluation goes through Term::apply, which finds the operand and leaves the arithmetic
 * to combine. The operator codes tie operatorCode to combine, so the two have to change together.
 * parse and evaluate both open an OriginScope, so that a halt further down can name the place in
 * the data file.
 */
#include "data/variable/Expression.h"

#include "data/variable/ExpressionFunctions.h"
#include "file/nml/Nml.h"
#include "file/nml/NmlValue.h"
#include "util/text/StringUtil.h"

#include "GameLib/GameLib.h"

#include <climits>
#include <cstdint>
#include <vector>

namespace {

using Term = Expression::Term;

// Has to hold the characters operatorCode knows: one missing here would be skipped as a stray
// byte, and its term would be added instead.
bool isOperatorCharacter(unsigned char c) {
  switch (c) {
  case '+':
  case '-':
  case '*':
  case '/':
  case '%':
  case '>':
  case '<':
  case '=':
  case '!':
  case '&':
  case '|':
  case '^':
    return true;
  default:
    return false;
  }
}

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// The characters that may continue a number token.
bool isNumberCharacter(unsigned char c) { return isDigit(c) || c == '.' || c == 'b' || c == 'x'; }

// Names start with an ASCII character from 'A' to 'z' (letters and
// "[\]^_`"; '^' is taken by the operators first) or '_'.
bool isNameStart(unsigned char c) { return (c >= 'A' && c <= 'z') || c == '_'; }

// Each term sees only the value so far: "2==2&&3==3" runs through 2, 1, 1&&3 = 1 and 1==3 = 0,
// while "(2==2)&&(3==3)" gives 1. An empty list gives 0.
int evaluateTerms(const Array2D<Term>& terms, Campaign* campaign, FlagTable* variables) {
  int value = 0;
  for (const Term& term : terms) {
    value = term.apply(campaign, variables, value);
  }
  return value;
}

class Parser {
public:
  // Keeps only a view, so the text has to outlive the parser.
  explicit Parser(std::string_view text) : mText(text), mLength(static_cast<int>(text.size())) {}

  // Parses terms from position up to the terminator (0: none) into out and
  // returns the position after the terminator (or the end of the text).
  int parseTerms(int position, char terminator, int depth, Array2D<Term>& out) {
    // Bounds the recursion through parseTerm. The outermost list has depth 0, so 256 nested levels
    // pass and the 257th halts.
    if (depth > Expression::maxParenthesisDepth) {
      ExpressionStuff::haltIn(MyString(mText),
                              "parentheses nest deeper than " + StringUtil::fromInt(Expression::maxParenthesisDepth));
    }
    std::vector<Term> terms;
    while (position < mLength) {
      // Looked for before a term is parsed, so "()" ends at once with no terms and is worth 0.
      if (terminator != 0 && mText[position] == terminator) {
        ++position;
        break;
      }
      Term term;
      position = parseTerm(position, depth, term);
      if (!term.valid) {
        // The term without an operand is dropped together with its operator: "3+" is worth 3.
        break;
      }
      terms.push_back(term);
    }
    fold(terms);
    out.resize(static_cast<int>(terms.size()));
    for (int i = 0; i < static_cast<int>(terms.size()); ++i) {
      out[i] = terms[i];
    }
    return position;
  }

private:
  // One term from position; returns the position after it.
  int parseTerm(int position, int depth, Term& term) {
    char operators[2] = {0, 0};
    int operatorCount = 0;
    for (;;) {
      if (position >= mLength) {
        term.valid = false;
        break;
      }
      const unsigned char c = static_cast<unsigned char>(mText[position]);
      if (isOperatorCharacter(c)) {
        // Operator characters past the second are passed over: "<<<" counts as "<<".
        if (operatorCount < 2) {
          operators[operatorCount++] = static_cast<char>(c);
        }
        ++position;
      } else if (isDigit(c)) {
        // A sign is not part of the number: in "-5" the minus is the operator, and the first term
        // gives 0 - 5.
        int end = position;
        while (end < mLength && isNumberCharacter(static_cast<unsigned char>(mText[end]))) {
          ++end;
        }
        term.constant = Nml::toInt(mText.substr(position, end - position));
        position = end;
        break;
      } else if (isNameStart(c)) {
        position = parseCall(position, term);
        break;
      } else if (c == '(') {
        SharedPtr<Array2D<Term>> sub(new Array2D<Term>());
        position = parseTerms(position + 1, ')', depth + 1, *sub);
        term.subExpression = sub;
        break;
      } else if (c == ')') {
        // Reached when a blank or an operator stands before the bracket, as in "(1 )", where
        // parseTerms sees the blank and not its terminator. An unmatched bracket ends the list as
        // well, so "1)+2" is worth 1.
        term.valid = false;
        ++position;
        break;
      } else {
        // Blanks and other bytes between operator and operand; a two-byte
        // character is skipped whole.
        StringUtil::ByteCursor cursor(mText, position);
        cursor.advance();
        position = cursor.position();
      }
    }
    // Decoded only now because blanks may part the two characters: "3 > = 2" collects ">=" and
    // gives 1.
    term.op = Expression::operatorCode(std::string_view(operators, static_cast<std::size_t>(operatorCount)));
    return position;
  }

  // A name and its arguments; returns the position after the closing ")".
  int parseCall(int position, Term& term) {
    StringUtil::ByteCursor cursor(mText, position);
    // Whatever stands before the next "(" belongs to the name, operators included:
    // "difficulty+rnd(4)" asks for one function named "difficulty+rnd", which is unknown and gives
    // 0. "difficulty()+rnd(4)" makes two terms.
    while (!cursor.atEnd() && cursor.current() != '(') {
      cursor.advance();
    }
    const int nameEnd = cursor.position();
    const MyString name = StringUtil::trim(mText.substr(position, nameEnd - position));
    std::vector<MyString> arguments;
    int next = nameEnd;
    if (nameEnd < mLength) {
      // The argument text runs to the matching ")", or to the end.
      cursor.advance();
      const int argumentStart = cursor.position();
      // Counts open brackets, so that inner pairs stay in the argument text: "f(a(b)c)" passes on
      // "a(b)c".
      int nesting = 1;
      int argumentEnd = mLength;
      while (!cursor.atEnd()) {
        const unsigned char c = cursor.current();
        if (c == '(') {
          ++nesting;
        } else if (c == ')' && --nesting == 0) {
          argumentEnd = cursor.position();
          break;
        }
        cursor.advance();
      }
      next = argumentEnd < mLength ? argumentEnd + 1 : mLength;
      NmlValueList pieces;
      StringUtil::split(pieces, mText.substr(argumentStart, argumentEnd - argumentStart), ':');
      for (NmlValue* piece = pieces.first(); piece; piece = piece->next) {
        arguments.push_back(StringUtil::unquote(StringUtil::trimView(piece->text)));
      }
    }
    int constant = 0;
    // The result is either a new object, which the term takes over, or null with the value in
    // constant.
    ExpressionStuff::Function* function = ExpressionStuff::createFunction(name, arguments, MyString(mText), &constant);
    if (function) {
      term.function.reset(function);
    } else {
      term.constant = constant;
    }
    return next;
  }

  // Folds the leading run of constant terms into one.
  static void fold(std::vector<Term>& terms) {
    // Only the leading run can be folded, because a later constant works on a value not known yet:
    // in "int(x)+2*3" the 2 is added to x before the 3 multiplies.
    if (terms.empty() || !terms[0].isConstant()) {
      return;
    }
    // Starts from 0 as evaluation does, so "-5+2" folds to -3. The new term has op 0 and gives the
    // same -3 when added to 0.
    int value = terms[0].apply(nullptr, nullptr, 0);
    std::size_t folded = 1;
    while (folded < terms.size() && terms[folded].isConstant()) {
      value = terms[folded].apply(nullptr, nullptr, value);
      ++folded;
    }
    Term constant;
    constant.constant = value;
    terms.erase(terms.begin(), terms.begin() + static_cast<std::ptrdiff_t>(folded));
    terms.insert(terms.begin(), constant);
  }

  std::string_view mText;
  int mLength;
};

} // namespace

// A sub-expression without terms counts as constant too. fold relies on this answer when it calls
// apply with null pointers.
bool Expression::Term::isConstant() const {
  if (function) {
    return false;
  }
  if (!subExpression) {
    return true;
  }
  for (const Term& term : *subExpression) {
    if (!term.isConstant()) {
      return false;
    }
  }
  return true;
}

int Expression::Term::apply(Campaign* campaign, FlagTable* variables, int value) const {
  int operand = constant;
  if (function) {
    operand = function->evaluate(campaign, variables);
  } else if (subExpression) {
    operand = evaluateTerms(*subExpression, campaign, variables);
  }
  return combine(op, value, operand);
}

// Anything unknown, and no operator at all, gives code 0: "3*-2" looks up the pair "*-", finds
// nothing and adds, which makes 5.
int Expression::operatorCode(std::string_view characters) {
  if (characters.size() == 1) {
    switch (characters[0]) {
    case '+':
      return 0;
    case '-':
      return 1;
    case '*':
      return 2;
    case '/':
      return 3;
    case '%':
      return 4;
    case '&':
      return 7;
    case '|':
      return 8;
    case '^':
      return 9;
    case '>':
      return 10;
    case '<':
      return 11;
    case '=':
      return 12;
    case '!':
      return 13;
    default:
      return 0;
    }
  }
  if (characters.size() == 2) {
    static constexpr struct {
      const char* text;
      int code;
    } pairs[] = {{"<<", 5}, {">>", 6}, {"==", 12}, {"!=", 13}, {"&&", 14}, {"||", 15}, {">=", 16}, {"<=", 17}};
    for (const auto& pair : pairs) {
      if (characters == pair.text) {
        return pair.code;
      }
    }
  }
  return 0;
}

int Expression::combine(int op, int value, int operand) {
  const std::int64_t v = value;
  const std::int64_t x = operand;
  // Wraps a 64-bit result to 32 bits without signed overflow.
  auto wrap = [](std::int64_t r) { return static_cast<int>(static_cast<std::uint32_t>(r)); };
  switch (op) {
  case 0:
    // 2147483647 + 1 is 2147483648 in 64 bits and wraps to -2147483648.
    return wrap(v + x);
  case 1:
    return wrap(v - x);
  case 2:
    return wrap(static_cast<std::int64_t>(static_cast<std::uint64_t>(v) * static_cast<std::uint64_t>(x)));
  case 3:
    if (operand == 0) {
      return 0;
    }
    return wrap(v / x); // INT_MIN / -1 is 2^31, which wraps to INT_MIN
  case 4:
    if (operand == 0) {
      return 0;
    }
    // Taken in 64 bits because INT_MIN % -1 overflows in int. The result has the sign of value: -7
    // % 3 is -1.
    return static_cast<int>(v % x);
  case 5:
    // Shifted as unsigned so that a negative value is defined too. A count of 33 shifts by 1, a
    // count of -1 by 31.
    return static_cast<int>(static_cast<std::uint32_t>(value) << (operand & 31));
  case 6:
    return value >> (operand & 31);
  case 7:
    return value & operand;
  case 8:
    return value | operand;
  case 9:
    return value ^ operand;
  case 10:
    return value > operand ? 1 : 0;
  case 11:
    return value < operand ? 1 : 0;
  case 12:
    return value == operand ? 1 : 0;
  case 13:
    return value != operand ? 1 : 0;
  case 14:
    return value != 0 && operand != 0 ? 1 : 0;
  case 15:
    return value != 0 || operand != 0 ? 1 : 0;
  case 16:
    return value >= operand ? 1 : 0;
  case 17:
    return value <= operand ? 1 : 0;
  default:
    return wrap(v + x);
  }
}

int Expression::parse(std::string_view text, int start, char terminator) {
  // An offset outside the text becomes its end, which gives no terms and the value 0.
  if (start < 0 || start > static_cast<int>(text.size())) {
    start = static_cast<int>(text.size());
  }
  mText.assign(text.substr(static_cast<std::size_t>(start)));
  const ExpressionStuff::OriginScope scope(mOrigin);
  // Gets the whole text and not the part from start, so that the returned offset counts from the
  // beginning of text.
  Parser parser(text);
  Array2D<Term> terms;
  const int end = parser.parseTerms(start, terminator, 0, terms);
  mTerms = terms;
  return end;
}

int Expression::evaluate(Campaign* campaign, FlagTable* variables) const {
  const ExpressionStuff::OriginScope scope(mOrigin);
  return evaluateTerms(mTerms, campaign, variables);
}

void Expression::setTrue() {
  mTerms.resize(1);
  // A fresh Term clears the operator, function or sub-expression that an earlier parse may have
  // left in this place.
  mTerms[0] = Term();
  mTerms[0].constant = 1;
  mText.assign(1, '1'); // not = "1": GCC 12 at -O3 warns falsely (-Wrestrict)
}
