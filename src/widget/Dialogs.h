#ifndef QM_WIDGET_DIALOGS_H
#define QM_WIDGET_DIALOGS_H

// Small windows for scripts, the pause menu and notices: the message list
// (messages shown one at a time, oldest first, each closed by decide) and
// the notice queue. Confirm windows are Window::setConfirm.

#include "util/container/List.h"
#include "widget/Window.h"

// Owned windows, the first the oldest.
class WindowList : public List<Window> {
public:
  // A window in its default state at the tail.
  Window& addNew();
  // A window with the text as a label (size 1, light grey), centred on the
  // screen.
  Window& addMessage(const char* text);
  // One frame: 1 when no window is left; otherwise the first window is
  // drawn and updated (input on, no cancel) and closed when decide is down
  // and repeats on both players' record (so a press in its first frame
  // closes it too), and 0. The next window opens on the next frame.
  int updateMessages();
  // Deletes the first window (nothing when empty).
  void popFront();
};

// A queue of windows in nodes that link both ways. A node deletes its window
// with it while it owns it; clearing owned hands the window to whoever took
// it (from a node unlinked first, say).
class WindowQueue {
public:
  struct Node {
    Node() = default;
    ~Node() {
      if (owned) {
        delete window;
      }
    }
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    Window* window = nullptr;
    Node* next = nullptr;
    Node* previous = nullptr;
    bool owned = false;
  };

  WindowQueue() = default;
  ~WindowQueue() { clear(); }
  WindowQueue(const WindowQueue&) = delete;
  WindowQueue& operator=(const WindowQueue&) = delete;

  // A new node at the tail owning a window in its default state.
  Window& pushBack();
  // Takes the node out of the queue (the caller then owns it).
  void unlink(Node* node);
  // Unlinks and deletes the node.
  void erase(Node* node);
  // Deletes every node, from the tail.
  void clear();

  Node* head() const { return mHead; }
  Node* tail() const { return mTail; }
  bool isEmpty() const { return mHead == nullptr; }

private:
  Node* mHead = nullptr;
  Node* mTail = nullptr;
};

#endif
