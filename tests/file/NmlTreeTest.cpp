// The tree's storage: parsed value texts read before and after they become
// value nodes, edits of a parsed tree, names kept by the index, and a tree
// that outlives the text it came from.
#include "file/NmlTestSupport.h"
#include "file/nml/NmlArena.h"
#include "file/nml/NmlElement.h"
#include "util/text/Cp932.h"

#include "GameLib/Math/Vector3.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using QmTest::valuesOf;

// The parser's scan of a statement against NmlAttribute::setFromText, which
// reads the same text by itself. "表" and "ソ" end in '\', "ボ" in '{'.
TEST(NmlTreeTest, StatementsParseAsSetFromTextReadsThem) {
  const char* const statements[] = {
      "a", "a 1", "a 1,2", "a  1 , 2 ,", "a ,,x", "a ,", "a 1  ", "a \"q\",\"r s\"", "a \" \"", "a 1 ,\"\"", "n\t1",
      "n\x81 x", "a x\x81 ,y", "表 ソ,ボ, マ "_sj, "名ボ x,表 ,"_sj, "a 表,"_sj, "\"quoted name\" 1", "a b c,d e",
      "a // not,a comment",
      // Longer than the scanner's blocks of 16 bytes.
      "abcdefghijklmnopqrstuvwxyz0123456789 1,22,333,4444,55555,666666,7777777,88888888",
      "a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q 1,2", "long 表表表表表表表表表表,ソソソソソ ,x y z, , ,ボボ,マ"_sj,
      "x                 y"};
  for (const char* statement : statements) {
    NmlElement root;
    ASSERT_TRUE(root.parseText((std::string(statement) + ";").c_str())) << statement;
    NmlAttribute reference;
    reference.setFromText(statement);
    const NmlAttribute* parsed = root.firstAttribute();
    ASSERT_NE(parsed, nullptr) << statement;
    EXPECT_EQ(parsed->name(), reference.name()) << statement;
    EXPECT_EQ(parsed->valueCount(), reference.valueCount()) << statement;
    EXPECT_EQ(valuesOf(*parsed), valuesOf(reference)) << statement;
  }
}

TEST(NmlTreeTest, ReadersAgreeBeforeAndAfterTheValuesAreNodes) {
  NmlElement root;
  ASSERT_TRUE(root.parseText("v 1.5, 2 ,\"3\";t true;n;p 10,20;"));
  const NmlAttribute* v = root.attribute("v");
  MyString before;
  v->write(before);
  EXPECT_EQ(before, "v 1.5,2,3;");
  EXPECT_EQ(v->valueCount(), 3);
  EXPECT_EQ(v->getInt(0), 1);
  EXPECT_FLOAT_EQ(v->getFloat(0), 1.5f);
  EXPECT_EQ(v->getInt(2), 3);
  EXPECT_EQ(v->getInt(-1), 1);
  GameLib::Math::Vector3 vector(0, 0, 0);
  v->getVector3(vector);
  EXPECT_FLOAT_EQ(vector.z, 3.f);
  EXPECT_TRUE(root.attribute("t")->getBool());
  int x = 0, y = 0;
  root.attribute("p")->getInt2(x, y);
  EXPECT_EQ(y, 20);

  // value() makes the nodes; the readers then read them.
  ASSERT_NE(v->value(1), nullptr);
  EXPECT_EQ(v->value(1)->text, "2");
  EXPECT_EQ(v->value(3), nullptr);
  MyString after;
  v->write(after);
  EXPECT_EQ(after, before);
  EXPECT_EQ(v->getInt(2), 3);
  EXPECT_EQ(root.attribute("n")->valueCount(), 0);
  EXPECT_EQ(root.attribute("n")->value(0), nullptr);
}

