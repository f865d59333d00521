#include "util/text/StringUtil.h"
#include "util/text/Cp932.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Test sources are compiled to cp932: "ソ" is 0x83 0x5C and "表" 0x95 0x5C, a
// second byte equal to '\'; "ボ" ends in '{' (0x7B) and "マ" in '}' (0x7D).

TEST(StringUtilTest, CountsAndExtents) {
  EXPECT_EQ(StringUtil::charCount(""), 0);
  EXPECT_EQ(StringUtil::charCount("abc"), 3);
  EXPECT_EQ(StringUtil::charCount("ネロa"_sj), 3);
  EXPECT_EQ(StringUtil::charCount("\x81"), 1);     // a lone first byte at the end
  EXPECT_EQ(StringUtil::charCount("\xB1\xB2"), 1); // 0xA1..0xDF are first bytes too

  struct Case {
    const char* text;
    int lines, columns;
  };
  const Case cases[] = {
      {"", 1, 0},
      {"ab\n表"_sj, 2, 2},
      {"a\nbcd\n", 3, 3},
      {"表表x"_sj, 1, 5},
      // A second byte 0x0A is part of its character, not a line break.
      {"\x81\n", 1, 2},
  };
  for (const Case& c : cases) {
    const StringUtil::TextExtent e = StringUtil::textExtent(c.text);
    EXPECT_EQ(e.lines, c.lines) << c.text;
    EXPECT_EQ(e.columns, c.columns) << c.text;
  }
}

TEST(StringUtilTest, FindByteSkipsTwoByteCharacters) {
  EXPECT_EQ(StringUtil::findByte("ソ\\"_sj, '\\'), 2);
  EXPECT_EQ(StringUtil::findByte("表"_sj, '\\'), -1);
  EXPECT_EQ(StringUtil::findByte("abc", 'z'), -1);
  EXPECT_EQ(StringUtil::findByte("a,b", ','), 1);
}

TEST(StringUtilTest, TrimAndUnquote) {
  struct Case {
    const char* text;
    const char* trimmed;
  };
  const Case trims[] = {
      {"   ", ""},
      {"\ta", "\ta"},
      {"  a b  ", "a b"},
      {"a\r\n", "a\r\n"},
      // "\x81 " is one character whose second byte is a blank: it stays.
      {"x\x81 ", "x\x81 "},
      {"x\x81  ", "x\x81 "},
      {" 表 "_sj, "表"_sj},
  };
  for (const Case& c : trims) {
    EXPECT_EQ(StringUtil::trim(c.text), c.trimmed) << c.text;
  }
  const Case quotes[] = {
      {"\"", "\""},
      {"\"\"", ""},
      {"\"a b\"", "a b"},
      {"\"a", "\"a"},
      {"a\"", "a\""},
      {"\"表\""_sj, "表"_sj},
      // The last '"' is the second byte of a character: not a closing quote.
      {"\"\x81\"", "\"\x81\""},
  };
  for (const Case& c : quotes) {
    EXPECT_EQ(StringUtil::unquote(c.text), c.trimmed) << c.text;
  }
}

TEST(StringUtilTest, DirectoryAndEquals) {
  EXPECT_EQ(StringUtil::directory("arc/data/stage/list.txt"), "arc/data/stage/");
  EXPECT_EQ(StringUtil::directory("list.txt"), "list.txt");
  EXPECT_EQ(StringUtil::directory("/list.txt"), "/list.txt");
  // "ソ" ends in 0x5C, which must not be taken for a separator, and '/'
  // never is a second byte; the folder is cut after the real '/'.
  EXPECT_EQ(StringUtil::directory("arc/ソ/表.txt"_sj), "arc/ソ/"_sj);

  EXPECT_TRUE(StringUtil::equals("", nullptr));
  EXPECT_FALSE(StringUtil::equals("a", nullptr));
  EXPECT_TRUE(StringUtil::equals("ネロ"_sj, "ネロ"_sj));
  EXPECT_FALSE(StringUtil::equals("ネロ"_sj, "ネ"_sj));
}

