#ifndef QM_BATTLE_UNITCONTAINER_H
#define QM_BATTLE_UNITCONTAINER_H

// Every unit of a battle: a list of units allocated one by one (players,
// generators, treasures and the special shot kinds; the list owns them) and
// three fixed pools of 256 slots for the kinds that come in large numbers
// (plain shots, characters, passive objects), allocated once with the
// battle and reused without heap traffic. Live counters by kind and side are
// kept as units come and go.
//
// Every per-unit pass of the battle walks the units in one order: the list,
// then the plain-shot pool's slots in use, the characters', the passive
// objects', each in allocation order (UnitContainer::Iterator). A pass may
// erase the unit it is on; erased pool slots are handed out again only after
// the pass's purge. Units created during a pass are visited by it: every
// list is walked to its live end, and a list that grew after its walk ended
// is walked on from where it stopped.

#include <memory>
#include <vector>

class Battle;
class Shell;
class Unit;

namespace UnitStuff {
class Chara;
class FinalShot;
class PassiveObject;
} // namespace UnitStuff

// A fixed pool of units of one class: slots free, in use (in allocation
// order) or erased (until the purge returns them).
template <class T>
class UnitPool {
public:
  static constexpr int capacity = 256;

  UnitPool();

  // A free slot at the end of the in-use list, or null when all are taken.
  T* allocate();
  // The slot stays linked until the purge.
  void erase(int slot);
  // Erased slots go back on the free stack.
  void purge();
  // Every slot free.
  void clear();

  int first() const { return mHead; }
  int next(int slot) const { return mSlots[slot].next; }
  bool isErased(int slot) const { return mSlots[slot].state == Erased; }
  T& unit(int slot) { return mUnits[slot]; }
  int slotOf(const T* unit) const { return static_cast<int>(unit - mUnits.get()); }
  bool owns(const Unit* unit) const;
  int inUseCount() const;

private:
  enum State : int { Free = 0, InUse = 1, Erased = 2 };
  struct Slot {
    int state = Free;
    int next = -1;
    int previous = -1;
  };

  std::unique_ptr<T[]> mUnits;
  Slot mSlots[capacity];
  int mFree[capacity];
  int mFreeCount = 0;
  int mHead = -1;
  int mTail = -1;
};

class UnitContainer {
public:
  // The live counters.
  enum Counter : int {
    Players = 0,         // kind Player, side 0
    PartyCharas = 1,     // kind Chara, side 0
    EnemyCharas = 2,     // kind Chara, side 1
    PartyGenerators = 3, // kind Generator, side 0
    EnemyGenerators = 4, // kind Generator, side 1
    counterCount = 5,
  };

  class Iterator {
  public:
    explicit Iterator(UnitContainer& container) : mContainer(container) {}
    Iterator(const Iterator&) = delete;
    Iterator& operator=(const Iterator&) = delete;

    // The next unit not erased, or null at the end.
    Unit* next();
    // Erases the unit next returned last.
    void erase();

  private:
    // Where a walk stands: -1 before the first entry, else the entry or
    // slot visited last.
    int mLast[4] = {-1, -1, -1, -1};
    int mList = 0;
    // 0 list, 1-3 pools; -1 none.
    int mCurrentList = -1;
    int mCurrent = -1;
    UnitContainer& mContainer;
  };

  UnitContainer();
  ~UnitContainer();
  UnitContainer(const UnitContainer&) = delete;
  UnitContainer& operator=(const UnitContainer&) = delete;

  // Adds n to the counter of the unit's kind and side; other kinds and
  // sides are not counted.
  void count(const Unit& unit, int n);
  // Appends a unit allocated by the caller (now owned) and counts it.
  void add(Unit* unit);
  // A pool slot initialised from the Shell (Unit::init) and counted; null
  // when the pool is full.
  UnitStuff::FinalShot* allocFinalShot(Battle& battle, const Shell& shell, int side, int hpBonus, int attackBonus);
  UnitStuff::Chara* allocChara(Battle& battle, const Shell& shell, int side, int hpBonus, int attackBonus);
  UnitStuff::PassiveObject* allocPassiveObject(Battle& battle, const Shell& shell, int side, int hpBonus,
                                               int attackBonus);
  // Drops the erased entries (after a pass).
  void purge();
  // Deletes every listed unit, frees every slot, zeroes the counters.
  void clear();

  int counter(Counter which) const { return mCounters[which]; }
  // Live charas of a side (0 for other sides).
  int charaCount(int side) const;
  // Units in the container, erased ones excluded.
  int size() const;

  // The characters' pool, for the passes that only look at characters.
  UnitPool<UnitStuff::Chara>& charas() { return *mCharas; }

private:
  friend class Iterator;
  struct Entry {
    Unit* unit = nullptr; // null once erased
  };

  std::vector<Entry> mList;
  bool mListErased = false;
  std::unique_ptr<UnitPool<UnitStuff::FinalShot>> mFinalShots;
  std::unique_ptr<UnitPool<UnitStuff::Chara>> mCharas;
  std::unique_ptr<UnitPool<UnitStuff::PassiveObject>> mPassiveObjects;
  int mCounters[counterCount] = {};
};

template <class T>
UnitPool<T>::UnitPool() : mUnits(new T[capacity]) {
  clear();
}

template <class T>
void UnitPool<T>::clear() {
  mHead = mTail = -1;
  mFreeCount = 0;
  // Popped from the top: slot 0 is handed out first.
  for (int i = capacity - 1; i >= 0; --i) {
    mSlots[i] = Slot();
    mFree[mFreeCount++] = i;
  }
}

template <class T>
T* UnitPool<T>::allocate() {
  if (mFreeCount == 0) {
    return nullptr;
  }
  const int slot = mFree[--mFreeCount];
  Slot& s = mSlots[slot];
  s.state = InUse;
  s.next = -1;
  s.previous = mTail;
  (mTail >= 0 ? mSlots[mTail].next : mHead) = slot;
  mTail = slot;
  return &mUnits[slot];
}

template <class T>
void UnitPool<T>::erase(int slot) {
  if (slot >= 0 && slot < capacity && mSlots[slot].state == InUse) {
    mSlots[slot].state = Erased;
  }
}

template <class T>
void UnitPool<T>::purge() {
  for (int slot = mHead; slot >= 0;) {
    Slot& s = mSlots[slot];
    const int following = s.next;
    if (s.state == Erased) {
      (s.previous >= 0 ? mSlots[s.previous].next : mHead) = s.next;
      (s.next >= 0 ? mSlots[s.next].previous : mTail) = s.previous;
      s = Slot();
      mFree[mFreeCount++] = slot;
    }
    slot = following;
  }
}

template <class T>
bool UnitPool<T>::owns(const Unit* unit) const {
  const T* typed = dynamic_cast<const T*>(unit);
  return typed && typed >= mUnits.get() && typed < mUnits.get() + capacity;
}

template <class T>
int UnitPool<T>::inUseCount() const {
  int n = 0;
  for (int slot = mHead; slot >= 0; slot = mSlots[slot].next) {
    n += mSlots[slot].state == InUse ? 1 : 0;
  }
  return n;
}

#endif
