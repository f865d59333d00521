#include "file/nml/NmlValue.h"

#include "file/nml/NmlArena.h"

#include <new>

NmlValueList::NmlValueList(const NmlValueList& other) {
  for (const NmlValue* v = other.mFirst; v; v = v->next) {
    add(v->text);
  }
}

NmlValueList& NmlValueList::operator=(const NmlValueList& other) {
  if (this != &other) {
    clear();
    for (const NmlValue* v = other.mFirst; v; v = v->next) {
      add(v->text);
    }
  }
  return *this;
}

void NmlValueList::deleteValue(NmlValue* value) {
  if (mArena) {
    value->~NmlValue();
    mArena->give(value, sizeof(NmlValue));
  } else {
    value->~NmlValue();
    ::operator delete(value);
  }
}

NmlValue* NmlValueList::at(int index) const {
  if (index < 0 || index >= mCount) {
    return nullptr;
  }
  NmlValue* value = mFirst;
  for (int i = 0; i < index; ++i) {
    value = value->next;
  }
  return value;
}

void NmlValueList::clear() {
  NmlValue* value = mFirst;
  mFirst = mLast = nullptr;
  mCount = 0;
  while (value) {
    NmlValue* next = value->next;
    deleteValue(value);
    value = next;
  }
}

int NmlValueList::purge() {
  int removed = 0;
  NmlValue* value = mFirst;
  while (value) {
    NmlValue* next = value->next;
    if (!value->alive) {
      if (value->prev) {
        value->prev->next = next;
      } else {
        mFirst = next;
      }
      if (next) {
        next->prev = value->prev;
      } else {
        mLast = value->prev;
      }
      deleteValue(value);
      --mCount;
      ++removed;
    }
    value = next;
  }
  return removed;
}
