#ifndef QM_DATA_RECORD_ACHIEVEMENTS_H
#define QM_DATA_RECORD_ACHIEVEMENTS_H

// The achievements of "arc/data/achievement.txt" and those a campaign has
// reached.
//
//   member{ name; help; expression; battle; }
// help turns each "\n" into a line break; expression is the condition;
// battle true: tested after a won battle with the battle's variables
// (checkAfterBattle), else between battles with the campaign's (check).
//
// Reaching one queues a notice of three lines ("実績解除！", the name, the
// help) and asks for the sound "実績解除" on the next updateNotice. The
// notice is a record here; AchievementNoticeWindow (widget) shows
// it in a window.
//
// Save form (element "achievement"): one attribute per reached achievement,
// in list order, named by it. Names the list lacks are skipped on reading.

#include "data/variable/Expression.h"
#include "util/container/MyString.h"

#include <deque>
#include <set>

class FlagTable;
class Campaign;
class NmlElement;

struct Achievement {
  MyString name;
  MyString help;
  bool battle = false;
  Expression expression;

  void read(const NmlElement& member);
};

struct AchievementNotice {
  static constexpr int lineCount = 3;
  MyString lines[lineCount];
  // Updates the notice has been open for.
  int openFrames = 0;
};

class Achievements {
public:
  bool isAchieved(const Achievement& achievement) const;
  // Nothing when already reached; else reached, with a notice and the sound.
  void record(const Achievement& achievement);
  void check(Campaign& campaign);
  void checkAfterBattle(Campaign& campaign, FlagTable& battleFlags);
  // Once per frame from the intermission; decide is whether the decide
  // button was triggered. Plays a pending sound; 1 when no notice is open,
  // else 0; the first notice closes on decide once open more than 7 frames.
  int updateNotice(bool decide);

  int achievedCount() const { return static_cast<int>(mAchieved.size()); }
  const std::deque<AchievementNotice>& notices() const { return mNotices; }
  bool isSoundPending() const { return mSoundPending; }

  void clear();
  void write(NmlElement& element) const;
  void read(const NmlElement& element);

private:
  std::set<int> mAchieved; // positions in the achievement list
  std::deque<AchievementNotice> mNotices;
  bool mSoundPending = false;
};

#endif
