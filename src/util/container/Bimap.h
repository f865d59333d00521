#ifndef QM_UTIL_CONTAINER_BIMAP_H
#define QM_UTIL_CONTAINER_BIMAP_H

// Bimap: a two-way index between names and integer positions. Inserting a
// name again with a new index moves the name's lookup to the new index while
// the old index still reports the name (its entry stays).

#include "util/container/MyString.h"

#include <map>
#include <string_view>

class Bimap {
public:
  // The index of name, or null.
  const int* find(std::string_view name) const;
  // The name at index, or null.
  const MyString* findName(int index) const;
  // Creates or overwrites both entries and points them at each other.
  void insert(std::string_view name, int index);
  // Erase the entry and its partner (when the partner still points back);
  // an absent key does nothing.
  void removeByName(std::string_view name);
  void removeByIndex(int index);
  void clear();
  bool isEmpty() const { return mByName.empty(); }

private:
  std::map<MyString, int, std::less<>> mByName;
  std::map<int, MyString> mByIndex;
};

#endif
