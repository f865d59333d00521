#include "util/container/ResourceCache.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace {

struct FakeResource {
  std::string name;
};
std::map<std::string, int> loads;

} // namespace

template <>
struct ResourceTraits<FakeResource> {
  using Handle = std::shared_ptr<FakeResource>;
  static Handle load(const char* name) {
    ++loads[name];
    return std::make_shared<FakeResource>(FakeResource{name});
  }
  static bool isEmpty(const Handle& h) { return !h; }
  static bool isSame(const Handle& a, const Handle& b) { return a == b; }
};

namespace {

class ResourceCacheTest : public ::testing::Test {
protected:
  void SetUp() override { loads.clear(); }
  ResourceCache<FakeResource> cache;
};

TEST_F(ResourceCacheTest, SecondAcquireAfterReleaseComesFromIdle) {
  auto a = cache.acquire("a");
  cache.release(a);
  EXPECT_TRUE(cache.isIdle("a"));
  auto again = cache.acquire("a");
  EXPECT_EQ(again, a);
  EXPECT_EQ(loads["a"], 1);
  // The idle entry stays while in use; the next release gives it a new stamp.
  EXPECT_EQ(cache.idleStamp("a"), 0);
  cache.release(again);
  EXPECT_EQ(cache.idleStamp("a"), 1);
}

TEST_F(ResourceCacheTest, CountsUsesAndReleasesTheRightName) {
  auto a1 = cache.acquire("a");
  auto a2 = cache.acquire("a");
  auto b = cache.acquire("b");
  EXPECT_EQ(a1, a2);
  cache.release(a1);
  EXPECT_EQ(cache.useCount("a"), 1);
  EXPECT_FALSE(cache.isIdle("a"));
  // Releasing the second name in order touches only it.
  cache.release(b);
  EXPECT_EQ(cache.useCount("a"), 1);
  EXPECT_EQ(cache.useCount("b"), 0);
  EXPECT_TRUE(cache.isIdle("b"));
  // A handle the cache does not hold, or an empty one, changes nothing.
  cache.release(std::make_shared<FakeResource>());
  cache.release(nullptr);
  EXPECT_EQ(cache.useCount("a"), 1);
}

TEST_F(ResourceCacheTest, KeepsAtMostEightIdleDroppingTheOldest) {
  std::weak_ptr<FakeResource> first;
  for (int i = 0; i < 9; ++i) {
    auto h = cache.acquire(("r" + std::to_string(i)).c_str());
    if (i == 0) {
      first = h;
    }
    cache.release(h);
  }
  EXPECT_EQ(cache.idleCount(), 8);
  EXPECT_FALSE(cache.isIdle("r0"));
  EXPECT_TRUE(first.expired()); // the cache held the last reference
  EXPECT_TRUE(cache.isIdle("r8"));
}

} // namespace
