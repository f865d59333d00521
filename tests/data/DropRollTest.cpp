// Drop rolls and scene drops on seeded generators: frequencies against the
// probabilities with wide bounds, the rows of each difficulty, the fitness
// of level ranges, and the scene-drop list turned into articles.

#include "data/definition/DropTable.h"
#include "data/record/BattleSpoils.h"

#include "data/DefinitionTestSupport.h"
#include "file/nml/NmlElement.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using QmTest::writeDiskFile;

// One letter per result: Article, Money, Heal, Shield, Energy, Chip, scene
// Drop, '-' for nothing, '?' when more than one part is set.
char letterOf(const DropResult& r) {
  const int parts = (r.article != nullptr) + (r.money != 0) + r.heal + r.shield + r.energy + r.chip + r.sceneDrop;
  if (parts > 1) {
    return '?';
  }
  return r.article     ? 'A'
         : r.money     ? 'M'
         : r.heal      ? 'H'
         : r.shield    ? 'S'
         : r.energy    ? 'E'
         : r.chip      ? 'C'
         : r.sceneDrop ? 'D'
                       : '-';
}

class DropRollTest : public QmTest::DefinitionFixture {
protected:
  void SetUp() override {
    DefinitionFixture::SetUp();
    writeDiskFile("arc/data/shell.txt", "member{name s;model none;}\n");
    writeDiskFile("arc/data/article.txt", "member{name thing;help t;}\nmember{name other;help o;}\n");
  }
  void seed(std::uint32_t value) {
    services.destroy<GameRandom>();
    services.create<GameRandom>(value);
  }
  DropTable table(const std::string& text) {
    data();
    NmlElement document;
    document.setSourceName("test.txt");
    EXPECT_TRUE(document.parseText(text.c_str())) << text;
    DropTable read;
    read.read(*document.firstChild());
    return read;
  }
  // How often each letter came up in n rolls.
  std::map<char, double> shares(const DropTable& t, int difficulty, int n) {
    std::map<char, double> out;
    for (int i = 0; i < n; ++i) {
      const DropResult r = t.roll(difficulty);
      EXPECT_EQ(r.isEmpty(), letterOf(r) == '-');
      out[letterOf(r)] += 1.0 / n;
    }
    return out;
  }
  const Article* article(const char* name) { return data().article.get(name); }
};

// A table whose five rows are alike.
std::string withRows(const std::string& probabilities, const std::string& row) {
  std::string text = "drop{" + probabilities;
  for (const char* name : {"easy", "normal", "hard", "inferno", "paraiso"}) {
    text += std::string(name) + "{" + row + "}";
  }
  return text + "}";
}

TEST_F(DropRollTest, KindsComeUpByTheirProbabilitiesOutOfOne) {
  const DropTable t = table(withRows("articleProbability 10;moneyProbability 20;healProbability 5;"
                                     "shieldProbability 5;energyProbability 10;chipProbability 10;"
                                     "sceneDropProbability 10;",
                                     "article thing,1;money 7;"));
  seed(20240501u);
  std::map<char, double> got = shares(t, 1, 20000);
  const std::map<char, double> expected = {{'A', 0.1}, {'M', 0.2}, {'H', 0.05}, {'S', 0.05},
                                           {'E', 0.1}, {'C', 0.1}, {'D', 0.1},  {'-', 0.3}};
  for (const auto& [letter, share] : expected) {
    EXPECT_NEAR(got[letter], share, 0.02) << letter;
  }
  EXPECT_EQ(got.count('?'), 0u); // at most one part per result

  // What the article and money kinds carry.
  bool sawArticle = false;
  bool sawMoney = false;
  for (int i = 0; i < 200; ++i) {
    const DropResult r = t.roll(1);
    if (r.article) {
      EXPECT_EQ(r.article, article("thing"));
      sawArticle = true;
    }
    if (r.money != 0) {
      EXPECT_EQ(r.money, 7);
      sawMoney = true;
    }
  }
  EXPECT_TRUE(sawArticle && sawMoney);
}

TEST_F(DropRollTest, ProbabilitiesAboveOneShareTheRollsAndNeverMiss) {
  const DropTable t = table("drop{healProbability high;shieldProbability high;energyProbability high;}");
  seed(5u);
  std::map<char, double> got = shares(t, 0, 6000);
  for (char letter : {'H', 'S', 'E'}) {
    EXPECT_NEAR(got[letter], 1.0 / 3.0, 0.03) << letter;
  }
  EXPECT_EQ(got.count('-'), 0u);
}