TEST(NmlTreeTest, EditingAParsedTree) {
  NmlElement root;
  ASSERT_TRUE(root.parseText("m{hp 1,2,3;name a;}"));
  NmlElement* m = root.child("m");
  NmlAttribute* hp = m->attribute("hp");
  hp->addIntValue(4);
  EXPECT_EQ(valuesOf(*hp), (std::vector<MyString>{"1", "2", "3", "4"}));
  hp->values().first()->next->alive = false;
  EXPECT_EQ(hp->values().purge(), 1);
  hp->values().first()->text = "9";
  EXPECT_EQ(hp->getInt(0), 9);
  EXPECT_EQ(hp->valueCount(), 3);

  m->attribute("name")->setValues("b, c");
  EXPECT_EQ(valuesOf(*m->attribute("name")), (std::vector<MyString>{"b", "c"}));
  m->addChild("w")->addTextAttribute("k", "ネロ"_sj);
  m->addAttribute("flag");
  MyString out;
  NmlElement::write(out, root, false);
  EXPECT_EQ(out, "m{hp 9,3,4;name b,c;flag;w{k ネロ;}}"_sj);

  // A cleared part of the tree is built again from reused storage.
  for (int round = 0; round < 3; ++round) {
    m->clear();
    ASSERT_TRUE(m->parse("x 1,2;y{z 3;}}", 0, false) >= 0);
    EXPECT_EQ(m->attribute("x")->getInt(1), 2);
    EXPECT_EQ(m->child("y")->attribute("z")->getInt(), 3);
  }
  root.clear();
  ASSERT_TRUE(root.parseText("a 1;"));
  EXPECT_EQ(root.attribute("a")->getInt(), 1);
}

TEST(NmlTreeTest, RenamedNodesStayUnderTheNameTheyWereAddedWith) {
  for (bool indexFirst : {false, true}) {
    NmlElement root;
    ASSERT_TRUE(root.parseText("m{}m{}a 1;b 2;"));
    if (indexFirst) {
      EXPECT_EQ(root.childCount("m"), 2);
      EXPECT_EQ(root.attributeCount("a"), 1);
    }
    root.firstChild()->setName("n");
    root.attribute("a")->setFromText("c 3");
    root.attribute("b")->reset("d");
    EXPECT_EQ(root.childCount("m"), 2) << indexFirst;
    EXPECT_EQ(root.childCount("n"), 0) << indexFirst;
    EXPECT_EQ(root.child("m")->name(), "n");
    EXPECT_EQ(root.attribute("a")->name(), "c");
    EXPECT_EQ(root.attributeCount("c"), 0);
    EXPECT_EQ(root.attributeCount("b"), 1);
    // Added after the index was built: indexed under their names.
    root.addChild("n");
    root.addAttribute("c");
    EXPECT_EQ(root.childCount("n"), 1);
    EXPECT_EQ(root.attributeCount("c"), 1);
  }
}

TEST(NmlTreeTest, LargeElementsAndMixedNames) {
  std::string text;
  for (int i = 0; i < 40; ++i) {
    text += (i % 3 == 0 ? "a{v " : "b{v ") + std::to_string(i) + ";}k" + std::to_string(i % 5) + " " +
            std::to_string(i) + ";";
  }
  NmlElement root;
  ASSERT_TRUE(root.parseText(text.c_str()));
  EXPECT_EQ(root.childCount("a"), 14);
  EXPECT_EQ(root.childCount("b"), 26);
  EXPECT_EQ(root.child("b")->attribute("v")->getInt(), 1);
  EXPECT_EQ(root.attributeCount("k4"), 8);
  EXPECT_EQ(root.attribute("k4")->getInt(), 4);
  int expected = 0;
  for (auto c = root.children("a"); c; ++c, expected += 3) {
    EXPECT_EQ(c->attribute("v")->getInt(), expected);
  }
  EXPECT_EQ(expected, 42);
  root.addChild("a");
  EXPECT_EQ(root.childCount("a"), 15);

  // One name for all children (a list of members), then another.
  NmlElement list;
  ASSERT_TRUE(list.parseText("m{}m{}m{}"));
  EXPECT_EQ(list.childCount("m"), 3);
  EXPECT_EQ(list.childCount("x"), 0);
  list.addChild("x");
  EXPECT_EQ(list.childCount("m"), 3);
  EXPECT_EQ(list.childCount("x"), 1);
  EXPECT_EQ(list.child("x")->name(), "x");
}

