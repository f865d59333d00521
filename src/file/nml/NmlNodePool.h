#ifndef QM_FILE_NML_NMLNODEPOOL_H
#define QM_FILE_NML_NMLNODEPOOL_H

// NodePool<T>: the children or the attributes of one nml element. The nodes
// are cut from the document's arena (see NmlArena.h); the pool keeps their
// used list, which is the document order because allocate appends. Nodes are
// never given back one by one: destroyAll destroys every node of the pool
// and returns its memory to the arena.
//
// T carries the pool's link (T* poolNext) and is constructible from
// NodePoolTag (the state of a node before use).

#include "file/nml/NmlArena.h"

#include <new>
#include <utility>

struct NodePoolTag {};

template <class T>
class NodePool {
public:
  NodePool() = default;
  NodePool(const NodePool&) = delete;
  NodePool& operator=(const NodePool&) = delete;

  // A new node from the arena, made from NodePoolTag and the arguments, at
  // the tail of the used list.
  template <class... Arguments>
  T* allocate(NmlArena& arena, Arguments&&... arguments) {
    static_assert(alignof(T) <= NmlArena::alignment);
    T* node = new (arena.take(sizeof(T))) T(NodePoolTag{}, static_cast<Arguments&&>(arguments)...);
    if (mUsedLast) {
      mUsedLast->poolNext = node;
    } else {
      mUsedFirst = node;
    }
    mUsedLast = node;
    ++mUsedCount;
    return node;
  }

  // The used nodes in order of allocation: first, then each node's poolNext.
  T* firstUsed() const { return mUsedFirst; }
  T* lastUsed() const { return mUsedLast; }
  int usedCount() const { return mUsedCount; }

  // Destroys every node (an empty pool needs no arena).
  void destroyAll(NmlArena* arena) {
    T* node = mUsedFirst;
    mUsedFirst = mUsedLast = nullptr;
    mUsedCount = 0;
    while (node) {
      T* next = node->poolNext;
      node->~T();
      arena->give(node, sizeof(T));
      node = next;
    }
  }

  // Empties the pool without destroying the nodes: for nodes that hold
  // nothing outside the arena, when the arena goes.
  void forgetAll() {
    mUsedFirst = mUsedLast = nullptr;
    mUsedCount = 0;
  }

private:
  T* mUsedFirst = nullptr;
  T* mUsedLast = nullptr;
  int mUsedCount = 0;
};

#endif