// Replays and determinism tests rely on the draw order: one float for the
// kind, then one per article try.
TEST_F(DropRollTest, AFixedSeedGivesFixedRolls) {
  const DropTable t = table(withRows("articleProbability 10;moneyProbability 20;healProbability 5;"
                                     "shieldProbability 5;energyProbability 10;chipProbability 10;"
                                     "sceneDropProbability 10;",
                                     "article thing,1;article other,3;money 7;"));
  seed(7u);
  std::string rolls;
  for (int i = 0; i < 24; ++i) {
    const DropResult r = t.roll(2);
    rolls += r.article == article("other") ? 'O' : letterOf(r);
  }
  EXPECT_EQ(rolls, "SO-E-E-D-DHSOOCDOEODCHDO"); // checked against a model of the generator
}

TEST_F(DropRollTest, RowsFollowTheDifficultyAndYieldNothingWithoutACandidate) {
  struct Case {
    const char* label;
    std::string text;
    int difficulty;
    std::string results; // the letters that may come up
  };
  const Case cases[] = {
      {"constant article of the row", withRows("articleProbability constant;", "article thing,1;"), 3, "A"},
      {"all probabilities 0", withRows("", "article thing,1;money 9;"), 1, "-"},
      {"no rows: no article", "drop{articleProbability constant;}", 1, "-"},
      {"no rows: no money", "drop{moneyProbability constant;}", 1, "-"},
      {"no rows: flags still drop", "drop{chipProbability constant;}", 4, "C"},
      {"money of 0", withRows("moneyProbability constant;", "money 0;"), 0, "-"},
      {"an article the list lacks", withRows("articleProbability constant;", "article gone,1;"), 2, "-"},
      {"articles of weight 0: the first", withRows("articleProbability constant;", "article thing,0;article other,0;"),
       2, "A"},
  };
  seed(11u);
  for (const Case& c : cases) {
    QmTest::DebugLines debug;
    const DropTable t = table(c.text);
    for (int i = 0; i < 50; ++i) {
      const DropResult r = t.roll(c.difficulty);
      EXPECT_NE(c.results.find(letterOf(r)), std::string::npos) << c.label << ": " << letterOf(r);
      if (r.article) {
        EXPECT_EQ(r.article, article("thing")) << c.label;
      }
    }
  }

  // Each difficulty rolls its own row.
  const DropTable money = table("drop{moneyProbability constant;easy{money 10;}normal{money 20;}hard{money 30;}"
                                "inferno{money 40;}paraiso{money 50;}}");
  for (int difficulty = 0; difficulty < 5; ++difficulty) {
    EXPECT_EQ(money.roll(difficulty).money, 10 * (difficulty + 1)) << difficulty;
  }
  const std::string message = QmTest::haltMessageOf([&] { money.roll(5); });
  EXPECT_NE(message.find("difficulty 5"), std::string::npos) << message;
}

TEST_F(DropRollTest, ArticlesOfARowComeUpByTheirWeights) {
  const DropTable t = table(withRows("articleProbability constant;", "article thing,high;article other,20;"));
  seed(99u);
  int things = 0;
  constexpr int n = 7000;
  for (int i = 0; i < n; ++i) {
    things += t.roll(0).article == article("thing");
  }
  EXPECT_NEAR(things / double(n), 0.5 / 0.7, 0.03);
}

TEST_F(DropRollTest, FitnessOfALevelIndexForARange) {
  struct Case {
    int level, from, to;
    float fitness;
  };
  const Case cases[] = {
      // NORMAL at stage level 3 is index 7.
      {7, 6, 9, 0.5f},
      {7, 0, 5, 0.5f},
      {7, 10, 13, 0.f},
      // A wide range climbs over its first three levels ...
      {10, 10, 13, 0.25f},
      {11, 10, 13, 0.5f},
      {12, 10, 13, 0.75f},
      {13, 10, 16, 1.f},
      // ... and past its end falls over three.
      {14, 10, 13, 0.75f},
      {16, 10, 13, 0.25f},
      {17, 10, 13, 0.f},
      // A narrow range favours its upper end.
      {3, 3, 4, 0.5f},
      {4, 3, 4, 1.f},
      {5, 5, 5, 1.f},
      {8, 6, 8, 1.f},
      {6, 6, 8, 1.f / 3.f},
      {2, 3, 4, 0.f},
      // Authors' extremes stay defined.
      {24, -2147483647 - 1, 2147483647, 1.f},
      {0, 2147483647, 2147483647, 0.f},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(SceneDropTable::fitness(c.level, c.from, c.to), c.fitness)
        << c.level << " in " << c.from << ".." << c.to;
  }
}

