/*
 * Drives the weapon development screen against a campaign whose bag the tests fill by hand. A test
 * stocks the bag or rewrites arc/data/make.txt, builds the screen, lets its window open and taps
 * keys, then reads the outcome from the bag, the list texts and the drawn texts. A recording guide
 * shares two fixture members with the test: it logs the lines it is asked to play, and a flag
 * tells the screen whether it is still talking. One test loads the sample game's guide instead.
 */
#include "frontend/ScreenTestSupport.h"
#include "util/text/Cp932.h"

#include "frontend/DevelopScreen.h"
#include "frontend/intermission/WeaponSelect.h"
#include "support/HaltCatcher.h"

#include <algorithm>

namespace {

using namespace ScreenTest;

class DevelopScreenTest : public ScreenFixture {
protected:
  // The guide reads guideIdle through a pointer, so a test can change the flag while the screen is
  // alive. The recipes are read while the screen is built; a test that needs other recipes writes
  // make.txt before this call.
  std::unique_ptr<DevelopScreen> open() {
    return std::make_unique<DevelopScreen>(campaign(), std::make_unique<RecordingGuide>(played, &guideIdle));
  }
  // The texts the materials panel of a recipe draws.
  std::vector<std::string> panelOf(const DevelopScreen& screen, int recipe) {
    forgetDrawn();
    DevelopScreen::drawMaterials(screen.recipes().at(recipe), 0.f, 0.f, campaign());
    return texts();
  }
  // Pads by bytes: 沼の甲羅 takes 8 in CP932, so 18 blanks follow and "2/3" starts at column 26. A
  // name longer than 26 bytes would be cut.
  static std::string materialLine(const char* name, int needed, int held) {
    std::string line = name;
    line.resize(26, ' ');
    return line + std::to_string(needed) + "/" + std::to_string(held);
  }

  // The sample recipe consumes two of shell() and one of fibre(), needs tools() without using it
  // up and gives strongNeedle(). Slots are compared by address, so these return references, not
  // copies.
  const Article& shell() { return article("沼の甲羅"_sj); }
  const Article& fibre() { return article("葦の繊維"_sj); }
  const Article& tools() { return article("工具箱"_sj); }
  const Article& strongNeedle() { return article("強化ニードル"_sj); }

