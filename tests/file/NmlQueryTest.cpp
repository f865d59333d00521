#include "file/nml/NmlElement.h"
#include "util/text/Cp932.h"

#include "support/HaltCatcher.h"

#include "GameLib/GameLib.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST(NmlQueryTest, CountsCursorsAndChains) {
  NmlElement root;
  ASSERT_TRUE(root.parseText("member{name a;}x 1;member{name b;}y;x 2;"));
  EXPECT_EQ(root.childCount("member"), 2);
  EXPECT_EQ(root.childCount("none"), 0);
  EXPECT_EQ(root.attributeCount("x"), 2);
  EXPECT_EQ(root.attributeCount("X"), 0); // case-sensitive
  EXPECT_EQ(root.child("member")->attribute("name")->value(0)->text, "a");

  std::string names;
  // The cursor steps over the "x 1" between the two members and keeps document order, hence "ab".
  for (auto c = root.children("member"); c; ++c) {
    names += c->attribute("name")->value(0)->text;
  }
  EXPECT_EQ(names, "ab");
  EXPECT_FALSE(root.children("none"));
  EXPECT_FALSE(root.attributes("none"));

  const NmlElement& constRoot = root;
  auto xs = constRoot.attributes("x");
  ASSERT_TRUE(xs);
  ++xs;
  EXPECT_EQ(xs->getInt(), 2);
  EXPECT_EQ(xs.index(), 1);

  ASSERT_NE(root.findChildren("member"), nullptr);
  EXPECT_EQ(root.findChildren("member")->count(), 2);
  EXPECT_EQ(root.findChildren("none"), nullptr);
  // "y;" has a name and no values, so it is found with a count of 0, unlike "none", which gives
  // null.
  EXPECT_EQ(root.findAttributes("y")->first()->value->valueCount(), 0);
  EXPECT_EQ(root.findAttributes("none"), nullptr);

  const MyString key = "x";
  EXPECT_EQ(root.attribute(key)->getInt(), 1);
}

// The text after the halt's "SOURCE:LINE : ".
std::string messageOf(const std::function<void()>& f) {
  const std::string halt = QmTest::haltMessageOf(f);
  const std::size_t colon = halt.find(" : ");
  return colon == std::string::npos ? halt : halt.substr(colon + 3);
}

struct MessageCase {
  const char* label;
  std::function<void(const NmlElement& root)> act;
  std::string expected;
};

// What a data author reads: the file, the line and column of the element or
// attribute, the element's path and the name its record goes by.
TEST(NmlQueryTest, AbsentNamesAndMissingValuesNameFileLineAndRecord) {
  NmlElement root;
  root.setSourceName("arc/data/shell.txt");
  ASSERT_TRUE(root.parseText("member{name ネロ;hp 1;\r\n"_sj
                             "\tweak{}\r\n"
                             "\tplayer{motion{name walk;}}\r\n"
                             "}\r\n"
                             "member{hp 2;}\r\n"
                             "level 1\r\n"
                             "drop d;\r\n"_sj));
  const MessageCase cases[] = {
      {"RootChild", [](const NmlElement& r) { r.child("stage"); },
       "arc/data/shell.txt: element \"root\" has no child \"stage\""},
      {"MemberAttribute", [](const NmlElement& r) { r.child("member")->attribute("attack"); },
       "arc/data/shell.txt, line 1, column 1: member \"ネロ\" (element \"root/member\") has no attribute \"attack\""_sj},
      {"InsideAMember", [](const NmlElement& r) { r.child("member")->child("weak")->attribute("x"); },
       "arc/data/shell.txt, line 2, column 2: element \"root/member/weak\" of member \"ネロ\" has no attribute \"x\""_sj},
      {"NamedInsideAMember",
       [](const NmlElement& r) { r.child("member")->child("player")->child("motion")->attribute("time"); },
       "arc/data/shell.txt, line 3, column 9: motion \"walk\" (element \"root/member/player/motion\") of member "
       "\"ネロ\" has no attribute \"time\""_sj},
      {"UnnamedMember", [](const NmlElement& r) { (++r.children("member"))->attribute("name"); },
       "arc/data/shell.txt, line 5, column 1: element \"root/member\" has no attribute \"name\""},
      {"ValueBeyondTheCount", [](const NmlElement& r) { r.child("member")->attribute("hp")->getInt(1); },
       "arc/data/shell.txt, line 1, column 16: attribute \"hp\" of member \"ネロ\" (element \"root/member\") has "_sj
       "1 value; at least 2 are needed"_sj},
      // Its ';' missing, "level 1" takes the next line into its value.
      {"OverALineBreak", [](const NmlElement& r) { r.attribute("level")->getBool(1); },
       "arc/data/shell.txt, line 6, column 1: attribute \"level\" of element \"root\" (its statement runs over a "
       "line break: is a ';' missing?) has 1 value; at least 2 are needed"},
  };
  for (const MessageCase& c : cases) {
    EXPECT_EQ(messageOf([&] { c.act(root); }), c.expected) << c.label;
  }
  EXPECT_EQ(messageOf([&] { root.child("member")->attribute("hp")->getInt(0); }), "");

  // A tree built in code has no file and no lines.
  NmlElement built;
  built.addChild("a")->addIntAttribute("x", 1);
  EXPECT_EQ(messageOf([&] { built.child("a")->attribute("y"); }), "element \"root/a\" has no attribute \"y\"");
  EXPECT_EQ(built.child("a")->attribute("x")->place().line, 0);
  for (auto read : {+[](const NmlAttribute* a) { a->getFloat(3); }, +[](const NmlAttribute* a) { a->getBool(1); },
                    +[](const NmlAttribute* a) {
                      int x, y;
                      a->getInt2(x, y);
                    }}) {
    EXPECT_EQ(messageOf([&] { read(built.child("a")->attribute("x")); }).rfind("attribute \"x\" of element", 0), 0u);
  }
}

