/*
 * Parses short texts into an NmlElement tree, or builds one through its add methods, and checks
 * what the lookups give back. Counting and find calls and cursors answer a missing name with zero,
 * null or a false cursor, while child() and attribute() halt, and QmTest::haltMessageOf turns that
 * halt into a message to compare. The last two tests use an attribute and a value list that belong
 * to no tree.
 */
#include "file/nml/NmlElement.h"
#include "util/text/Cp932.h"

#include "support/HaltCatcher.h"

#include <gtest/gtest.h>

#include <string>

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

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

TEST(NmlQueryTest, AbsentNamesHaltNamingFileElementAndKey) {
  NmlElement root;
  root.setSourceName("arc/data/shell.txt");
  ASSERT_TRUE(root.parseText("member{name a;hp 1;}"));
  const NmlElement* member = root.child("member");

  const std::string noChild = QmTest::haltMessageOf([&] { root.child("stage"); });
  EXPECT_TRUE(contains(noChild, "\"stage\"")) << noChild;
  EXPECT_TRUE(contains(noChild, "arc/data/shell.txt")) << noChild;
  EXPECT_TRUE(contains(noChild, "\"root\"")) << noChild;

  const std::string noAttribute = QmTest::haltMessageOf([&] { member->attribute("attack"); });
  EXPECT_TRUE(
      contains(noAttribute, "element \"root/member\" of file \"arc/data/shell.txt\" has no attribute \"attack\""))
      << noAttribute;

  const std::string beyond = QmTest::haltMessageOf([&] { member->attribute("hp")->getInt(1); });
  EXPECT_TRUE(contains(beyond, "attribute \"hp\" of element \"root/member\"")) << beyond;
  EXPECT_TRUE(contains(beyond, "shell.txt")) << beyond;

  // The unary plus turns each lambda into a plain function pointer; without it the three would
  // have different types and the list could not be deduced. The attribute has the single value
  // "a", so index 3, index 1 and the second half of getInt2 are all out of range.
  for (auto read : {+[](const NmlAttribute* a) { a->getFloat(3); }, +[](const NmlAttribute* a) { a->getBool(1); },
                    +[](const NmlAttribute* a) {
                      int x, y;
                      a->getInt2(x, y);
                    }}) {
    EXPECT_NE(QmTest::haltMessageOf([&] { read(member->attribute("name")); }), "");
  }
  EXPECT_EQ(QmTest::haltMessageOf([&] { member->attribute("hp")->getInt(0); }), "");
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