TEST_F(DropRollTest, TheSceneDropListWeighsEachEntryForTheLevelIndex) {
  writeDiskFile("arc/data/sceneDrop.txt", "article 4,thing,odd;\n"       // no range yet: weight 0
                                          "article 2,thing,normal2;\n"   // 6..9 at 7: 0.5
                                          "article 3,gone,6,9;\n"        // not in the list: a null entry
                                          "article 1,other,sometimes;\n" // unknown word: 6..9 again
                                          "article 8,other;\n"           // no range: 6..9 again
                                          "article 5,thing,1,2,3;\n"     // five values: 6..9 again
                                          "article 6,other,hard1;\n");   // 10..13 at 7: 0
  data();
  QmTest::DebugLines debug;
  SceneDropTable t;
  t.build(7);
  const Article* thing = article("thing");
  const Article* other = article("other");
  const std::vector<const Article*> articles = {thing, thing, nullptr, other, other, thing, other};
  EXPECT_EQ(t.articles, articles);
  const float weights[] = {0.f, 1.f, 1.5f, 0.5f, 4.f, 2.5f, 0.f};
  ASSERT_EQ(t.weights.count(), 7);
  for (int i = 0; i < 7; ++i) {
    EXPECT_FLOAT_EQ(t.weights.weight(i), weights[i]) << i;
    EXPECT_EQ(t.weights.id(i), i);
  }
  EXPECT_TRUE(debug.contains("no article \"gone\""));

  for (const char* damaged : {"article 3;\n", "article;\n"}) {
    writeDiskFile("arc/data/sceneDrop.txt", damaged);
    const std::string message = QmTest::haltMessageOf([&] { t.build(7); });
    EXPECT_NE(message.find("arc/data/sceneDrop.txt"), std::string::npos) << damaged << message;
  }
}

TEST_F(DropRollTest, CollectedSceneDropsBecomeArticlesOfTheList) {
  writeDiskFile("arc/data/sceneDrop.txt", "article 3,thing,normal1;\n"
                                          "article 1,other,normal1;\n"
                                          "article 5,gone,normal1;\n"
                                          "article 9,other,hard3;\n");
  data();
  QmTest::DebugLines debug;
  seed(3u);

  // Level 3 at NORMAL: index 7, two past normal1 (0.5); hard3 does not fit.
  BattleSpoils spoils;
  spoils.sceneDrops = 900;
  spoils.rollSceneDrops(3, 1);
  EXPECT_EQ(spoils.sceneDrops, 0);
  const int things = spoils.articles.count(*article("thing"));
  const int others = spoils.articles.count(*article("other"));
  EXPECT_NEAR(things, 300, 60);
  EXPECT_NEAR(others, 100, 40);
  EXPECT_NEAR(900 - things - others, 500, 60); // the null entry gives nothing

  // No scene drop collected: nothing, however full the list.
  BattleSpoils none;
  none.rollSceneDrops(3, 1);
  EXPECT_EQ(none.articles.size(), 0);

  // Nothing fits the index (HARD at level 5 is 14): nothing, and no retries.
  BattleSpoils unfit;
  unfit.sceneDrops = 3;
  writeDiskFile("arc/data/sceneDrop.txt", "article 3,thing,normal1;\n");
  unfit.rollSceneDrops(5, 2);
  EXPECT_EQ(unfit.articles.size(), 0);
  EXPECT_EQ(unfit.sceneDrops, 0);
}

// Each difficulty the sample stages are offered at (EASY to HARD, levels 1
// and 2) turns scene drops into some article.
TEST_F(DropRollTest, TheSampleSceneDropsFitEveryOfferedBattle) {
  QmTest::copySampleLists({"arc/data/article.txt", "arc/data/sceneDrop.txt"});
  data();
  for (int difficulty = 0; difficulty < 3; ++difficulty) {
    for (int level = 1; level <= 2; ++level) {
      SceneDropTable t;
      t.build(level + 5 * difficulty - 1);
      EXPECT_GT(t.weights.sum(), 0.f) << "difficulty " << difficulty << ", level " << level;
    }
  }
}

} // namespace