// A UTF-8 text that still parses reads wrong (a character can take the ';'
// after it into a value): a missing key or value then says what the file
// is; a cp932 text does not.
TEST(NmlQueryTest, AbsentNamesInAUtf8TextSayTheFileIsUtf8) {
  const std::string note = "; the file is UTF-8 text, but data files are cp932 (Shift_JIS): save it as cp932";
  for (const auto& [text, utf8] : {std::pair<std::string, bool>{"member{name \xE3\x83\x8D;help h;}", true},
                                   std::pair<std::string, bool>{"member{name ネ;help h;}"_sj, false}}) {
    NmlElement root;
    root.setSourceName("list.txt");
    ASSERT_TRUE(root.parseText(text.c_str()));
    const NmlElement* member = root.child("member");
    EXPECT_EQ(member->attributeCount("help"), utf8 ? 0 : 1); // the ';' went into the name's value
    const std::string absent = messageOf([&] { member->attribute("title"); });
    EXPECT_EQ(absent.size() > note.size() && absent.compare(absent.size() - note.size(), note.size(), note) == 0, utf8)
        << absent;
    const std::string values = messageOf([&] { member->attribute("name")->getInt(1); });
    EXPECT_EQ(values.find(note) != std::string::npos, utf8) << values;
  }
}

// Lines go on counting over a second parse into the same root.
TEST(NmlQueryTest, EachParseKeepsItsOwnLines) {
  NmlElement root;
  ASSERT_TRUE(root.parseText("a 1;\nb 2;"));
  ASSERT_TRUE(root.parseText("\n\n  c 3;"));
  EXPECT_EQ(root.attribute("b")->place().line, 2);
  EXPECT_EQ(root.attribute("c")->place().line, 3);
  EXPECT_EQ(root.attribute("c")->place().column, 3);
}

// A place found from the lines' starts is the one counted from the start of
// the text, at every offset: after CRLF and LF breaks, a cp932 pair, a lead
// byte that takes the line break after it with it, a NUL and the end.
TEST(NmlQueryTest, APlaceFromTheLineStartsIsThePlaceCountedFromTheStart) {
  const std::string text = std::string("a 1;\r\nb \x83\x6c;\n\xb1\nc{d 2;}\n\x83") + '\0' + "\n\x83";
  const std::vector<std::uint32_t> starts = nmlLineStarts(text);
  EXPECT_EQ(starts, (std::vector<std::uint32_t>{0, 6, 12, 22, 25})) << "the lead byte 0xb1 takes its line break";
  for (std::size_t offset = 0; offset <= text.size() + 1; ++offset) {
    const NmlPlace counted = nmlPlaceAt(text, offset);
    const NmlPlace looked = nmlPlaceAt(text, offset, starts);
    EXPECT_EQ(looked.line, counted.line) << offset;
    EXPECT_EQ(looked.column, counted.column) << offset;
  }
}

