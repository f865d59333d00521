#ifndef QM_UTIL_CONTAINER_LIST_H
#define QM_UTIL_CONTAINER_LIST_H

// List<T>: an owning doubly linked list. Each node holds a heap value that
// the list deletes (through T's virtual destructor when T has one). Users
// that delete a value themselves set the node's value to null and call
// purgeNull later, so a walk over the list is never invalidated.

#include "util/container/Array2D.h"
#include "util/container/ContainerChecks.h"

template <class T>
class List {
public:
  struct Node {
    T* value = nullptr;
    Node* next = nullptr;
    Node* prev = nullptr;
    const List* owner = nullptr;
  };

  class Iterator {
  public:
    explicit Iterator(Node* node) : mNode(node) {}
    T& operator*() const { return *mNode->value; }
    T* operator->() const { return mNode->value; }
    Iterator& operator++() {
      mNode = mNode->next;
      return *this;
    }
    bool operator!=(const Iterator& other) const { return mNode != other.mNode; }
    bool operator==(const Iterator& other) const { return mNode == other.mNode; }
    Node* node() const { return mNode; }

  private:
    Node* mNode;
  };

  List() = default;
  List(const List& other) { appendCopiesOf(other); }
  List& operator=(const List& other) {
    if (this != &other) {
      destroyAll();
      appendCopiesOf(other);
    }
    return *this;
  }
  virtual ~List() { destroyAll(); }

  Node* first() const { return mFirst; }
  Node* last() const { return mLast; }
  bool isEmpty() const { return mFirst == nullptr; }
  // Number of nodes (null values included).
  int count() const { return mCount; }

  // Values only: a node whose value is null must not be met by these.
  Iterator begin() const { return Iterator(mFirst); }
  Iterator end() const { return Iterator(nullptr); }

  // A heap copy of value at the tail; returns the stored value.
  T* add(const T& value) { return adopt(new T(value)); }
  // Links a value made by the caller at the tail; the list owns it from now.
  T* adopt(T* value) {
    Node* node = new Node;
    node->value = value;
    node->owner = this;
    node->prev = mLast;
    if (mLast) {
      mLast->next = node;
    } else {
      mFirst = node;
    }
    mLast = node;
    ++mCount;
    return value;
  }

  // Unlinks the node and deletes its value and the node. The node must
  // belong to this list.
  void erase(Node* node) {
    if (node == nullptr || node->owner != this) {
      ContainerChecks::foreignNode("List::erase");
    }
    unlink(node);
    delete node->value;
    delete node;
  }

  // Removes every node whose value is null; returns how many.
  int purgeNull() {
    int removed = 0;
    Node* node = mFirst;
    while (node) {
      Node* next = node->next;
      if (node->value == nullptr) {
        unlink(node);
        delete node;
        ++removed;
      }
      node = next;
    }
    return removed;
  }

  // Position of the first node whose value equals v (pointer lists compare
  // the stored pointers), or -1.
  int indexOf(const T& v) const {
    int index = 0;
    for (Node* node = mFirst; node; node = node->next, ++index) {
      if (node->value && *node->value == v) {
        return index;
      }
    }
    return -1;
  }

  // The values in order into an array sized to the node count.
  void copyTo(Array2D<T>& out) const {
    out.resize(mCount);
    int i = 0;
    for (Node* node = mFirst; node; node = node->next, ++i) {
      if (node->value) {
        out[i] = *node->value;
      }
    }
  }

  // Deletes every node and value.
  void clear() { destroyAll(); }

private:
  void unlink(Node* node) {
    if (node->prev) {
      node->prev->next = node->next;
    } else {
      mFirst = node->next;
    }
    if (node->next) {
      node->next->prev = node->prev;
    } else {
      mLast = node->prev;
    }
    node->next = node->prev = nullptr;
    node->owner = nullptr;
    --mCount;
  }
  void appendCopiesOf(const List& other) {
    for (Node* node = other.mFirst; node; node = node->next) {
      adopt(node->value ? new T(*node->value) : nullptr);
    }
  }
  void destroyAll() {
    Node* node = mFirst;
    while (node) {
      Node* next = node->next;
      delete node->value;
      delete node;
      node = next;
    }
    mFirst = mLast = nullptr;
    mCount = 0;
  }

  Node* mFirst = nullptr;
  Node* mLast = nullptr;
  int mCount = 0;
};

#endif
