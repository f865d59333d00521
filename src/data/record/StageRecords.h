#ifndef QM_DATA_RECORD_STAGERECORDS_H
#define QM_DATA_RECORD_STAGERECORDS_H

// Clear states and best clear times per stage, matched by the stage's name.
//
// A record is 25 ints: fields 0-4 the clear state per difficulty (0 not
// cleared, 1 cleared, 2 cleared without bombs); then best times in battle
// frames (0 = none, smaller is better) per difficulty: 5-9 one player with
// bombs, 10-14 one player without, 15-19 two players with, 20-24 two players
// without.
//
// Save form (element "stageClear"), one attribute per record in stage-list
// order, named by the stage: the five clear-state characters ("00100"),
// then the 20 times. Names the stage list lacks are skipped on reading.

#include "util/container/MyString.h"

#include <map>
#include <string_view>

class NmlElement;
class Stage;

struct StageRecord {
  static constexpr int fieldCount = 25;
  int fields[fieldCount] = {};

  // The time field of a category, or -1 outside players 1..2, difficulty 0..4.
  static int timeField(bool noBomb, int playerCount, int difficulty);
  void update(int playerCount, int difficulty, unsigned time, bool noBomb);
};

class StageRecords {
public:
  void update(const Stage& stage, int playerCount, int difficulty, unsigned time, bool noBomb);
  // A field of the stage's record; 0 when there is no record (or no field).
  int get(const Stage& stage, int field) const;
  bool contains(const Stage& stage) const;
  int size() const { return static_cast<int>(mRecords.size()); }

  // The best time of a category (0 when none); text gets "MM:SS.hh" or
  // "--:--.--" when not null.
  unsigned bestTimeText(MyString* text, const Stage& stage, bool noBomb, int playerCount, int difficulty) const;
  unsigned bestTime(const Stage& stage, bool noBomb, int playerCount, int difficulty) const {
    return bestTimeText(nullptr, stage, noBomb, playerCount, difficulty);
  }
  bool isNewBest(const Stage& stage, bool noBomb, int playerCount, int difficulty, unsigned time) const;

  // Over the stages of the list that are not extra: the share with a record
  // (clearRate) or whose field is not 0 (clearRateAt); 0 when there is none.
  float clearRate() const;
  float clearRateAt(int field) const;

  void clear() { mRecords.clear(); }
  void write(NmlElement& element) const;
  void read(const NmlElement& element);

private:
  std::map<MyString, StageRecord, std::less<>> mRecords;
};

#endif
