#ifndef QM_FILE_NML_NMLVALUE_H
#define QM_FILE_NML_NMLVALUE_H

// One value text of an nml attribute, and the chain of values the attribute
// owns. A value whose alive flag is cleared is removed by the next purge.
// The values of an attribute held by an element live in the document's
// arena; those of a free-standing list (or a copy) on the heap.

#include "file/nml/NmlArena.h"
#include "util/container/Array2D.h"
#include "util/container/MyString.h"

#include <new>
#include <string_view>

class NmlValue {
public:
  MyString text;
  NmlValue* next = nullptr;
  NmlValue* prev = nullptr;
  bool alive = true;

  const char* c_str() const { return text.c_str(); }
};

class NmlValueList {
public:
  NmlValueList() = default;
  NmlValueList(const NmlValueList& other);
  NmlValueList& operator=(const NmlValueList& other);
  ~NmlValueList() { clear(); }

  NmlValue* first() const { return mFirst; }
  NmlValue* last() const { return mLast; }
  bool isEmpty() const { return mFirst == nullptr; }
  int count() const { return mCount; }

  // A new value at the tail.
  NmlValue* add(std::string_view text) {
    NmlValue* value = new (newValue()) NmlValue{MyString(text), nullptr, mLast, true};
    if (mLast) {
      mLast->next = value;
    } else {
      mFirst = value;
    }
    mLast = value;
    ++mCount;
    return value;
  }
  // The value at index (from 0), or null when index is not below the count.
  NmlValue* at(int index) const;
  // Deletes every value.
  void clear();
  // Removes the values whose alive flag is 0; returns how many.
  int purge();

private:
  friend class NmlAttribute;

  explicit NmlValueList(NmlArena* arena) : mArena(arena) {}
  // Memory for one value (from the arena, else the heap).
  void* newValue() { return mArena ? mArena->take(sizeof(NmlValue)) : ::operator new(sizeof(NmlValue)); }
  void deleteValue(NmlValue* value);

  NmlValue* mFirst = nullptr;
  NmlValue* mLast = nullptr;
  int mCount = 0;
  NmlArena* mArena = nullptr; // null: the values are on the heap
};

namespace StringUtil {

// The pieces between delimiter bytes (outside two-byte characters), in order,
// replacing out's values: an empty text gives no piece, a trailing delimiter
// no empty last piece, a leading or doubled delimiter an empty piece.
void split(NmlValueList& out, std::string_view text, char delimiter);

} // namespace StringUtil

namespace StringList {

// Resizes texts to the number of values and copies them in order.
void copyTo(const NmlValueList& values, Array2D<MyString>& texts);

} // namespace StringList

#endif
