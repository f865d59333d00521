/*
 * Keeps one record of clear states and best times per stage name, answers questions about it for
 * the menus, and converts it to and from the save form. Everything that touches a time goes
 * through timeField, so the field layout is decided in one place. A record's mere presence counts
 * as a clear for contains and clearRate, which is why the queries look records up without creating
 * them.
 */
#include "data/record/StageRecords.h"

#include "data/SystemData.h"
#include "data/definition/Stage.h"
#include "file/nml/NmlElement.h"
#include "util/service/Services.h"
#include "util/text/StringUtil.h"
#include "util/time/TimeText.h"

#include "GameLib/GameLib.h"

int StageRecord::timeField(bool noBomb, int playerCount, int difficulty) {
  if ((playerCount != 1 && playerCount != 2) || difficulty < 0 || difficulty >= 5) {
    return -1;
  }
  // Two players without bombs at difficulty 3: 5 + 10 + 5 + 3 = 23.
  return 5 + (playerCount - 1) * 10 + (noBomb ? 5 : 0) + difficulty;
}

void StageRecord::update(int playerCount, int difficulty, unsigned time, bool noBomb) {
  if (difficulty >= 0 && difficulty < 5) {
    // A state of 2 is never lowered: a later clear with bombs leaves it alone, and only a state of
    // 0 or less becomes 1.
    if (noBomb) {
      fields[difficulty] = 2;
    } else if (fields[difficulty] <= 0) {
      fields[difficulty] = 1;
    }
  }
  const int field = timeField(noBomb, playerCount, difficulty);
  if (field < 0) {
    return;
  }
  const unsigned best = static_cast<unsigned>(fields[field]);
  // 0 stands for no time yet, so it must be tested apart; as a plain number it would beat any real
  // time.
  if (best == 0 || time < best) {
    fields[field] = static_cast<int>(time);
  }
}

void StageRecords::update(const Stage& stage, int playerCount, int difficulty, unsigned time, bool noBomb) {
  // The index operator creates a zeroed record on the first clear of a stage.
  mRecords[stage.name()].update(playerCount, difficulty, time, noBomb);
}

int StageRecords::get(const Stage& stage, int field) const {
  // Uses find, since the index operator would add a record and make the stage look cleared.
  auto found = mRecords.find(stage.name());
  if (found == mRecords.end() || field < 0 || field >= StageRecord::fieldCount) {
    return 0;
  }
  return found->second.fields[field];
}

bool StageRecords::contains(const Stage& stage) const { return mRecords.count(stage.name()) != 0; }

unsigned StageRecords::bestTimeText(MyString* text, const Stage& stage, bool noBomb, int playerCount,
                                    int difficulty) const {
  const int field = StageRecord::timeField(noBomb, playerCount, difficulty);
  const unsigned best = field < 0 ? 0u : static_cast<unsigned>(get(stage, field));
  if (text) {
    *text = best == 0 ? MyString("--:--.--") : StringUtil::formatBattleTime(best);
  }
  return best;
}

bool StageRecords::isNewBest(const Stage& stage, bool noBomb, int playerCount, int difficulty, unsigned time) const {
  const unsigned best = bestTime(stage, noBomb, playerCount, difficulty);
  // A tie is not a new best. Ask before calling update, which stores the time and so turns the
  // answer to false.
  return best == 0 || time < best;
}

namespace {

template <class Counts>
float shareOfStages(Counts counts) {
  Database<Stage>& stages = Services::require<SystemData>().stage;
  int total = 0;
  int counted = 0;
  for (int i = 0; i < stages.count(); ++i) {
    const Stage& stage = stages.at(i);
    // Extra stages leave both numbers alone: with 4 other stages, 3 of them counted, the share is
    // 0.75.
    if (stage.isExtraMode()) {
      continue;
    }
    ++total;
    if (counts(stage)) {
      ++counted;
    }
  }
  return total == 0 ? 0.f : static_cast<float>(counted) / static_cast<float>(total);
}

} // namespace

float StageRecords::clearRate() const {
  return shareOfStages([this](const Stage& stage) { return contains(stage); });
}

float StageRecords::clearRateAt(int field) const {
  return shareOfStages([this, field](const Stage& stage) { return get(stage, field) != 0; });
}

void StageRecords::write(NmlElement& element) const {
  Database<Stage>& stages = Services::require<SystemData>().stage;
  // Walks the stage list rather than the map, so the output follows list order and records of
  // unlisted stages are not written.
  for (int i = 0; i < stages.count(); ++i) {
    const Stage& stage = stages.at(i);
    auto found = mRecords.find(stage.name());
    // A later member of the same name owns the record.
    if (found == mRecords.end() || stages.get(stage.name().c_str()) != &stage) {
      continue;
    }
    const StageRecord& record = found->second;
    NmlAttribute* attribute = element.addAttribute(stage.name());
    MyString states;
    for (int d = 0; d < 5; ++d) {
      // Any other state is written as '0', so each difficulty keeps its one character and its
      // position.
      states += static_cast<char>('0' + (record.fields[d] >= 0 && record.fields[d] <= 2 ? record.fields[d] : 0));
    }
    attribute->addValue(states);
    for (int f = 5; f < StageRecord::fieldCount; ++f) {
      attribute->addIntValue(record.fields[f]);
    }
  }
}

void StageRecords::read(const NmlElement& element) {
  mRecords.clear();
  Database<Stage>& stages = Services::require<SystemData>().stage;
  for (const NmlAttribute* a = element.firstAttribute(); a; a = a->nextInDocument()) {
    const Stage* stage = stages.get(a->name().c_str());
    if (!stage) {
      GameLib::cout << "save file: stage \"" << a->name() << "\" is not in " << stages.path()
                    << "; its record is dropped" << GameLib::endl;
      continue;
    }
    StageRecord record;
    if (const NmlValue* states = a->value(0)) {
      // A shorter text leaves the remaining states at 0.
      for (int d = 0; d < 5 && d < static_cast<int>(states->text.size()); ++d) {
        const char c = states->text[d];
        record.fields[d] = c == '2' ? 2 : c == '1' ? 1 : 0;
      }
    }
    // Value 0 was the state text, so value 1 goes to field 5 and value 20 to field 24, the last
    // one. The limit keeps extra values from running past the array.
    for (int i = 1; i < a->valueCount() && i <= 20; ++i) {
      record.fields[4 + i] = a->getInt(i);
    }
    mRecords[stage->name()] = record;
  }
}
