/*
 * Builds the list once from the achievement database and the campaign's record, then runs it each
 * frame until it is cancelled.
 */
#include "frontend/intermission/AchievementList.h"
#include "util/text/Cp932.h"

#include "data/SystemData.h"
#include "data/campaign/Campaign.h"
#include "data/record/Achievements.h"
#include "frontend/intermission/SubScreenLayout.h"
#include "util/service/Services.h"
#include "widget/InfoPanel.h"
#include "widget/SystemPictures.h"

namespace IntermissionStuff {

AchievementList::AchievementList(Campaign& campaign) {
  mList.setTopLeft(-320.f, 240.f);
  mList.setTitle("実績"_sj, fontIndex);
  const Database<Achievement>& achievements = Services::require<SystemData>().achievement;
  for (int i = 0; i < achievements.count(); ++i) {
    const Achievement& achievement = achievements.at(i);
    if (campaign.achievements().isAchieved(achievement)) {
      // The id is the index in the database, which update passes back to at().
      mList.addItem(achievement.name.c_str(), fontIndex, Window::itemColor, i);
    } else {
      // The id -1 belongs to no achievement; update draws no panel for it, so the entry gives
      // nothing away.
      mList.addText(true, "？？？？"_sj, fontIndex, Window::disabledColor, -1);
    }
  }
}

int AchievementList::update(Campaign&) {
  const int result = mList.update(true, true);
  mList.draw();
  const int id = mList.selectedId();
  if (mList.hasCursor() && id >= 0) {
    InfoPanel::drawAchievement(Services::require<SystemData>().achievement.at(id), mList.left(1.f) + framePadding().x,
                               mList.top(0.f));
  }
  // Only cancel ends the screen; deciding an entry has no effect.
  return result == 2 ? 1 : 0;
}

} // namespace IntermissionStuff
