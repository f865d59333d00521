/*
 * Owns a battle's units, listed ones by pointer and the rest in three pools, and keeps the kind
 * and side counters in step. add and the alloc methods count a unit in; Iterator::erase counts it
 * out but leaves its place marked as erased. purge removes those places and must run between
 * passes, since a running Iterator remembers list indices and slots.
 */
#include "battle/UnitContainer.h"

#include "battle/unit/Chara.h"
#include "battle/unit/PassiveObject.h"
#include "battle/unit/Shot.h"
#include "battle/unit/Unit.h"

namespace {

// The list and three pools; must match the size of Iterator::mLast and the cases in next and
// erase.
constexpr int listCount = 4;

} // namespace

UnitContainer::UnitContainer()
  : mFinalShots(std::make_unique<UnitPool<UnitStuff::FinalShot>>()),
    mCharas(std::make_unique<UnitPool<UnitStuff::Chara>>()),
    mPassiveObjects(std::make_unique<UnitPool<UnitStuff::PassiveObject>>()) {}

UnitContainer::~UnitContainer() { clear(); }

// A unit is added with 1 and removed with -1, so its kind and side must not change in between or
// the counters drift.
void UnitContainer::count(const Unit& unit, int n) {
  const int side = unit.side();
  switch (unit.kind()) {
  case Unit::PlayerKind:
    if (side == 0) {
      mCounters[Players] += n;
    }
    break;
  case Unit::CharaKind:
    if (side == 0) {
      mCounters[PartyCharas] += n;
    } else if (side == 1) {
      mCounters[EnemyCharas] += n;
    }
    break;
  case Unit::GeneratorKind:
    if (side == 0) {
      mCounters[PartyGenerators] += n;
    } else if (side == 1) {
      mCounters[EnemyGenerators] += n;
    }
    break;
  default:
    break;
  }
}

int UnitContainer::charaCount(int side) const {
  if (side == 0) {
    return mCounters[PartyCharas];
  }
  if (side == 1) {
    return mCounters[EnemyCharas];
  }
  return 0;
}

void UnitContainer::add(Unit* unit) {
  if (!unit) {
    return;
  }
  mList.push_back(Entry{unit});
  count(*unit, 1);
}

UnitStuff::FinalShot* UnitContainer::allocFinalShot(Battle& battle, const Shell& shell, int side, int hpBonus,
                                                    int attackBonus) {
  UnitStuff::FinalShot* unit = mFinalShots->allocate();
  if (unit) {
    // init comes before count, which reads the side from the unit: a reused slot may still hold
    // its last user's values.
    unit->init(battle, hpBonus, shell, side, attackBonus);
    count(*unit, 1);
  }
  return unit;
}

UnitStuff::Chara* UnitContainer::allocChara(Battle& battle, const Shell& shell, int side, int hpBonus,
                                            int attackBonus) {
  UnitStuff::Chara* unit = mCharas->allocate();
  if (unit) {
    unit->init(battle, hpBonus, shell, side, attackBonus);
    count(*unit, 1);
  }
  return unit;
}

UnitStuff::PassiveObject* UnitContainer::allocPassiveObject(Battle& battle, const Shell& shell, int side, int hpBonus,
                                                            int attackBonus) {
  UnitStuff::PassiveObject* unit = mPassiveObjects->allocate();
  if (unit) {
    unit->init(battle, hpBonus, shell, side, attackBonus);
    count(*unit, 1);
  }
  return unit;
}

void UnitContainer::purge() {
  if (mListErased) {
    // mListErased spares the scan when no listed unit was erased.
    std::erase_if(mList, [](const Entry& entry) { return entry.unit == nullptr; });
    mListErased = false;
  }
  mFinalShots->purge();
  mCharas->purge();
  mPassiveObjects->purge();
}

void UnitContainer::clear() {
  for (Entry& entry : mList) {
    // Entries already erased hold null, and deleting null does nothing.
    delete entry.unit;
  }
  mList.clear();
  mListErased = false;
  mFinalShots->clear();
  mCharas->clear();
  mPassiveObjects->clear();
  for (int& counter : mCounters) {
    counter = 0;
  }
}

int UnitContainer::size() const {
  int n = 0;
  for (const Entry& entry : mList) {
    n += entry.unit ? 1 : 0;
  }
  return n + mFinalShots->inUseCount() + mCharas->inUseCount() + mPassiveObjects->inUseCount();
}

