// What a person reads where the kit writes a message out: cp932 names in the
// locale's encoding, UTF-8 paths as they are, nothing dropped. (This
// program's narrow literals are cp932; u8 ones are UTF-8.)

#include "GameLib/Base/TextEncoding.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

} // namespace

TEST(ReadableText, ToUtf8) {
  struct Case {
    const char* what;
    std::string message;
    std::string expected;
  };
  const Case cases[] = {
      {"ASCII", "arc/data/shell.txt, line 3", "arc/data/shell.txt, line 3"},
      {"cp932 names", "unknown face \"ネロ\" in arc/face/face.txt",
       utf8(u8"unknown face \"ネロ\" in arc/face/face.txt")},
      {"a trail byte in the ASCII range", "ソ\\x and 表", utf8(u8"ソ\\x and 表")},
      {"half-width katakana", "\xB1\xB2\xB3", utf8(u8"ｱｲｳ")},
      {"a UTF-8 path beside a cp932 name", "ボム in " + utf8(u8"/home/太郎/game/") + "arc/ボム.txt",
       utf8(u8"ボム in /home/太郎/game/arc/ボム.txt")},
      {"UTF-8 Latin letters", utf8(u8"/home/josé/config.ini"), utf8(u8"/home/josé/config.ini")},
      {"a lead byte at the end", "name \x83", "name \\x83"},
      {"a lead byte without its trail", "a\x83 b", "a\\x83 b"},
      {"bytes no cp932 character has", "\xFD\xFE\xFF!", "\\xfd\\xfe\\xff!"},
      {"a lead and trail that name no character", "\x85\x40", "\\x85@"},
      {"control characters", "a\tb\r\nc\x1b[31m\x7f", "a\\x09b\\x0d\\x0ac\\x1b[31m\\x7f"},
      {"a NUL", std::string("a\0b", 3), "a\\x00b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GameLib::readableText(c.message, "UTF-8"), c.expected) << c.what;
  }
}

// Another locale's encoding: its own bytes, and an escape for what it lacks.
TEST(ReadableText, ToOtherEncodings) {
  EXPECT_EQ(GameLib::readableText("ネロ \x83", "EUC-JP"), "\xA5\xCD\xA5\xED \\x83");
  // (Outside the macros: their failure text would need these in cp932.)
  const std::string latin = utf8(u8"josé ネロ ") + "ネロ";
  const std::string beyondTheBasicPlane = utf8(u8"😀");
  EXPECT_EQ(GameLib::readableText(latin, "ISO-8859-1"), "jos\xE9 \\u30cd\\u30ed \\u30cd\\u30ed");
  EXPECT_EQ(GameLib::readableText(beyondTheBasicPlane, "ISO-8859-1"), "\\U0001f600");
  // One iconv does not know: UTF-8 is written instead.
  EXPECT_EQ(GameLib::readableText("ネロ", "NO-SUCH-ENCODING"), utf8(u8"ネロ"));
}

// The locale's encoding, found from the environment; the C locale's ASCII
// becomes UTF-8. The encoding is found once per process, so each case runs
// in a process of its own.
TEST(ReadableTextDeathTest, TerminalEncodingFollowsTheLocale) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* locale;
    const char* expected;
  };
  const Case cases[] = {{"C", "UTF-8"}, {"POSIX", "UTF-8"}, {"C.UTF-8", "UTF-8"}, {"xx_NOWHERE.KOI8-R", "UTF-8"}};
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          setenv("LC_ALL", c.locale, 1);
          std::fprintf(stderr, "encoding %s\n", GameLib::terminalEncoding());
          std::exit(0);
        },
        ::testing::ExitedWithCode(0), std::string("encoding ") + c.expected)
        << c.locale;
  }
}
