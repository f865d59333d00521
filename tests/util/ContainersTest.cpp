/*
 * Checks the project's own containers and smart pointers for what callers build on: sizes after
 * odd requests, element order, lookup after duplicates, and who deletes an object. Ownership is
 * observed through Tracked, whose constructors and destructor keep a count of living instances,
 * and through Derived, which shows whether deletion through a base pointer reaches the real type.
 * Tests using these counters set them to zero first, since they are shared by the whole program.
 * Misuse is tested with haltMessageOf, which returns the halt message, or an empty string if the
 * action ran through.
 */
#include "util/container/Array2D.h"
#include "util/container/Bimap.h"
#include "util/container/List.h"
#include "util/container/NamedList.h"
#include "util/container/OwnerPtr.h"
#include "util/container/PtrList.h"
#include "util/container/SharedPtr.h"
#include "util/text/Cp932.h"

#include "support/HaltCatcher.h"

#include <gtest/gtest.h>

namespace {

// Counts live instances, so that tests see what a container deleted.
struct Tracked {
  static int alive;
  int id = 0;
  Tracked() { ++alive; }
  explicit Tracked(int i) : id(i) { ++alive; }
  // Copies count as well, so a container that stores a copy is seen to own one more object.
  Tracked(const Tracked& other) : id(other.id) { ++alive; }
  // Assignment creates nothing and destroys nothing, so the count rightly stays the same.
  Tracked& operator=(const Tracked&) = default;
  // Virtual, because the containers hold Tracked pointers that may point to a Derived.
  virtual ~Tracked() { --alive; }
};
int Tracked::alive = 0;

// Counts its own destructions, which the total in the base class could not tell apart from those
// of plain Tracked objects.
struct Derived : Tracked {
  static int destroyed;
  ~Derived() override { ++destroyed; }
};
int Derived::destroyed = 0;

TEST(Array2DTest, ResizeGivesExactlyTheCountOrNothing) {
  struct Case {
    int width, height, expectedWidth, expectedHeight;
  };
  // One bad dimension empties both: 4 by 0 gives width 0, not 4. The array holds seven elements
  // beforehand, so leaving it unchanged fails too.
  const Case cases[] = {{0, 1, 0, 0}, {-3, 1, 0, 0}, {4, 0, 0, 0}, {0, 5, 0, 0}, {4, -1, 0, 0}, {3, 2, 3, 2}};
  for (const Case& c : cases) {
    Array2D<int> a(7);
    a.resize(c.width, c.height);
    EXPECT_EQ(a.width(), c.expectedWidth) << c.width << "x" << c.height;
    EXPECT_EQ(a.height(), c.expectedHeight) << c.width << "x" << c.height;
    EXPECT_EQ(a.count(), c.expectedWidth * c.expectedHeight);
  }
  Array2D<int> one;
  one.resize(-3);
  EXPECT_TRUE(one.isEmpty());
  one.resize(5);
  EXPECT_EQ(one.width(), 5);
  // With the second argument left out, the array is a single row.
  EXPECT_EQ(one.height(), 1);
}

TEST(Array2DTest, ElementsAreZeroedOrConstructedAndResizeDiscards) {
  Array2D<int> grid(3, 2);
  for (int v : grid) {
    EXPECT_EQ(v, 0);
  }
  grid(2, 1) = 9;
  // Rows are stored one after another: column 2 of row 1 in a 3 wide grid is element 1 * 3 + 2 =
  // 5.
  EXPECT_EQ(grid[5], 9);
  grid.resize(3, 2);
  // Even a resize to the same size starts afresh, so it must not be used to keep contents.
  EXPECT_EQ(grid[5], 0);

  Tracked::alive = 0;
  {
    Array2D<Tracked> records(4);
    EXPECT_EQ(Tracked::alive, 4);
    records.clear();
    EXPECT_EQ(Tracked::alive, 0);
    records.resize(2, 3);
    EXPECT_EQ(Tracked::alive, 6);
  }
  EXPECT_EQ(Tracked::alive, 0);
}

TEST(Array2DTest, AssignmentCopiesSizeAndElements) {
  Array2D<MyString> a(2, 2);
  a(1, 1) = "ネロ"_sj;
  Array2D<MyString> b(5);
  b = a;
  EXPECT_EQ(b.width(), 2);
  EXPECT_EQ(b.height(), 2);
  EXPECT_EQ(b[3], "ネロ"_sj);
  // Self-assignment must not release the elements before copying them.
  b = b;
  EXPECT_EQ(b[3], "ネロ"_sj);
}

// Bounds are checked for column and row separately. Column 3 of row 0 would be flat index 3, well
// inside the six elements, yet it must halt. The last line is the control: a valid index gives no
// message.
TEST(Array2DTest, BadIndexHalts) {
  Array2D<int> a(3, 2);
  EXPECT_NE(QmTest::haltMessageOf([&] { a[6] = 1; }).find("index 6"), std::string::npos);
  EXPECT_NE(QmTest::haltMessageOf([&] { a[-1] = 1; }), "");
  EXPECT_NE(QmTest::haltMessageOf([&] { a(3, 0) = 1; }), "");
  EXPECT_NE(QmTest::haltMessageOf([&] { a(0, 2) = 1; }), "");
  Array2D<int> empty;
  EXPECT_NE(QmTest::haltMessageOf([&] { (void)empty[0]; }), "");
  EXPECT_EQ(QmTest::haltMessageOf([&] { a(2, 1) = 1; }), "");
}

// The two directions may disagree after a repeated insert: both indexes still give the name, while
// the name gives the newest index.
TEST(BimapTest, InsertingANameAgainMovesItsLookupAndKeepsTheOldIndex) {
  Bimap map;
  map.insert("a", 0);
  map.insert("a", 1);
  ASSERT_NE(map.find("a"), nullptr);
  EXPECT_EQ(*map.find("a"), 1);
  ASSERT_NE(map.findName(0), nullptr);
  ASSERT_NE(map.findName(1), nullptr);
  EXPECT_EQ(*map.findName(0), "a");
  EXPECT_EQ(*map.findName(1), "a");
  EXPECT_EQ(map.find("b"), nullptr);
  EXPECT_EQ(map.findName(2), nullptr);
}

TEST(BimapTest, RemovalErasesThePartnerAndIgnoresAbsentKeys) {
  Bimap map;
  map.insert("a", 0);
  map.insert("b", 1);
  map.removeByName("a");
  EXPECT_EQ(map.find("a"), nullptr);
  EXPECT_EQ(map.findName(0), nullptr);
  map.removeByIndex(1);
  EXPECT_EQ(map.find("b"), nullptr);
  // Absent keys are simply ignored, so callers need not look first.
  map.removeByName("zzz");
  map.removeByIndex(42);

  // An index taken over by another name: removing the first name keeps the
  // second one's entries whole.
  map.insert("x", 5);
  map.insert("y", 5);
  // Index 5 belongs to y by now. Removing x may erase the index entry only if it still names x;
  // otherwise y would lose half of its pair.
  map.removeByName("x");
  ASSERT_NE(map.find("y"), nullptr);
  ASSERT_NE(map.findName(5), nullptr);
  EXPECT_EQ(*map.findName(5), "y");
  map.removeByName("y");
  EXPECT_TRUE(map.isEmpty());
}

// add stores a copy of its argument and adopt takes over the pointer it is given. Either way the
// list deletes the object in the end.
TEST(ListTest, AddAdoptEraseAndVirtualDeletion) {
  Tracked::alive = 0;
  Derived::destroyed = 0;
  {
    List<Tracked> list;
    list.add(Tracked(1));
    Tracked* adopted = list.adopt(new Derived);
    adopted->id = 2;
    list.add(Tracked(3));
    EXPECT_EQ(list.count(), 3);
    // The temporaries passed to add are gone by now, leaving two copies and the adopted object.
    EXPECT_EQ(Tracked::alive, 3);
    list.erase(list.first()->next);
    EXPECT_EQ(Derived::destroyed, 1);
    EXPECT_EQ(list.first()->value->id, 1);
    EXPECT_EQ(list.last()->value->id, 3);
    EXPECT_EQ(list.first()->next, list.last());
    EXPECT_EQ(list.last()->prev, list.first());
  }
  EXPECT_EQ(Tracked::alive, 0);
}

TEST(ListTest, EraseOfAnotherListsNodeHalts) {
  List<int> a;
  List<int> b;
  a.add(1);
  b.add(2);
  // Both lists hold one node, so a count alone could not notice the mix-up.
  EXPECT_NE(QmTest::haltMessageOf([&] { a.erase(b.first()); }), "");
  EXPECT_EQ(b.count(), 1);
}

TEST(ListTest, PurgeNullRemovesTheNullNodes) {
  List<Tracked> list;
  for (int i = 0; i < 4; ++i) {
    list.add(Tracked(i));
  }
  // Values deleted by their user, nodes left for the purge.
  for (auto* node = list.first(); node; node = node->next) {
    // Ids 0 and 2 go, which covers the first node and one in the middle. The walk stays valid
    // because only the value is deleted and the node keeps its links.
    if (node->value->id % 2 == 0) {
      delete node->value;
      node->value = nullptr;
    }
  }
  EXPECT_EQ(list.purgeNull(), 2);
  ASSERT_EQ(list.count(), 2);
  EXPECT_EQ(list.first()->value->id, 1);
  EXPECT_EQ(list.last()->value->id, 3);

  for (auto* node = list.first(); node; node = node->next) {
    delete node->value;
    node->value = nullptr;
  }
  // Now each remaining node is null, so the purge must also clear both ends of the list.
  EXPECT_EQ(list.purgeNull(), 2);
  EXPECT_TRUE(list.isEmpty());
  EXPECT_EQ(list.first(), nullptr);
  EXPECT_EQ(list.last(), nullptr);
}

TEST(ListTest, IndexOfAssignmentAndCopyToArray) {
  int x = 1, y = 2, z = 3;
  List<const int*> pointers;
  pointers.add(&x);
  pointers.add(&y);
  // The elements are pointers and are compared as such, not by the numbers they point to.
  EXPECT_EQ(pointers.indexOf(&y), 1);
  EXPECT_EQ(pointers.indexOf(&z), -1);

  List<int> numbers;
  numbers.add(4);
  numbers.add(5);
  List<int> copy;
  copy.add(9);
  // The old element 9 has to go, and the self-assignment that follows must leave both numbers in
  // place.
  copy = numbers;
  copy = copy;
  Array2D<int> array;
  copy.copyTo(array);
  ASSERT_EQ(array.count(), 2);
  EXPECT_EQ(array[0], 4);
  EXPECT_EQ(array[1], 5);
  *numbers.first()->value = 7; // the copy holds its own values
  EXPECT_EQ(*copy.first()->value, 4);
}

// kill only marks a node, so a loop over the list can go on; purge unlinks the marked ones and
// returns how many there were. The values live on the stack, so a list that tried to delete them
// would fail badly.
TEST(PtrListTest, KilledNodesGoAtThePurgeOnly) {
  int values[4] = {0, 1, 2, 3};
  PtrList<int> list;
  for (int& v : values) {
    list.append(&v);
  }
  EXPECT_EQ(list.purge(), 0);
  list.kill(list.first());
  list.kill(list.last());
  EXPECT_EQ(list.count(), 4); // a walk is not disturbed
  EXPECT_EQ(list.purge(), 2);
  ASSERT_EQ(list.count(), 2);
  EXPECT_EQ(*list.first()->value, 1);
  EXPECT_EQ(*list.last()->value, 2);
  EXPECT_EQ(list.purge(), 0);

  // deleteChain, unlike kill, takes effect at once and needs no purge.
  list.deleteChain(list.last());
  ASSERT_EQ(list.count(), 1);
  EXPECT_EQ(list.first(), list.last());
  EXPECT_EQ(list.last()->next, nullptr);

  PtrList<int> other;
  other.append(&values[3]);
  list = other;
  ASSERT_EQ(list.count(), 1);
  EXPECT_EQ(list.first()->value, &values[3]);
  EXPECT_EQ(values[3], 3); // values are never touched
}

TEST(NamedListTest, FindsByNameAndPosition) {
  int a = 1, b = 2, c = 3;
  NamedList<int> list;
  EXPECT_EQ(list.add("a", &a), 0);
  EXPECT_EQ(list.add("b", &b), 1);
  EXPECT_EQ(list.find("b"), &b);
  EXPECT_EQ(list.find("zz"), nullptr);
  // A name may be added twice. Each add gets its own position, find returns the newest value, and
  // the older one remains reachable through at().
  EXPECT_EQ(list.add("a", &c), 2);
  EXPECT_EQ(list.find("a"), &c);
  EXPECT_EQ(list.at(0), &a);
  EXPECT_EQ(list.at(3), nullptr);
  ASSERT_NE(list.nameAt(0), nullptr);
  EXPECT_EQ(*list.nameAt(0), "a");
}

TEST(SharedPtrTest, LastReferenceResetReusesTheHolder) {
  Tracked::alive = 0;
  SharedPtr<Tracked> p(new Tracked(1));
  // The address is kept only for comparison: a sole owner must keep its holder and swap just the
  // object inside.
  const void* holder = p.holder();
  p.reset(new Tracked(2));
  EXPECT_EQ(p.holder(), holder);
  EXPECT_EQ(p->id, 2);
  EXPECT_EQ(p.useCount(), 1);
  EXPECT_EQ(Tracked::alive, 1);
  // Deleting the old object before comparing the pointers would leave p with a dead one.
  p.reset(p.get()); // the object it holds already: nothing changes
  EXPECT_EQ(Tracked::alive, 1);
  EXPECT_EQ(p->id, 2);
  p.reset();
  EXPECT_FALSE(p);
  EXPECT_EQ(Tracked::alive, 0);
}

TEST(SharedPtrTest, SharedResetLeavesTheOthersWithTheOldObject) {
  Tracked::alive = 0;
  {
    SharedPtr<Tracked> p(new Tracked(1));
    SharedPtr<Tracked> q = p;
    EXPECT_EQ(p.useCount(), 2);
    // The holder is shared here, so it cannot be reused as in the test above: q needs a new one,
    // or p would change along with it.
    q.reset(new Tracked(2));
    EXPECT_NE(q.holder(), p.holder());
    EXPECT_EQ(p->id, 1);
    EXPECT_EQ(q->id, 2);
    EXPECT_EQ(p.useCount(), 1);
    // q was the last owner of object 2, so joining p deletes it and leaves one alive.
    q = p;
    EXPECT_EQ(Tracked::alive, 1);
    EXPECT_EQ(p.useCount(), 2);
    q = q;
    EXPECT_EQ(p.useCount(), 2);
  }
  EXPECT_EQ(Tracked::alive, 0);
}

TEST(OwnerPtrTest, ResetAndAssignmentDeleteTheHeldObject) {
  Tracked::alive = 0;
  Derived::destroyed = 0;
  {
    OwnerPtr<Tracked> owner(new Derived);
    // Assigning a raw pointer hands over ownership and deletes the previous object, here through
    // its base type.
    owner = new Tracked(5);
    EXPECT_EQ(Derived::destroyed, 1);
    EXPECT_EQ(Tracked::alive, 1);
    owner.reset();
    EXPECT_EQ(Tracked::alive, 0);
    EXPECT_FALSE(owner);
    // Left in place on purpose, so that the end of the block tests the destructor.
    owner = new Tracked(6);
  }
  EXPECT_EQ(Tracked::alive, 0);
}

} // namespace
