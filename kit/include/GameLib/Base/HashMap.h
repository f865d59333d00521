#ifndef GAMELIB_BASE_HASHMAP_H
#define GAMELIB_BASE_HASHMAP_H

// A hash map whose first insert of a key wins: inserting a key that is
// already present keeps the value stored first. std::string keys compare
// byte by byte, so cp932 names match exactly as stored.

#include <cstddef>
#include <functional>
#include <unordered_map>

namespace GameLib::Base {

template <class Key, class Value, class Hash = std::hash<Key>>
class HashMap {
  using Map = std::unordered_map<Key, Value, Hash>;

public:
  using iterator = typename Map::iterator;
  using const_iterator = typename Map::const_iterator;

  HashMap() = default;
  explicit HashMap(int capacity) { setCapacity(capacity); }

  // Prepares room for this many keys (no effect on the contents).
  void setCapacity(int capacity) {
    if (capacity > 0) {
      mMap.reserve(static_cast<std::size_t>(capacity));
    }
  }

  // Stores value under key unless the key is already present. Returns true
  // when the value was stored, false when an earlier insert keeps the key.
  bool insert(const Key& key, const Value& value) { return mMap.emplace(key, value).second; }

  // The value stored under key, or null when the key is absent.
  Value* find(const Key& key) {
    auto found = mMap.find(key);
    return found == mMap.end() ? nullptr : &found->second;
  }
  const Value* find(const Key& key) const {
    auto found = mMap.find(key);
    return found == mMap.end() ? nullptr : &found->second;
  }
  bool contains(const Key& key) const { return mMap.find(key) != mMap.end(); }

  int size() const { return static_cast<int>(mMap.size()); }
  bool isEmpty() const { return mMap.empty(); }
  void clear() { mMap.clear(); }

  // Iteration visits every {key, value} pair once, in no particular order.
  iterator begin() { return mMap.begin(); }
  iterator end() { return mMap.end(); }
  const_iterator begin() const { return mMap.begin(); }
  const_iterator end() const { return mMap.end(); }

private:
  Map mMap;
};

} // namespace GameLib::Base

#endif