TEST(StringUtilTest, WordWrap) {
  struct Case {
    const char* text;
    int width;
    const char* wrapped;
  };
  const Case cases[] = {
      {"abcdef", 4, "abcde\nf"},
      {"ab\\ncd", 0, "ab\ncd"},
      {"ab\ncdefg", 3, "ab\ncdef\ng"},
      {"表表表"_sj, 3, "表表\n表"_sj},
      // "ソ" followed by 'n' is not the escape "\n": 0x5C is its second byte.
      {"ソn"_sj, 0, "ソn"_sj},
      {"abc", 0, "abc"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StringUtil::wordWrap(c.text, c.width), c.wrapped) << c.text;
  }
}

TEST(StringUtilTest, TruncatePadAndColumns) {
  EXPECT_EQ(StringUtil::truncate("abcdefg", 4), "abcdefg");   // W + 3 bytes
  EXPECT_EQ(StringUtil::truncate("abcdefgh", 4), "abc...");   // W + 4: first W - 1
  EXPECT_EQ(StringUtil::truncate("表表表表表"_sj, 4), "..."); // no one-byte cut point
  EXPECT_EQ(StringUtil::truncate("a表表表表"_sj, 4), "...");  // the cut is at 'a' (position 0)
  EXPECT_EQ(StringUtil::truncate("ab表表表"_sj, 4), "a...");

  MyString padded = "ab";
  StringUtil::padRight(padded, 4);
  EXPECT_EQ(padded, "ab  ");
  StringUtil::padRight(padded, 2);
  EXPECT_EQ(padded, "ab  ");

  MyString row = "|";
  StringUtil::appendColumn(row, "name");
  EXPECT_EQ(row, "|name                ");
  row = "";
  StringUtil::appendColumn(row, "abcdefghijklmnopqrstuvwxyz");
  EXPECT_EQ(row, "abcdefghijklmnopqrst");
  // Nineteen bytes and a two-byte character: the character would end past
  // the column, so it goes whole and a blank takes its place.
  row = "";
  StringUtil::appendColumn(row, "abcdefghijklmnopqrs表"_sj);
  EXPECT_EQ(row, "abcdefghijklmnopqrs ");
}

TEST(StringUtilTest, FormatInt) {
  struct Case {
    bool zero;
    int width;
    int value;
    const char* text;
  };
  const Case cases[] = {
      {true, 3, 7, "007"},
      {false, 3, 12345, "345"},
      {true, 4, -5, "00-5"},
      {false, 4, -5, "  -5"},
      {false, 0, -2147483647 - 1, "-2147483648"},
      {true, 0, 0, "0"},
  };
  for (const Case& c : cases) {
    MyString out = "junk";
    StringUtil::formatInt(c.zero, c.width, out, c.value);
    EXPECT_EQ(out, c.text) << c.value << " width " << c.width;
  }
  MyString text = "hp ";
  StringUtil::appendInt(text, -12);
  EXPECT_EQ(text, "hp -12");
  StringUtil::appendText(text, nullptr);
  StringUtil::appendText(text, "!");
  EXPECT_EQ(text, "hp -12!");
  EXPECT_EQ(StringUtil::fromText(nullptr), "");
  EXPECT_EQ(StringUtil::fromInt(42), "42");
}

TEST(StringUtilTest, Substring) {
  EXPECT_EQ(StringUtil::substring("abcdef", 2, 3), "cde");
  EXPECT_EQ(StringUtil::substring("abcdef", 4), "ef");
  EXPECT_EQ(StringUtil::substring("abc", 5, 1), "");
  EXPECT_EQ(StringUtil::substring("abc", 1, 99), "bc");
}

TEST(StringUtilTest, ByteCursorStepsByCharacters) {
  StringUtil::ByteCursor cursor("a表\x81"_sj);
  EXPECT_FALSE(cursor.isLead());
  cursor.advance();
  EXPECT_TRUE(cursor.isLead());
  EXPECT_EQ(cursor.byteAt(1), 0x5C);
  cursor.advance();
  EXPECT_EQ(cursor.position(), 3);
  cursor.advance(); // a lone first byte at the end steps by one
  EXPECT_TRUE(cursor.atEnd());
  EXPECT_EQ(cursor.current(), 0);
  cursor.advance();
  EXPECT_EQ(cursor.position(), 4);
}

} // namespace
