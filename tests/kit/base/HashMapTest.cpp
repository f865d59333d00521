/*
 * Checks a hash map from strings to ints, and the int-to-text helper that also builds the keys of
 * the iteration test. An insert reports whether the key was new and leaves a stored value alone,
 * while find gives a pointer that is null on a miss. Every test makes its own map, so none depends
 * on another.
 */
#include "GameLib/Base/HashMap.h"
#include "GameLib/GameLib.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>

using GameLib::Base::HashMap;

TEST(HashMap, FirstInsertOfAKeyWins) {
  HashMap<std::string, int> map(4);
  EXPECT_TRUE(map.insert("arc\\data\\shell.txt", 1));
  EXPECT_FALSE(map.insert("arc\\data\\shell.txt", 2));
  EXPECT_TRUE(map.insert("arc\\data\\motion.txt", 3));
  ASSERT_NE(map.find("arc\\data\\shell.txt"), nullptr);
  EXPECT_EQ(*map.find("arc\\data\\shell.txt"), 1);
  EXPECT_EQ(*map.find("arc\\data\\motion.txt"), 3);
  EXPECT_EQ(map.size(), 2);
}

TEST(HashMap, AbsentKeyFindsNothing) {
  HashMap<std::string, int> map;
  EXPECT_EQ(map.find("x"), nullptr);
  map.insert("x", 5);
  EXPECT_EQ(map.find("X"), nullptr); // case-sensitive
  EXPECT_EQ(map.find("x "), nullptr);
  EXPECT_FALSE(map.contains(""));
  map.clear();
  EXPECT_TRUE(map.isEmpty());
  EXPECT_EQ(map.find("x"), nullptr);
}

TEST(HashMap, Cp932NamesCompareByteByByte) {
  // "ソ" is 0x83 0x5C: its second byte is the '\' separator byte.
  HashMap<std::string, int> map;
  map.insert("arc\\ソ.txt", 1);
  map.insert("arc\\ネロ.txt", 2);
  EXPECT_EQ(std::string("ソ").size(), 2u);
  EXPECT_EQ(static_cast<unsigned char>(std::string("ソ")[1]), 0x5Cu);
  ASSERT_NE(map.find("arc\\ソ.txt"), nullptr);
  EXPECT_EQ(*map.find("arc\\ソ.txt"), 1);
  // Spells the key of the first insert in raw bytes, 0x83 then 0x5C, so it matches only if the
  // literals above are stored as cp932.
  EXPECT_EQ(*map.find(std::string("arc\\\x83\\.txt")), 1);
  // A name that is merely the beginning of a stored one must miss.
  EXPECT_EQ(map.find("arc\\ネ.txt"), nullptr);
  EXPECT_EQ(*map.find("arc\\ネロ.txt"), 2);
}

TEST(HashMap, IterationVisitsEveryEntryOnce) {
  HashMap<std::string, int> map;
  for (int i = 0; i < 100; ++i) {
    map.insert("name" + GameLib::toString(i), i);
  }
  std::set<int> seen;
  for (const auto& [key, value] : map) {
    EXPECT_EQ(key, "name" + GameLib::toString(value));
    // The set refuses a repeated value, so this together with the final count of 100 proves one
    // visit per entry.
    EXPECT_TRUE(seen.insert(value).second);
  }
  EXPECT_EQ(seen.size(), 100u);
}

TEST(ToString, DecimalDigitsWithSign) {
  // INT_MIN is the hard row: its magnitude, 2147483648, does not fit in an int, so negating it
  // first would overflow.
  const struct {
    int value;
    const char* text;
  } cases[] = {
      {0, "0"}, {7, "7"}, {10, "10"}, {-1, "-1"}, {-42, "-42"}, {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"}};
  for (const auto& c : cases) {
    EXPECT_EQ(GameLib::toString(c.value), c.text) << c.value;
  }
}
