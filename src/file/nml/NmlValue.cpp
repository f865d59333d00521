/*
 * Keeps values in a doubly linked chain that owns its nodes, and fills such a chain from delimited
 * text. Copying, assignment and split build nodes through add, while clear and purge release them
 * through deleteValue, so a node returns to the storage its list took it from.
 */
#include "file/nml/NmlValue.h"

#include "file/nml/NmlArena.h"
#include "util/text/StringUtil.h"

#include <new>

// mArena keeps its null default here, so the copy does not depend on the arena of other.
NmlValueList::NmlValueList(const NmlValueList& other) {
  for (const NmlValue* v = other.mFirst; v; v = v->next) {
    add(v->text);
  }
}

NmlValueList& NmlValueList::operator=(const NmlValueList& other) {
  // Without this test, clear would destroy the very values about to be copied.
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
        // Relinking next at once lets a run of dead values unlink correctly, each seeing its last
        // surviving predecessor.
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

namespace StringUtil {

void split(NmlValueList& out, std::string_view text, char delimiter) {
  // The old values go first, so text must not view into them.
  out.clear();
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length =
        (StringUtil::isLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) ? 2 : 1;
    // A trail byte equal to the delimiter is skipped with its lead byte and does not cut the
    // character.
    if (length == 1 && text[i] == delimiter) {
      out.add(text.substr(start, i - start));
      start = i + 1;
    }
    i += length;
  }
  if (start < text.size()) {
    out.add(text.substr(start));
  }
}

} // namespace StringUtil

namespace StringList {

void copyTo(const NmlValueList& values, Array2D<MyString>& texts) {
  texts.resize(values.count());
  int i = 0;
  for (const NmlValue* v = values.first(); v; v = v->next) {
    texts[i++] = v->text;
  }
}

} // namespace StringList
