#include "file/nml/NmlValue.h"
#include "util/text/Cp932.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Test sources are compiled to cp932: "ソ" is 0x83 0x5C and "表" 0x95 0x5C, a
// second byte equal to '\'.

std::vector<MyString> piecesOf(const NmlValueList& list) {
  std::vector<MyString> pieces;
  for (const NmlValue* v = list.first(); v; v = v->next) {
    pieces.push_back(v->text);
  }
  return pieces;
}

TEST(StringSplitTest, Split) {
  struct Case {
    const char* text;
    std::vector<MyString> pieces;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {"a,,b,", {"a", "", "b"}},
      {",a", {"", "a"}},
      {",", {""}},
      {"a, b", {"a", " b"}},
      {"ソ,表"_sj, {"ソ"_sj, "表"_sj}},
      // 0x81 takes the ',' as its second byte.
      {"\x81,a", {"\x81,a"}},
  };
  NmlValueList list;
  list.add("old");
  for (const Case& c : cases) {
    StringUtil::split(list, c.text, ',');
    EXPECT_EQ(piecesOf(list), c.pieces) << c.text;
  }
}

TEST(StringListTest, CopyToTakesEveryValue) {
  NmlValueList values;
  values.add("x");
  values.add("ネロ"_sj);
  Array2D<MyString> texts(7);
  StringList::copyTo(values, texts);
  ASSERT_EQ(texts.count(), 2);
  EXPECT_EQ(texts[1], "ネロ"_sj);
}

} // namespace
