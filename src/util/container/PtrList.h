#ifndef QM_UTIL_CONTAINER_PTRLIST_H
#define QM_UTIL_CONTAINER_PTRLIST_H

// PtrList<T>: a doubly linked list of pointers it does not own. Each node
// carries an alive flag: code that walks the list may clear it (kill) and a
// later purge removes the dead nodes, so a walk is never invalidated.

template <class T>
class PtrList {
public:
  struct Node {
    T* value = nullptr;
    Node* next = nullptr;
    Node* prev = nullptr;
    bool alive = true;
  };

  PtrList() = default;
  PtrList(const PtrList& other) { appendAll(other); }
  PtrList& operator=(const PtrList& other) {
    if (this != &other) {
      deleteChain(mFirst);
      appendAll(other);
    }
    return *this;
  }
  ~PtrList() { deleteChain(mFirst); }

  Node* first() const { return mFirst; }
  Node* last() const { return mLast; }
  bool isEmpty() const { return mFirst == nullptr; }
  // Number of nodes, dead ones included until purged.
  int count() const { return mCount; }

  // A new node (alive) at the tail; the caller sets its value.
  Node* appendNode() {
    Node* node = new Node;
    node->prev = mLast;
    if (mLast) {
      mLast->next = node;
    } else {
      mFirst = node;
    }
    mLast = node;
    ++mCount;
    return node;
  }
  Node* append(T* value) {
    Node* node = appendNode();
    node->value = value;
    return node;
  }

  // Marks a node dead and the list as holding dead nodes.
  void kill(Node* node) {
    node->alive = false;
    mHasDead = true;
  }
  // Removes the nodes whose alive flag is 0; returns how many. Does nothing
  // unless a node was killed since the last purge.
  int purge() {
    if (!mHasDead) {
      return 0;
    }
    mHasDead = false;
    int removed = 0;
    Node* node = mFirst;
    while (node) {
      Node* next = node->next;
      if (!node->alive) {
        unlink(node);
        delete node;
        ++removed;
      }
      node = next;
    }
    return removed;
  }

  // Deletes the nodes from node to the end (the values are not touched).
  void deleteChain(Node* node) {
    if (node == nullptr) {
      return;
    }
    mLast = node->prev;
    if (mLast) {
      mLast->next = nullptr;
    } else {
      mFirst = nullptr;
    }
    while (node) {
      Node* next = node->next;
      delete node;
      --mCount;
      node = next;
    }
  }
  void clear() { deleteChain(mFirst); }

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
    --mCount;
  }
  void appendAll(const PtrList& other) {
    for (Node* node = other.mFirst; node; node = node->next) {
      append(node->value);
    }
  }

  Node* mFirst = nullptr;
  Node* mLast = nullptr;
  int mCount = 0;
  bool mHasDead = false;
};

#endif
