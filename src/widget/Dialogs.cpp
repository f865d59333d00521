/*
 * Fills and polls yes/no windows, shows the messages of a WindowList one at a time and links the
 * nodes of a WindowQueue. A confirm window is set up by setConfirm and then polled once per frame
 * until the answer is not 0. Erasing an entry of either container deletes the window it still
 * owns.
 */
#include "widget/Dialogs.h"
#include "util/text/Cp932.h"

#include "input/InputState.h"
#include "util/service/Services.h"

// --- Confirm windows ---

void Window::setConfirm(const char* text, bool cancelAllowed) {
  mConfirmCancelAllowed = cancelAllowed;
  clear();
  addLabel(text, 1, itemColor);
  addText(true, "はい"_sj, 2, itemColor, 1);
  addText(true, "いいえ"_sj, 2, itemColor, 2);
  setCentre(0.f, 0.f);
  resetCursor();
}

int Window::updateConfirm() {
  // A cancel that is allowed sounds in update, but only a decision answers.
  if (update(true, mConfirmCancelAllowed) != 1) {
    return 0;
  }
  // Taken before resetCursor, which can change the selection; the ids 1 and 2 are those given in
  // setConfirm.
  const int id = selectedId();
  resetCursor();
  return id == 1 ? 1 : 2;
}

int Window::runConfirm() {
  const int answer = updateConfirm();
  draw();
  return answer;
}

// --- Message list ---

Window& WindowList::addNew() { return *adopt(new Window); }

Window& WindowList::addMessage(const char* text) {
  Window& window = addNew();
  window.addLabel(text, 1, Window::itemColor);
  window.setCentre(0.f, 0.f);
  return window;
}

int WindowList::updateMessages() {
  if (isEmpty()) {
    return 1;
  }
  Window& window = *first()->value;
  // Drawing and updating come first, as popFront deletes the window this reference names.
  window.draw();
  window.update(true, false);
  if (Services::require<InputState>().player(-1).isRepeat(InputButton::decide)) {
    popFront();
  }
  return 0;
}

void WindowList::popFront() {
  if (!isEmpty()) {
    erase(first());
  }
}

// --- Notice queue ---

Window& WindowQueue::pushBack() {
  Node* node = new Node;
  node->window = new Window;
  node->owned = true;
  node->previous = mTail;
  if (mTail) {
    mTail->next = node;
  } else {
    mHead = node;
  }
  mTail = node;
  return *node->window;
}

void WindowQueue::unlink(Node* node) {
  if (node->previous) {
    node->previous->next = node->next;
  } else {
    mHead = node->next;
  }
  if (node->next) {
    node->next->previous = node->previous;
  } else {
    mTail = node->previous;
  }
  // A node the caller keeps must not lead back into the queue.
  node->next = nullptr;
  node->previous = nullptr;
}

void WindowQueue::erase(Node* node) {
  unlink(node);
  delete node;
}

void WindowQueue::clear() {
  while (mTail) {
    erase(mTail);
  }
}
