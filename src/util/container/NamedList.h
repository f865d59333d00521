#ifndef QM_UTIL_CONTAINER_NAMEDLIST_H
#define QM_UTIL_CONTAINER_NAMEDLIST_H

// NamedList<T>: a PtrList of objects plus a Bimap from their names to their
// positions in the list. The objects are not owned: the list's owner deletes
// them.

#include "util/container/Bimap.h"
#include "util/container/PtrList.h"

#include <string_view>

template <class T>
class NamedList {
public:
  using Node = typename PtrList<T>::Node;

  // Appends object under name; returns its position. A name added again
  // moves the name's lookup to the new position.
  int add(std::string_view name, T* object) {
    const int index = mList.count();
    mList.append(object);
    mNames.insert(name, index);
    return index;
  }

  // The position of name, or -1.
  int indexOf(std::string_view name) const {
    const int* index = mNames.find(name);
    return index ? *index : -1;
  }
  // The object named name, or null.
  T* find(std::string_view name) const {
    const int index = indexOf(name);
    return index < 0 ? nullptr : at(index);
  }
  // The object at a position, or null when there is none.
  T* at(int index) const {
    if (index < 0) {
      return nullptr;
    }
    Node* node = mList.first();
    for (int i = 0; node && i < index; ++i) {
      node = node->next;
    }
    return node ? node->value : nullptr;
  }
  const MyString* nameAt(int index) const { return mNames.findName(index); }

  int count() const { return mList.count(); }
  const PtrList<T>& list() const { return mList; }
  const Bimap& names() const { return mNames; }

  void clear() {
    mList.clear();
    mNames.clear();
  }

private:
  PtrList<T> mList;
  Bimap mNames;
};

#endif
