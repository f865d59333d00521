/*
 * Turns conditions that hold into reached achievements, kept as list positions, and into queued
 * notices. Both checks scan the whole list and pass each match to record, which acts only on the
 * first; updateNotice then works through the queue from the front. Saves hold names instead of
 * positions, so write and read translate through the SystemData list.
 */
#include "data/record/Achievements.h"
#include "util/text/Cp932.h"

#include "data/SystemData.h"
#include "data/campaign/Campaign.h"
#include "data/variable/FlagTable.h"
#include "file/nml/NmlElement.h"
#include "file/nml/RecordReading.h"
#include "util/service/Services.h"
#include "util/text/StringUtil.h"

#include "GameLib/GameLib.h"

namespace {

// Matches by name, not by address, and halts on an unknown name so that -1 never enters the set.
int listPosition(const Achievement& achievement) {
  Database<Achievement>& list = Services::require<SystemData>().achievement;
  const int index = list.indexOf(achievement.name.c_str());
  if (index < 0) {
    const MyString message = list.path() + ": the achievement \"" + achievement.name + "\" is not in the list";
    HALT(message.c_str());
  }
  return index;
}

} // namespace

void Achievement::read(const NmlElement& member) {
  name = RecordReading::requiredText(member, "name");
  help = StringUtil::wordWrap(RecordReading::requiredText(member, "help"), 0);
  expression.setOrigin(member.attribute("expression")->location());
  expression.parse(RecordReading::requiredText(member, "expression"));
  battle = RecordReading::optionalBool(member, "battle", false);
}

bool Achievements::isAchieved(const Achievement& achievement) const {
  return mAchieved.count(listPosition(achievement)) != 0;
}

void Achievements::record(const Achievement& achievement) {
  // insert yields false for a position already held, so a condition that stays true gives no
  // second notice.
  if (!mAchieved.insert(listPosition(achievement)).second) {
    return;
  }
  AchievementNotice notice;
  notice.lines[0] = "実績解除！"_sj;
  notice.lines[1] = achievement.name;
  notice.lines[2] = achievement.help;
  mNotices.push_back(notice);
  // A flag, not a count: three achievements recorded before the next update queue three notices
  // but play one sound.
  mSoundPending = true;
}

void Achievements::check(Campaign& campaign) {
  Database<Achievement>& list = Services::require<SystemData>().achievement;
  for (int i = 0; i < list.count(); ++i) {
    const Achievement& achievement = list.at(i);
    if (!achievement.battle && !achievement.expression.isEmpty() &&
        achievement.expression.evaluate(&campaign, &campaign.flags()) != 0) {
      record(achievement);
    }
  }
}

void Achievements::checkAfterBattle(Campaign& campaign, FlagTable& battleFlags) {
  Database<Achievement>& list = Services::require<SystemData>().achievement;
  for (int i = 0; i < list.count(); ++i) {
    const Achievement& achievement = list.at(i);
    // The mirror of check: only battle achievements, with the battle's variables in place of the
    // campaign's.
    if (achievement.battle && !achievement.expression.isEmpty() &&
        achievement.expression.evaluate(&campaign, &battleFlags) != 0) {
      record(achievement);
    }
  }
}

int Achievements::updateNotice(bool decide) {
  if (mSoundPending) {
    mSoundPending = false;
    SystemData::playSound("実績解除"_sj);
  }
  if (mNotices.empty()) {
    return 1;
  }
  AchievementNotice& notice = mNotices.front();
  // Open for more than 7 frames before this update: a press that was meant
  // for the screen beneath does not close a notice that has just appeared.
  if (notice.openFrames > 7 && decide) {
    mNotices.pop_front();
    return 0;
  }
  // Only the front notice ages. Its first eight updates test 0 to 7, so the ninth is the earliest
  // that can close it, and the next notice then starts from 0.
  ++notice.openFrames;
  return 0;
}

void Achievements::clear() {
  mAchieved.clear();
  mNotices.clear();
  mSoundPending = false;
}

void Achievements::write(NmlElement& element) const {
  Database<Achievement>& list = Services::require<SystemData>().achievement;
  for (int index : mAchieved) {
    element.addAttribute(list.at(index).name);
  }
}

void Achievements::read(const NmlElement& element) {
  clear();
  Database<Achievement>& list = Services::require<SystemData>().achievement;
  for (const NmlAttribute* a = element.firstAttribute(); a; a = a->nextInDocument()) {
    const int index = list.indexOf(a->name().c_str());
    if (index < 0) {
      GameLib::cout << "save file: achievement \"" << a->name() << "\" is not in " << list.path() << "; it is dropped"
                    << GameLib::endl;
      continue;
    }
    // Inserted directly, not through record, so loading a save raises no notices or sound.
    mAchieved.insert(index);
  }
}
