/*
 * Builds the achievement list over a campaign with just the first achievement recorded, then moves
 * the cursor from that entry to an unreached one. The texts drawn at each position show whether
 * the first achievement's help appears.
 */
#include "frontend/intermission/SubScreenTestSupport.h"
#include "util/text/Cp932.h"

#include "data/record/Achievements.h"
#include "frontend/intermission/AchievementList.h"

#include <algorithm>

namespace {

using namespace ScreenTest;

TEST_F(SubScreenTest, TheAchievementListNamesOnlyReachedAchievements) {
  campaign().achievements().record(data().achievement.at(0));
  IntermissionStuff::AchievementList list(campaign());
  EXPECT_EQ(list.list().caption(), "実績"_sj);
  EXPECT_EQ(itemTexts(list.list()), (std::vector<std::string>{"初勝利"_sj, "？？？？"_sj, "？？？？"_sj}));
  // The reached entry has id 0; the two hidden ones come back as -1.
  EXPECT_EQ(enabledIds(list.list()), (std::vector<int>{0, -1, -1}));
  EXPECT_EQ(textItem(list.list(), 1).color(), Window::disabledColor);

  forgetDrawn();
  openWindow(list);
  frame(list);
  const std::vector<std::string> drawn = texts();
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), data().achievement.at(0).help), drawn.end());
  tapOn(list, keyDown);
  // The help found above would still be among the recorded texts without this.
  forgetDrawn();
  frame(list);
  const std::vector<std::string> hidden = texts();
  EXPECT_EQ(std::find(hidden.begin(), hidden.end(), data().achievement.at(0).help), hidden.end());
  EXPECT_EQ(tapOn(list, keyCancel), 1);
}

} // namespace