// --- Iterator ---

Unit* UnitContainer::Iterator::next() {
  UnitContainer& c = mContainer;
  // Each return to a grown list walks it on by one entry at least, so this
  // ends.
  for (;;) {
    // Example: a passive object fires a plain shot after the shots' walk stopped at slot 7. The
    // new slot is linked behind 7, so next(7) finds it and mList returns to 1.
    if (mList >= listCount) {
      // Every walk has ended: go back to a list that grew since.
      int grown = -1;
      for (int l = 0; l < listCount && grown < 0; ++l) {
        const int last = mLast[l];
        bool more = false;
        switch (l) {
        case 0:
          more = last + 1 < static_cast<int>(c.mList.size());
          break;
        case 1:
          // A last of -1 means the pool had no slot to visit when walked, so its head is the place
          // to go on from.
          more = (last < 0 ? c.mFinalShots->first() : c.mFinalShots->next(last)) >= 0;
          break;
        case 2:
          more = (last < 0 ? c.mCharas->first() : c.mCharas->next(last)) >= 0;
          break;
        default:
          more = (last < 0 ? c.mPassiveObjects->first() : c.mPassiveObjects->next(last)) >= 0;
          break;
        }
        if (more) {
          grown = l;
        }
      }
      if (grown < 0) {
        // After the end, erase matches no case and does nothing.
        mCurrentList = -1;
        return nullptr;
      }
      mList = grown;
    }
    // A reference, so each step below is kept in mLast for the next call.
    int& last = mLast[mList];
    Unit* found = nullptr;
    switch (mList) {
    case 0:
      while (!found && last + 1 < static_cast<int>(c.mList.size())) {
        ++last;
        found = c.mList[static_cast<std::size_t>(last)].unit;
      }
      break;
    case 1:
      for (int s = last < 0 ? c.mFinalShots->first() : c.mFinalShots->next(last); !found && s >= 0;
           s = c.mFinalShots->next(s)) {
        // Moves past erased slots too, so they are not tried again; once a unit is found the loop
        // ends with last still on it.
        last = s;
        if (!c.mFinalShots->isErased(s)) {
          found = &c.mFinalShots->unit(s);
        }
      }
      break;
    case 2:
      for (int s = last < 0 ? c.mCharas->first() : c.mCharas->next(last); !found && s >= 0; s = c.mCharas->next(s)) {
        last = s;
        if (!c.mCharas->isErased(s)) {
          found = &c.mCharas->unit(s);
        }
      }
      break;
    default:
      for (int s = last < 0 ? c.mPassiveObjects->first() : c.mPassiveObjects->next(last); !found && s >= 0;
           s = c.mPassiveObjects->next(s)) {
        last = s;
        if (!c.mPassiveObjects->isErased(s)) {
          found = &c.mPassiveObjects->unit(s);
        }
      }
      break;
    }
    if (found) {
      mCurrentList = mList;
      mCurrent = last;
      return found;
    }
    ++mList;
  }
}

void UnitContainer::Iterator::erase() {
  UnitContainer& c = mContainer;
  switch (mCurrentList) {
  case 0: {
    Entry& entry = c.mList[static_cast<std::size_t>(mCurrent)];
    if (entry.unit) {
      // Counted out before the delete, because count reads the unit's kind and side.
      c.count(*entry.unit, -1);
      delete entry.unit;
      // The entry stays as null, keeping the indices of a running walk valid until purge drops it.
      entry.unit = nullptr;
      c.mListErased = true;
    }
    break;
  }
  case 1:
    // A second erase of the same slot must not lower the counter again.
    if (!c.mFinalShots->isErased(mCurrent)) {
      c.count(c.mFinalShots->unit(mCurrent), -1);
      c.mFinalShots->erase(mCurrent);
    }
    break;
  case 2:
    if (!c.mCharas->isErased(mCurrent)) {
      c.count(c.mCharas->unit(mCurrent), -1);
      c.mCharas->erase(mCurrent);
    }
    break;
  case 3:
    if (!c.mPassiveObjects->isErased(mCurrent)) {
      c.count(c.mPassiveObjects->unit(mCurrent), -1);
      c.mPassiveObjects->erase(mCurrent);
    }
    break;
  default:
    break;
  }
}
