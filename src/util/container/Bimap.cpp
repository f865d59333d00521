#include "util/container/Bimap.h"

const int* Bimap::find(std::string_view name) const {
  auto it = mByName.find(name);
  return it == mByName.end() ? nullptr : &it->second;
}

const MyString* Bimap::findName(int index) const {
  auto it = mByIndex.find(index);
  return it == mByIndex.end() ? nullptr : &it->second;
}

void Bimap::insert(std::string_view name, int index) {
  auto named = mByName.find(name);
  if (named == mByName.end()) {
    named = mByName.emplace(MyString(name), index).first;
  } else {
    named->second = index;
  }
  mByIndex[index] = named->first;
}

// Each direction keeps its own copy of the other's key, so a partner that was
// overwritten by a later insert is never left pointing at a freed entry; an
// entry is erased with its partner only while the partner still points back.
void Bimap::removeByName(std::string_view name) {
  auto named = mByName.find(name);
  if (named == mByName.end()) {
    return;
  }
  auto indexed = mByIndex.find(named->second);
  if (indexed != mByIndex.end() && indexed->second == named->first) {
    mByIndex.erase(indexed);
  }
  mByName.erase(named);
}

void Bimap::removeByIndex(int index) {
  auto indexed = mByIndex.find(index);
  if (indexed == mByIndex.end()) {
    return;
  }
  auto named = mByName.find(indexed->second);
  if (named != mByName.end() && named->second == index) {
    mByName.erase(named);
  }
  mByIndex.erase(indexed);
}

void Bimap::clear() {
  mByName.clear();
  mByIndex.clear();
}
