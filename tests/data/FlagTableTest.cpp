/*
 * Runs flag tables through declaring, looking up, resetting and saving named values. The fixture
 * writes a small declaration script to disk before each test, and the tables get their names,
 * flags and functions from it when loadDeclarations or load runs. Tables can be chained with
 * setParent, so that a name missing in a battle table is answered by the campaign table behind it.
 * Later tests take a table through text and back, and check that malformed input halts or is
 * refused.
 */
#include "data/variable/FlagTable.h"
#include "util/text/Cp932.h"

#include "data/DataTestSupport.h"
#include "file/nml/NmlElement.h"
#include "support/HaltCatcher.h"

#include <gtest/gtest.h>

namespace {

class FlagTableTest : public QmTest::GameServicesTest {
protected:
  void SetUp() override {
    GameServicesTest::SetUp();
    // The class battle is opened twice and count is declared twice inside it, so the script also
    // covers a reopened class and a repeated name.
    QmTest::writeDiskFile("arc/data/flag.txt",
                          "int money;int clear;str BGM;func twice,int(money)*2;"
                          "class{name battle;inheritable;int count;int count;class{name x;protected;int z;}}"
                          "class{name battle;str title;}");
  }
};

TEST_F(FlagTableTest, DeclarationsNestClassNamesAndFlags) {
  FlagTable table;
  table.loadDeclarations();
  const auto& ints = table.integers();
  // Five int declarations make four entries, because the repeated battle.count falls on the first
  // one.
  ASSERT_EQ(ints.size(), 4u);
  EXPECT_FALSE(ints.at("money").inheritable);
  EXPECT_TRUE(ints.at("battle.count").inheritable);
  // inheritable passes from battle down to the nested x, while protected, set inside x, does not
  // leak out to battle.count.
  EXPECT_TRUE(ints.at("battle.x.z").inheritable);
  EXPECT_TRUE(ints.at("battle.x.z").isProtected);
  EXPECT_FALSE(ints.at("battle.count").isProtected);
  EXPECT_EQ(table.strings().count("battle.title"), 1u);
  table.findInteger("money") = 21;
  EXPECT_EQ(table.callFunction("twice", nullptr), 42);
}

TEST_F(FlagTableTest, LookupsGoUpTheScopesAndMissesAreHandled) {
  FlagTable campaign;
  campaign.loadDeclarations();
  campaign.findInteger("money") = 5;
  FlagTable battle;
  battle.declareInteger("money");
  battle.setParent(&campaign);
  // The battle table has its own money, so the lookup stops there and the campaign keeps 5.
  battle.findInteger("money") = 9;
  EXPECT_EQ(campaign.findInteger("money"), 5);
  EXPECT_EQ(battle.findInteger("clear"), 0);
  // Equal addresses show that the parent's own storage is returned: a write through the battle
  // table would change the campaign.
  EXPECT_EQ(&battle.findInteger("clear"), &campaign.findInteger("clear"));
  EXPECT_EQ(battle.findIntegerOrNull("nothing"), nullptr);
  const std::string message = QmTest::haltMessageOf([&] { battle.findInteger("nothing"); });
  EXPECT_NE(message.find("\"nothing\""), std::string::npos) << message;
  EXPECT_NE(QmTest::haltMessageOf([&] { battle.findFunction("nope"); }).find("nope"), std::string::npos);

  // Texts: a miss reads empty; setString finds through the scopes or creates here.
  EXPECT_EQ(battle.findString("absent"), "");
  battle.setString("BGM", "湿原"_sj);
  EXPECT_EQ(campaign.findString("BGM"), "湿原"_sj);
  battle.setString("fresh", "x");
  EXPECT_EQ(battle.strings().count("fresh"), 1u);
  EXPECT_EQ(campaign.findStringOrNull("fresh"), nullptr);
}

TEST_F(FlagTableTest, NewRoundKeepsInheritableValuesAndDropsTexts) {
  FlagTable table;
  table.loadDeclarations();
  table.findInteger("money") = 100;
  table.findInteger("battle.count") = 7;
  table.setString("BGM", "湿原"_sj);
  table.resetRound();
  // money falls back to 0 because it is outside an inheritable class. BGM is removed, not just
  // emptied, although the script declares it, and functions survive the reset.
  EXPECT_EQ(table.findInteger("money"), 0);
  EXPECT_EQ(table.findInteger("battle.count"), 7);
  EXPECT_EQ(table.findStringOrNull("BGM"), nullptr);
  EXPECT_NE(table.findFunctionOrNull("twice"), nullptr);
}

TEST_F(FlagTableTest, SaveAndLoadMatchByNameAndKeepUnknownNames) {
  FlagTable table;
  table.loadDeclarations();
  table.findInteger("money") = 123;
  table.findInteger("battle.x.z") = -4;
  table.setString("BGM", "湿原"_sj);
  NmlElement saved;
  table.save(saved);
  saved.child("integer")->addIntAttribute("retired", 9);
  MyString text;
  NmlElement::write(text, saved, false);
  // Names come out in byte order, not in the order of declaration, so BGM precedes battle.title.
  // The unset title is still written, with an empty value.
  EXPECT_EQ(text, "integer{battle.count 0;battle.x.z -4;clear 0;money 123;retired 9;}"
                  "string{BGM 湿原;battle.title ;}"_sj);

  NmlElement parsed;
  ASSERT_TRUE(parsed.parseText(text.c_str()));
  ASSERT_TRUE(FlagTable::isLoadable(parsed));
  FlagTable loaded;
  // loadDeclarations is not called on this table. The text carries just names and values, so the
  // protected flag checked below can come only from the script, which load reads by itself.
  loaded.load(parsed);
  EXPECT_EQ(loaded.findInteger("money"), 123);
  EXPECT_EQ(loaded.findInteger("battle.x.z"), -4);
  EXPECT_TRUE(loaded.integers().at("battle.x.z").isProtected);
  EXPECT_EQ(loaded.findInteger("retired"), 9);
  EXPECT_FALSE(loaded.integers().at("retired").inheritable);
  EXPECT_EQ(loaded.findString("BGM"), "湿原"_sj);

  // An integer without a value is refused here, and a missing string section below.
  NmlElement broken;
  ASSERT_TRUE(broken.parseText("integer{money;}string{}"));
  EXPECT_FALSE(FlagTable::isLoadable(broken));
  ASSERT_TRUE(broken.parseText("integer{money 1;}"));
  EXPECT_FALSE(FlagTable::isLoadable(broken));
}

TEST_F(FlagTableTest, MalformedDeclarationsHalt) {
  QmTest::writeDiskFile("arc/data/flag.txt", "func lonely;");
  FlagTable table;
  EXPECT_NE(QmTest::haltMessageOf([&] { table.loadDeclarations(); }).find("func"), std::string::npos);
  // The class is still open when the text ends.
  QmTest::writeDiskFile("arc/data/flag.txt", "int a;class{int b;");
  EXPECT_NE(QmTest::haltMessageOf([&] { table.loadDeclarations(); }), "");
}

} // namespace