TEST(NmlTreeTest, ATreeOutlivesItsTextAndLongValuesKeepWhole) {
  NmlElement root;
  const std::string longValue(3000, 'x');
  {
    std::string text = "m{name ネロ;long "_sj + longValue + "," + longValue + ";}";
    ASSERT_TRUE(root.parseText(text.c_str()));
    text.assign(text.size(), '?');
  }
  EXPECT_EQ(root.child("m")->attribute("name")->value(0)->text, "ネロ"_sj);
  const NmlAttribute* a = root.child("m")->attribute("long");
  EXPECT_EQ(a->valueCount(), 2);
  EXPECT_EQ(a->value(1)->text, longValue);
}

// A document larger than the arena's largest chunk: its text copy and its
// later chunks are mapped apart from the small ones, and everything in
// them reads back, also after the text it came from is gone.
TEST(NmlTreeTest, ADocumentOfSeveralMegabytesReadsWhole) {
  NmlElement root;
  constexpr int members = 60000;
  {
    std::string text;
    for (int i = 0; i < members; ++i) {
      text += "member{name m" + std::to_string(i) + ";HP " + std::to_string(i) + ",-2.5,0x10;help \"" +
              std::string(20, 'h') + "\";}\r\n";
    }
    ASSERT_GT(text.size(), 3u << 20);
    ASSERT_TRUE(root.parseText(text.c_str()));
    text.assign(text.size(), '?');
  }
  ASSERT_EQ(root.childCount("member"), members);
  int index = 0;
  long long sum = 0;
  for (const NmlElement* m = root.firstChild(); m; m = m->nextInDocument(), ++index) {
    sum += m->attribute("HP")->getInt(0);
    if (index == 0 || index == members / 2 || index == members - 1) {
      EXPECT_EQ(m->attribute("name")->value(0)->text, "m" + std::to_string(index));
      EXPECT_EQ(m->attribute("HP")->getFloat(1), -2.5f);
      EXPECT_EQ(m->attribute("HP")->getInt(2), 16);
      EXPECT_EQ(m->attribute("help")->value(0)->text, std::string(20, 'h'));
    }
  }
  EXPECT_EQ(sum, static_cast<long long>(members) * (members - 1) / 2);
}

TEST(NmlTreeTest, ArenaReusesGivenNodes) {
  NmlArena arena;
  void* first = arena.take(40);
  void* second = arena.take(40);
  EXPECT_NE(first, second);
  arena.give(first, 40);
  EXPECT_NE(arena.take(48), first); // each size has a list of its own
  EXPECT_EQ(arena.take(37), first); // 37 bytes take 40
  // Short texts are cut and kept like nodes; long ones come from the heap
  // and go back to it (the sanitizer build sees a leak or a bad free).
  EXPECT_TRUE(NmlArena::isRecycledSize(512));
  EXPECT_FALSE(NmlArena::isRecycledSize(513));
  char* shortText = arena.takeText(30);
  arena.giveText(shortText, 30);
  EXPECT_EQ(static_cast<void*>(arena.takeText(32)), static_cast<void*>(shortText));
  char* text = arena.takeText(4000);
  std::memset(text, 1, 4000);
  arena.giveText(text, 4000);
  // Larger than a chunk: a chunk of its own, all of it usable, clear of the
  // nodes cut before it and of those cut after it.
  std::memset(second, 0x5a, 40);
  constexpr std::size_t bigSize = 1u << 21;
  char* big = static_cast<char*>(arena.take(bigSize));
  std::memset(big, 0xa5, bigSize);
  const auto afterBig = reinterpret_cast<std::uintptr_t>(arena.take(40));
  const auto bigStart = reinterpret_cast<std::uintptr_t>(big);
  EXPECT_TRUE(afterBig < bigStart || afterBig >= bigStart + bigSize);
  EXPECT_TRUE(
      std::all_of(static_cast<char*>(second), static_cast<char*>(second) + 40, [](char b) { return b == 0x5a; }));
}

} // namespace