  std::vector<std::string> played;
  bool guideIdle = true;
};

TEST_F(DevelopScreenTest, DevelopingAWeaponConsumesTheMaterialsOnceAndAddsIt) {
  std::unique_ptr<DevelopScreen> screen = open();
  EXPECT_EQ(screen->recipeWindow().caption(), "開発"_sj);
  EXPECT_EQ(played, (std::vector<std::string>{"ready"}));
  // Never obtained and its materials short.
  EXPECT_EQ(itemTexts(screen->recipeWindow()), (std::vector<std::string>{"素材不足"_sj}));
  EXPECT_EQ(textItem(screen->recipeWindow(), 0).color(), Window::disabledColor);
  // Materials never obtained are masked, while the tool is named although it is not in the bag
  // either.
  EXPECT_EQ(panelOf(*screen, 0),
            (std::vector<std::string>{"消費するもの"_sj, "？？？？"_sj, "？？？？"_sj, "必要なもの"_sj, "工具箱"_sj}));
  openWindow(*screen);
  tapOn(*screen, keyDecide);
  EXPECT_EQ(played.back(), "invalid");

  // Three shells are one more than the recipe takes, so the counts below tell consuming two from
  // emptying the entry.
  campaign().bag().add(3, shell());
  campaign().bag().add(1, fibre());
  campaign().bag().add(1, tools());
  screen->fillRecipes(campaign());
  EXPECT_EQ(itemTexts(screen->recipeWindow()), (std::vector<std::string>{"？？？？？？？？"_sj}));
  EXPECT_EQ(panelOf(*screen, 0),
            (std::vector<std::string>{"消費するもの"_sj, materialLine("沼の甲羅"_sj, 2, 3),
                                      materialLine("葦の繊維"_sj, 1, 1), "必要なもの"_sj, "工具箱"_sj}));
  tapOn(*screen, keyDecide);
  EXPECT_EQ(campaign().bag().count(shell()), 1);
  EXPECT_EQ(campaign().bag().count(fibre()), 0);
  EXPECT_EQ(campaign().bag().count(tools()), 1);
  EXPECT_EQ(campaign().bag().count(strongNeedle()), 1);
  EXPECT_TRUE(campaign().bag().isCollected(strongNeedle()));
  EXPECT_EQ(played.back(), "success");
  // Known now: its name (unique: no count); the used-up fibre stays known.
  EXPECT_EQ(itemTexts(screen->recipeWindow()), (std::vector<std::string>{"強化ニードル"_sj}));
  EXPECT_EQ(panelOf(*screen, 0)[2], materialLine("葦の繊維"_sj, 1, 0));

  // The message holds the list until decide; then the list takes input.
  ASSERT_FALSE(screen->messages().isEmpty());
  EXPECT_EQ(itemTexts(*screen->messages().first()->value), (std::vector<std::string>{"完成！"_sj, "強化ニードル"_sj}));
  // Taken before the press: an unchanged counter shows that the list did not run while the notice
  // was being closed.
  const int listFrames = screen->recipeWindow().openCounter();
  tapOn(*screen, keyDecide);
  EXPECT_TRUE(screen->messages().isEmpty());
  EXPECT_EQ(screen->recipeWindow().openCounter(), listFrames);
  EXPECT_EQ(campaign().bag().count(shell()), 1); // that press made nothing

  // A unique result owned is not made again.
  campaign().bag().add(2, shell());
  // With 3 shells and 1 fibre the materials suffice again, so the refusal below comes from the
  // owned result.
  campaign().bag().add(1, fibre());
  tapOn(*screen, keyDecide);
  EXPECT_EQ(played.back(), "alreadyMade");
  EXPECT_EQ(campaign().bag().count(shell()), 3);
  EXPECT_EQ(tapOn(*screen, keyCancel), 1);
}

// The guide's "success" line waits for decide; the press that ends it
// leaves the notice of the new weapon open, and the next press closes it.
TEST_F(DevelopScreenTest, ThePressThatEndsTheGuidesLineLeavesTheNoticeOpen) {
  campaign().bag().add(2, shell());
  campaign().bag().add(1, fibre());
  campaign().bag().add(1, tools());
  std::unique_ptr<DevelopScreen> screen = open();
  screen->fillRecipes(campaign());
  openWindow(*screen);
  tapOn(*screen, keyDecide);
  ASSERT_EQ(played.back(), "success");
  ASSERT_FALSE(screen->messages().isEmpty());

  guideIdle = false; // the line is shown
  idle(3, [&] { frame(*screen); });
  guideIdle = true; // and ended by this press
  // The flag has already flipped when this frame runs, so the screen meets an idle guide and a
  // fresh decide together; the notice must still not take that key.
  press({keyDecide});
  frame(*screen);
  EXPECT_FALSE(screen->messages().isEmpty());
  tapOn(*screen, keyDecide);
  EXPECT_TRUE(screen->messages().isEmpty());
  EXPECT_EQ(campaign().bag().count(strongNeedle()), 1);
}

TEST_F(DevelopScreenTest, TheDevelopedWeaponCanBeEquipped) {
  campaign().bag().add(2, shell());
  campaign().bag().add(1, fibre());
  campaign().bag().add(1, tools());
  {
    std::unique_ptr<DevelopScreen> screen = open();
    openWindow(*screen);
    tapOn(*screen, keyDecide);
  }
  ASSERT_EQ(campaign().bag().count(strongNeedle()), 1);
  // Kind 1 names the slot to equip, and -1 is the player value WeaponSelect gives its list with
  // one player. Decide takes the new weapon and sends the needle gun back to the bag.
  IntermissionStuff::ArticleListWindow list(1, -1, campaign());
  openWindow(list);
  tapOn(list, keyDecide);
  EXPECT_EQ(campaign().slots().findByKind(1)->weapon, &strongNeedle());
  EXPECT_EQ(campaign().bag().count(strongNeedle()), 0);
  EXPECT_EQ(campaign().bag().count(article("ニードルガン"_sj)), 1);
  EXPECT_EQ(campaign().getStatusSummary().weapon[1], &strongNeedle());
}

TEST_F(DevelopScreenTest, AnEquippedToolCountsButAnEquippedMaterialDoesNot) {
  campaign().bag().add(2, shell());
  campaign().bag().add(1, tools());
  // Adding one and taking it away leaves the tool obtained but at a count of 0, so its one copy is
  // the equipped one.
  campaign().bag().addCount(tools(), -1);
  campaign().slots().findByKind(1)->weapon = &tools(); // owned, not in the bag
  campaign().slots().findByKind(0)->weapon = &fibre();
  std::unique_ptr<DevelopScreen> screen = open();
  const MakeRecipe& recipe = screen->recipes().at(0);
  EXPECT_EQ(MakeRecipe::check(campaign(), recipe), MakeRecipe::Missing);
  campaign().bag().add(1, fibre());
  EXPECT_EQ(MakeRecipe::check(campaign(), recipe), MakeRecipe::Makeable);
  // With the tool out of the slot and at 0 in the bag, the same recipe turns Missing: check()
  // reads the campaign at the moment of the call.
  campaign().slots().findByKind(1)->weapon = nullptr;
  EXPECT_EQ(MakeRecipe::check(campaign(), recipe), MakeRecipe::Missing);
}

TEST_F(DevelopScreenTest, AMaterialListedTwiceNeedsBothCountsAndAPlainResultCanBeMadeAgain) {
  QmTest::writeText("arc/data/make.txt", std::string("member{name twice;article ") + "葦の繊維"_sj + ";materials " +
                                             "沼の甲羅"_sj + ",1;materials " + "沼の甲羅"_sj + ",1;}");
  // One shell would satisfy either materials entry alone; together they need 1 + 1 = 2, so the
  // recipe is short.
  campaign().bag().add(1, shell());
  std::unique_ptr<DevelopScreen> screen = open();
  const MakeRecipe& recipe = screen->recipes().at(0);
  EXPECT_EQ(MakeRecipe::check(campaign(), recipe), MakeRecipe::Missing);

  // Four shells now, enough for two rounds: 4, 2, 0. The recipe was short when the screen was
  // built, yet the decide below succeeds without a call to fillRecipes().
  campaign().bag().add(3, shell());
  openWindow(*screen);
  tapOn(*screen, keyDecide);
  EXPECT_EQ(campaign().bag().count(shell()), 2);
  EXPECT_EQ(campaign().bag().count(fibre()), 1);
  const auto dismiss = [&] {
    while (!screen->messages().isEmpty()) {
      tapOn(*screen, keyDecide);
    }
  };
  dismiss();
  // Known and not unique: the name and the owned count from column 26.
  std::string known = "葦の繊維"_sj;
  known.resize(26, ' ');
  EXPECT_EQ(itemTexts(screen->recipeWindow()), (std::vector<std::string>{known + "1"}));
  tapOn(*screen, keyDecide);
  dismiss();
  EXPECT_EQ(campaign().bag().count(shell()), 0);
  EXPECT_EQ(campaign().bag().count(fibre()), 2);
  tapOn(*screen, keyDecide);
  EXPECT_EQ(played.back(), "invalid");
}

TEST_F(DevelopScreenTest, TheListWaitsWhileTheGuideTalks) {
  guideIdle = false;
  std::unique_ptr<DevelopScreen> screen = open();
  forgetDrawn();
  // The counter rises by one with a frame, as the last check shows, so 0 after twenty frames means
  // the list was held back.
  idle(20, [&] { frame(*screen); });
  EXPECT_EQ(screen->recipeWindow().openCounter(), 0);
  EXPECT_TRUE(drawnPictures().empty());
  guideIdle = true;
  frame(*screen);
  EXPECT_EQ(screen->recipeWindow().openCounter(), 1);
}

// The sample game's own guide: マベ's lines stand until a press ends them,
// and the list waits for them.
TEST_F(DevelopScreenTest, TheGuidesLinesStandUntilAPressAndTheListWaitsForThem) {
  startTalk();
  DevelopScreen screen(campaign(), ScreenGuide::load(DevelopScreen::guidePath));
  const auto frame = [&] { return screen.update(campaign()); };
  const std::string ready = "材料があれば新しい武器を作れます。"_sj;
  const std::string invalid = "材料か道具が足りないみたいです。"_sj;

  // Operator [] gives 0 for a line that was not shown, so the check fails without throwing; 150 of
  // 200 leaves room for frames in which the whole line is not up.
  EXPECT_GE(balloonsDuring(200, frame)[ready], 150);
  EXPECT_EQ(screen.recipeWindow().openCounter(), 0);
  tap(keyDecide, frame);
  opening(frame);
  EXPECT_GT(screen.recipeWindow().openCounter(), 0);
  // The materials are short.
  tap(keyDecide, frame);
  const int opened = screen.recipeWindow().openCounter();
  const std::map<std::string, int> shown = balloonsDuring(200, frame);
  EXPECT_GE(shown.at(invalid), 150);
  // One leftover frame of the old line is allowed; count() keeps at() from throwing when there is
  // none.
  EXPECT_LE(shown.count(ready) ? shown.at(ready) : 0, 1);
  EXPECT_EQ(screen.recipeWindow().openCounter(), opened);
  // The press that ends the line gives the list back: cancel leaves at once.
  tap(keyDecide, frame);
  EXPECT_EQ(tap(keyCancel, frame), 1);
}

TEST_F(DevelopScreenTest, AnEmptyRecipeListShowsTheCaptionOnly) {
  QmTest::writeText("arc/data/make.txt", "");
  std::unique_ptr<DevelopScreen> screen = open();
  EXPECT_EQ(screen->recipeWindow().itemCount(), 0);
  openWindow(*screen);
  forgetDrawn();
  EXPECT_EQ(tapOn(*screen, keyDecide), 0);
  const std::vector<std::string> drawn = texts();
  EXPECT_EQ(std::count(drawn.begin(), drawn.end(), std::string("消費するもの"_sj)), 0);
  EXPECT_EQ(std::count(drawn.begin(), drawn.end(), std::string("開発"_sj)), 2);
  EXPECT_EQ(tapOn(*screen, keyCancel), 1);
}

TEST_F(DevelopScreenTest, UnknownArticlesAndCountsBelowOneHaltNamingTheRecipeLine) {
  struct Case {
    std::string recipe;
    std::string expected;
  };
  const std::string fibreName = "葦の繊維"_sj;
  const std::string at = "arc/data/make.txt, line 1, column ";
  const std::string member = " of member \"a\" (element \"root/member\"): ";
  // Columns count characters from 1, not bytes. In the first case 14 characters precede article,
  // so it starts at 15. In the second, "member{name a;article " is 22 characters, the name 4 and
  // the semicolon 1, so materials starts at 28.
  const Case cases[] = {
      {"member{name a;article nothing;}",
       at + "15: attribute \"article\"" + member + "the article \"nothing\" is not in arc/data/article.txt"},
      {"member{name a;article " + fibreName + ";materials stone,1;}",
       at + "28: attribute \"materials\"" + member + "the article \"stone\" is not in arc/data/article.txt"},
      {"member{name a;article " + fibreName + ";tool hammer;}",
       at + "28: attribute \"tool\"" + member + "the article \"hammer\" is not in arc/data/article.txt"},
      {"member{name a;article " + fibreName + ";materials " + fibreName + ",0;}",
       at + "28: attribute \"materials\"" + member + "the material \"" + fibreName + "\" needs a count of 1 or more"},
  };
  for (const Case& c : cases) {
    // Written before open(), as building the screen is what reads the recipes and halts.
    QmTest::writeText("arc/data/make.txt", c.recipe);
    const std::string message = QmTest::haltMessageOf([&] { open(); });
    EXPECT_EQ(message.substr(message.find(" : ") + 3), c.expected);
  }
}

} // namespace
