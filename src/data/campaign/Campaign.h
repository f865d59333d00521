#ifndef QM_DATA_CAMPAIGN_CAMPAIGN_H
#define QM_DATA_CAMPAIGN_CAMPAIGN_H

// The game in progress: play time, variables, story log, achievements,
// stage records, party, character slots, bag, player number, difficulty,
// and the one sub-screen that runs at a time (story script, battle, result
// window, intermission), which its flow holds.
//
// Save form (the body of a save document; the head element is the save
// slot's): root attributes "difficulty" and "lastStage", then the elements
//   system{count low,high; headline text;}
//   flag{integer{name value;...} string{name text;...}}
//   log{line;...}                 each line is an attribute name: it reads
//                                 back up to its first blank
//   achievement{name;...}  stageClear{name 00100,t1,...,t20;...}
//   party{name;...}  player{chara{weapon name; level n;} x2}
//   bag{item{name count;...} library{name;...}}
// Records are matched by name when read back. read checks the whole
// document first and changes nothing when any part is missing or out of
// range.

#include "data/campaign/CampaignFlow.h"
#include "data/record/Achievements.h"
#include "data/record/Bag.h"
#include "data/record/BattleSpoils.h"
#include "data/record/PartyList.h"
#include "data/record/PlayerSlots.h"
#include "data/record/StageRecords.h"
#include "data/variable/FlagTable.h"
#include "util/container/List.h"
#include "util/container/MyString.h"
#include "util/time/PlayTime.h"

#include <memory>

class Article;
class NmlElement;

class Campaign {
public:
  static constexpr const char* prologuePath = "arc/data/script/prologue.txt";

  // Everything empty, then reset. The variables hold no declarations until
  // setNewGameDefaults or a load.
  Campaign();
  ~Campaign();
  Campaign(const Campaign&) = delete;
  Campaign& operator=(const Campaign&) = delete;

  // One logic pass: the flow's (the first of script runner, battle, result
  // window, intermission that exists, or the next one started), then play
  // time. Always 0.
  int update();
  // The screens' flow; the campaign owns it (null: none).
  void setFlow(std::unique_ptr<CampaignFlow> flow);
  CampaignFlow* flow() const { return mFlow.get(); }

  // Play time 0, variables, log, party, bag and stage records emptied, the
  // character slots' defaults, battle and intermission deleted, player
  // number, difficulty and lastStage 0. Achievements, result window and
  // script runner stay.
  void reset();
  // reset, the declarations of "arc/data/flag.txt", レーザー and
  // ニードルガン for kinds 0 and 1 (in the library, not in the bag), and the
  // party and bag of モルタリーL1, 高速モルタL1, 鉄壁モルタL1.
  void setNewGameDefaults();
  // Adds a won battle's spoils: articles to the bag and library, money, and
  // level points to the characters of kinds 0 and 1.
  void applyBattleResult(const BattleSpoils& spoils);

  int money();
  int& moneyRef();
  int clearCount();
  void incrementClearCount();
  int& answerRef();
  // lowest 1 (NORMAL) while "loseCount" <= 0, else 0; highest 2 (HARD).
  void difficultyRange(int* lowest, int* highest);
  // Plays the music track of that name (a name the track table lacks plays
  // none: the music fades out), then remembers the name in the string
  // variable "BGM".
  void changeBGM(const MyString& name);
  // The log emptied, the variables' new round, "clearCount" + 1.
  void startNewRound();
  void appendLog(const MyString& line);
  void clearLog();
  const List<MyString>& log() const { return mLog; }
  // The bag count plus 1 for each of slots 0 and 1 holding it.
  int ownedCount(const Article& article) const;

  struct StatusSummary {
    int money = 0;
    int maxHP[2] = {0, 0}; // kinds 0 and 1
    const Article* weapon[2] = {nullptr, nullptr};
    int padIndex[2] = {-1, -1}; // -1 = no joystick
  };
  StatusSummary getStatusSummary();
  // The save-slot headline: clear count, then both characters' maximum HP.
  MyString makeHeadline() const;

  void write(NmlElement& root) const;
  // false (and the campaign unchanged) when the document is not a readable
  // save body; else the campaign replaced by it.
  bool read(const NmlElement& root);
  static bool isReadable(const NmlElement& root);

  PlayTime& playTime() { return mPlayTime; }
  const PlayTime& playTime() const { return mPlayTime; }
  FlagTable& flags() { return mFlags; }
  const FlagTable& flags() const { return mFlags; }
  Achievements& achievements() { return mAchievements; }
  StageRecords& stageRecords() { return mStageRecords; }
  const StageRecords& stageRecords() const { return mStageRecords; }
  PartyList& party() { return mParty; }
  const PartyList& party() const { return mParty; }
  PlayerSlots& slots() { return mSlots; }
  const PlayerSlots& slots() const { return mSlots; }
  Bag& bag() { return mBag; }
  const Bag& bag() const { return mBag; }
  int lastStage() const { return mLastStage; }
  void setLastStage(int stage) { mLastStage = stage; }

  int playerNumber() const { return mPlayerNumber; }
  void setPlayerNumber(int players) { mPlayerNumber = players; }
  int difficulty() const { return mDifficulty; }
  int* difficultyRef() { return &mDifficulty; }
  void setDifficulty(int difficulty) { mDifficulty = difficulty; }

  // The current sub-screens (null when not running).
  ScriptRunner* scriptRunner() const { return mFlow ? mFlow->scriptRunner() : nullptr; }
  Battle* battle() const { return mFlow ? mFlow->battle() : nullptr; }
  BattleResult* result() const { return mFlow ? mFlow->result() : nullptr; }
  Intermission* intermission() const { return mFlow ? mFlow->intermission() : nullptr; }

private:
  PlayTime mPlayTime;
  FlagTable mFlags;
  List<MyString> mLog;
  Achievements mAchievements;
  StageRecords mStageRecords;
  PartyList mParty;
  PlayerSlots mSlots;
  Bag mBag;
  int mPlayerNumber = 0;
  int mDifficulty = 0;
  int mLastStage = 0;
  std::unique_ptr<CampaignFlow> mFlow;
};

#endif