// Every way of finding a node marks it read; what is never found is
// reported, an unread element whole.
TEST(NmlQueryTest, WhatNoQueryFoundIsReportedOnce) {
  NmlElement root;
  root.setSourceName("list.txt");
  ASSERT_TRUE(root.parseText("a 1;b 2;\nb 3;flag;c{x 1;}d{y 2;}\ne{z 3;}list 1;list 2;walk{p 1;q 2;}d{w 1;}"));
  root.attribute("a");
  root.attributeCount("b");    // the first of the name
  root.attributeCount("flag"); // a key by its presence
  root.child("c");             // not what it holds
  root.childCount("d");
  root.attributes("list"); // all of the name
  // A walk over all attributes, as a reader of every key makes.
  for (const NmlAttribute* a = root.child("walk")->firstAttribute(); a; a = a->nextInDocument()) {
  }
  std::vector<std::string> lines;
  root.forEachUnread([&](const NmlElement& e) { lines.push_back(describeNeverRead(e)); },
                     [&](const NmlAttribute& a) { lines.push_back(describeNeverRead(a)); });
  const std::vector<std::string> expected = {
      "list.txt, line 2, column 1: attribute \"b\" of element \"root\": never read, so it changes nothing (only the "
      "first \"b\" here is read)",
      "list.txt, line 2, column 12: attribute \"x\" of element \"root/c\": never read, so it changes nothing (a "
      "misspelt key, or one that does not apply here)",
      "list.txt, line 2, column 19: attribute \"y\" of element \"root/d\": never read, so it changes nothing (a "
      "misspelt key, or one that does not apply here)",
      "list.txt, line 3, column 1: element \"root/e\": never read, nor anything in it (a misspelt name, or one that "
      "does not apply here)",
      "list.txt, line 3, column 36: element \"root/d\": never read, nor anything in it (only the first \"d\" here "
      "is read)",
  };
  EXPECT_EQ(lines, expected);

  // Said on the debug stream only when someone listens.
  std::vector<std::string> said;
  const GameLib::DebugSink previous = GameLib::setDebugSink([&](const std::string& line) { said.push_back(line); });
  root.reportUnread();
  GameLib::setDebugSink(previous);
  EXPECT_EQ(said, expected);
}

TEST(NmlQueryTest, BuildingATree) {
  NmlElement root;
  NmlElement* key = root.addChild("key1");
  EXPECT_EQ(key->parent(), &root);
  key->addIntAttribute("attack", -3);
  NmlAttribute* a = root.addAttribute("list");
  a->addValue("x");
  a->addIntValue(12);
  root.addTextAttribute("title", "ネロ"_sj);
  EXPECT_EQ(root.childCount("key1"), 1);
  EXPECT_EQ(root.attribute("list")->valueCount(), 2);
  EXPECT_EQ(root.attribute("list")->getInt(1), 12);
  EXPECT_EQ(root.child("key1")->attribute("attack")->getInt(), -3);

  MyString out;
  a->write(out);
  EXPECT_EQ(out, "list x,12;");
  // reset() renames the attribute and drops the values "x" and "12" together; a keeps pointing to
  // the same attribute.
  a->reset("empty");
  out.clear();
  a->write(out);
  EXPECT_EQ(out, "empty;");
  a->reset();
  EXPECT_EQ(a->name(), "");
  EXPECT_EQ(a->valueCount(), 0);
}

TEST(NmlQueryTest, SetFromTextAndSetValues) {
  NmlAttribute a;
  a.setFromText("\"quoted name\" 1");
  EXPECT_EQ(a.name(), "\"quoted"); // the name ends at the first blank
  // Here the quotes close before the blank and are dropped from the name, and blanks around the
  // values go too: "  2 " is read as "2".
  a.setFromText("\"q\" 1 ,  2 ");
  EXPECT_EQ(a.name(), "q");
  ASSERT_EQ(a.valueCount(), 2);
  EXPECT_EQ(a.value(1)->text, "2");
  a.setFromText("表 ソ"_sj);
  EXPECT_EQ(a.name(), "表"_sj);
  EXPECT_EQ(a.value(0)->text, "ソ"_sj);
  // "\x81 " is one character: the blank is its second byte, not a separator.
  a.setFromText("n\x81 x");
  EXPECT_EQ(a.name(), "n\x81 x");
  EXPECT_EQ(a.valueCount(), 0);
  a.setValues("a,");
  EXPECT_EQ(a.valueCount(), 1);
  a.setValues("");
  EXPECT_EQ(a.valueCount(), 0);
}

TEST(NmlQueryTest, ValueListPurge) {
  NmlValueList list;
  list.add("a");
  list.add("b");
  list.add("c");
  // alive = false marks a value and leaves it linked until purge() runs. Removing both ends at
  // once makes the list move first, last and both links of "b".
  list.first()->alive = false;
  list.last()->alive = false;
  EXPECT_EQ(list.purge(), 2);
  ASSERT_EQ(list.count(), 1);
  EXPECT_EQ(list.first(), list.last());
  EXPECT_EQ(list.first()->text, "b");
  EXPECT_EQ(list.first()->prev, nullptr);
  EXPECT_EQ(list.first()->next, nullptr);
}

} // namespace
