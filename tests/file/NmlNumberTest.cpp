#include "file/nml/Nml.h"
#include "file/nml/NmlElement.h"
#include "util/text/Cp932.h"

#include "GameLib/Math/Vector2.h"
#include "GameLib/Math/Vector3.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string_view>
#include <vector>

namespace {

struct NumberCase {
  const char* text;
  int asInt;
  float asFloat;
  bool floatPinned = true;
};

const NumberCase numberCases[] = {
    {"", 0, 0.f},
    {"abc", 0, 0.f}, // 'a' ignored, 'b' switches to base 2, 'c' ignored there
    {"42", 42, 42.f},
    {"-5", -5, -5.f},
    {"1.25", 1, 1.25f},
    {"0x1f", 31, 31.f},
    {"x1f", 31, 31.f},
    {"0xFF", 0, 0.f}, // upper-case hex digits are ignored
    {"0xff", 255, 255.f},
    {"0b101", 5, 5.f},
    {"1+2*3", 9, 9.f}, // no precedence
    {"1+0.5", 1, 1.5f},
    {"3>2", 1, 1.f},
    {"3>=2", 0, 0.f}, // 3 > 0, then 1 = 2
    {"2<3", 1, 1.f},
    {"4!4", 0, 0.f},
    {"4=4", 1, 1.f},
    {"7%2", 1, 7.f}, // '%' does nothing to a float
    {"10*1.5", 15, 15.f},
    {"10/4", 2, 2.5f},
    {"1 0", 10, 10.f}, // blanks are ignored
    {"5/0", 0, 0.f},   // division by zero gives 0
    {"5%0", 0, 5.f},
    {"5%0.5", 0, 5.f}, // the operand 0.5 is 0 as an integer
    // A '-' after an operator is an operator itself: "/-1" divides by
    // nothing (0), then subtracts 1.
    {"-2147483648/-1", -1, -1.f},
    {"-2147483648%-1", -1, -2147483648.f},
    {"2147483647+1", INT_MIN, 2147483648.f}, // wraps to 32 bits
    {"0xffffffff", -1, 4294967296.f},
    {"99999999999999999999999999", -469762049, 0.f, false}, // wraps; never traps
    // 64 fraction digits: the scale wraps to 0, and the number counts as 0.
    {"1.0000000000000000000000000000000000000000000000000000000000000000", 0, 0.f},
    // Plain decimals, the values read in place: digits over a power of ten,
    // "-" as 0 minus the number.
    {"-0", 0, 0.f},
    {"5.", 5, 5.f},
    {".5", 0, 0.5f},
    {"-.5", 0, -0.5f},
    {"-12.75", -12, -12.75f},
    {"1.2.3", 1, 1.23f}, // a second '.' is not plain: the calculator reads 123 over 100
    {"123456789012345678", -1506741426, 123456789012345678.f},  // 18 digits: wraps to 32 bits
    {"1234567890123456789", 2112454933, 1234567890123456789.f}, // 19: the calculator's wrap, the same
    {"12-", 12, 12.f},
    {"表1"_sj, 1, 1.f},    // two-byte characters are skipped whole
    {"1ッ1"_sj, 11, 11.f}, // "ッ" ends in 'b' (0x62): no switch to base 2
    {"0xヂ1"_sj, 1, 1.f},  // "ヂ" ends in 'a' (0x61): not a hex digit
};

TEST(NmlNumberTest, IntegerResults) {
  for (const NumberCase& c : numberCases) {
    int result = 12345;
    Nml::toNumber(c.text, &result, nullptr);
    EXPECT_EQ(result, c.asInt) << c.text;
    EXPECT_EQ(Nml::toInt(c.text), c.asInt) << c.text;
  }
}

TEST(NmlNumberTest, FloatResults) {
  for (const NumberCase& c : numberCases) {
    if (!c.floatPinned) {
      continue; // wrapped digits: only the integer result is pinned
    }
    float result = 12345.f;
    Nml::toNumber(c.text, nullptr, &result);
    EXPECT_FLOAT_EQ(result, c.asFloat) << c.text;
  }
}

// A plain decimal gives exactly the calculator's float: the digits and the
// power of ten converted, then one division (and 0 minus it).
TEST(NmlNumberTest, PlainDecimalsAreTheCalculatorsQuotientExactly) {
  struct Case {
    const char* text;
    long long digits;
    long long scale;
    bool negative;
  };
  const Case cases[] = {{"0.1", 1, 10, false},
                        {"-0.3", 3, 10, true},
                        {"1234.56", 123456, 100, false},
                        {"16777217", 16777217, 1, false},
                        {"-0", 0, 1, true},
                        {"3.14159", 314159, 100000, false},
                        {"0.000001", 1, 1000000, false},
                        {"-99.99", 9999, 100, true}};
  for (const Case& c : cases) {
    const float quotient = static_cast<float>(c.digits) / static_cast<float>(c.scale);
    const float expected = c.negative ? 0.f - quotient : quotient;
    const float read = Nml::toFloat(c.text);
    EXPECT_EQ(read, expected) << c.text;
    EXPECT_EQ(std::signbit(read), std::signbit(expected)) << c.text;
  }
}

// Values read in place, in order or not, again, or after their nodes were
// made, give what their texts give.
TEST(NmlNumberTest, ValuesReadInAnyOrderGiveTheirTextsNumbers) {
  const char* const text = "v 12, -3.5,x7,\"4\",0x10,1.2.3, 9,,-8;";
  NmlElement reference;
  ASSERT_TRUE(reference.parseText(text));
  const NmlAttribute* texts = reference.attribute("v");
  const int count = texts->valueCount();
  ASSERT_EQ(count, 9);
  const std::vector<std::vector<int>> orders = {
      {0, 1, 2, 3, 4, 5, 6, 7, 8}, {8, 7, 6, 5, 4, 3, 2, 1, 0}, {0, 0, 1, 1, 5, 2, 8, 3}, {4, 5, 6, 0, 7, 8, 1}};
  for (const std::vector<int>& order : orders) {
    NmlElement root;
    ASSERT_TRUE(root.parseText(text));
    const NmlAttribute* v = root.attribute("v");
    for (int i : order) {
      const std::string_view valueText = texts->value(i)->text;
      EXPECT_EQ(v->getInt(i), Nml::toInt(valueText)) << i << " " << valueText;
      EXPECT_EQ(v->getFloat(i), Nml::toFloat(valueText)) << i << " " << valueText;
    }
    EXPECT_EQ(v->value(6)->text, "9");
    EXPECT_EQ(v->getInt(8), -8); // read from the nodes now
  }
}

TEST(NmlNumberTest, OnlyTheIntegerOutputIsWrittenWhenBothAreGiven) {
  int i = 0;
  float f = -1.f;
  Nml::toNumber("1.5", &i, &f);
  EXPECT_EQ(i, 1);
  EXPECT_EQ(f, -1.f);
  Nml::toNumber("1.5", nullptr, nullptr); // nothing asked, nothing done
}

TEST(NmlNumberTest, Bool) {
  struct Case {
    const char* text;
    bool value;
  };
  const Case cases[] = {{"true", true}, {"false", false}, {"0", false}, {"1", true},   {"2", true},
                        {"yes", false}, {"TRUE", false},  {"", false},  {"0x1", true}, {"true ", false}};
  for (const Case& c : cases) {
    EXPECT_EQ(Nml::toBool(c.text), c.value) << c.text;
  }
}

TEST(NmlNumberTest, AttributeReaders) {
  NmlElement root;
  ASSERT_TRUE(root.parseText("v1 3;v2 1,2;v3 1,2,3;v4 1,2,3,4;b false,1,yes;n -4,0x10;"));
  const NmlAttribute* v1 = root.attribute("v1");
  const NmlAttribute* v2 = root.attribute("v2");
  const NmlAttribute* v3 = root.attribute("v3");
  const NmlAttribute* v4 = root.attribute("v4");

  struct Vector2Case {
    const NmlAttribute* attribute;
    float x, y;
  };
  const Vector2Case cases2[] = {{v1, 3.f, 3.f}, {v2, 1.f, 2.f}, {v3, 9.f, 9.f}, {v4, 9.f, 9.f}};
  for (const Vector2Case& c : cases2) {
    GameLib::Math::Vector2 v(9.f, 9.f);
    c.attribute->getVector2(v);
    EXPECT_EQ(v.x, c.x) << c.attribute->name();
    EXPECT_EQ(v.y, c.y) << c.attribute->name();
  }
  struct Vector3Case {
    const NmlAttribute* attribute;
    float x, y, z;
  };
  const Vector3Case cases3[] = {{v1, 3.f, 3.f, 3.f}, {v2, 9.f, 9.f, 9.f}, {v3, 1.f, 2.f, 3.f}, {v4, 9.f, 9.f, 9.f}};
  for (const Vector3Case& c : cases3) {
    GameLib::Math::Vector3 v(9.f, 9.f, 9.f);
    c.attribute->getVector3(v);
    EXPECT_EQ(v.x, c.x) << c.attribute->name();
    EXPECT_EQ(v.y, c.y) << c.attribute->name();
    EXPECT_EQ(v.z, c.z) << c.attribute->name();
  }

  const NmlAttribute* b = root.attribute("b");
  EXPECT_FALSE(b->getBool(0));
  EXPECT_TRUE(b->getBool(1));
  EXPECT_FALSE(b->getBool(2));
  EXPECT_FALSE(b->getBool(-3)); // a negative index reads value 0

  const NmlAttribute* n = root.attribute("n");
  int first = 0, second = 0;
  n->getInt2(first, second);
  EXPECT_EQ(first, -4);
  EXPECT_EQ(second, 16);
  EXPECT_EQ(n->getFloat(1), 16.f);
  EXPECT_EQ(v2->value(1)->text, "2");
  EXPECT_EQ(v2->value(2), nullptr);
  EXPECT_EQ(v2->value(-1)->text, "1");
}

} // namespace
