/*
 * Runs the slot windows for saving and loading. Each line's id is its slot number, which is how a
 * selection becomes a slot. The update functions are called once per frame; in the save window an
 * open question takes over the input until it is answered, and only a yes leads to saveSelected.
 */
#include "frontend/widget/SaveWindows.h"
#include "util/text/Cp932.h"

#include "data/save/SaveFile.h"

#include <vector>

void SlotWindow::ask(int slot) {
  mQuestion = new Window;
  mQuestion->setConfirm("上書きしますか？"_sj, false);
  mAskedSlot = slot;
}

void SlotWindow::stopAsking() {
  mQuestion.reset();
  mAskedSlot = -1;
}

namespace SaveMenu {

void initSlotWindow(Window& window) {
  window.setTopLeft(-320.f, 240.f);
  fillSlotWindow(window);
}

void fillSlotWindow(Window& window) {
  window.clear();
  std::vector<SlotLine> lines;
  int cursorSlot = -1;
  fillSlotLines(lines, &cursorSlot);
  for (const SlotLine& line : lines) {
    window.addText(true, line.text.c_str(), 0, Window::itemColor, line.slot);
  }
  window.selectById(cursorSlot);
}

int updateLoadWindow(Window& window) {
  const int result = window.update(true, true);
  window.draw();
  if (result != 1) {
    return result;
  }
  // A slot that cannot be loaded counts as no choice, so the caller keeps the window open.
  return canLoad(window.selectedId()) ? 1 : 0;
}

int updateSaveWindow(SlotWindow& window, const Campaign& campaign) {
  if (window.isAsking()) {
    // The window is drawn but not updated, so its cursor cannot move behind the question.
    window.draw();
    const int answer = window.question()->runConfirm();
    if (answer == 1) {
      // saveSelected takes its slot from the window's selection, so the asked slot is selected
      // first. This has to precede stopAsking, which resets it to -1.
      window.selectById(window.askedSlot());
      saveSelected(window, campaign);
    }
    if (answer != 0) {
      window.stopAsking();
    }
    return 0;
  }
  const int result = window.update(true, true);
  window.draw();
  // The window's own 2 for cancel becomes 1, the only non-zero result callers get.
  if (result == 2) {
    return 1;
  }
  if (result == 1) {
    const int slot = window.selectedId();
    if (SaveFile::exists(slot)) {
      window.ask(slot);
    } else {
      saveSelected(window, campaign);
    }
  }
  return 0;
}

void saveSelected(Window& window, const Campaign& campaign) {
  // Read before the refill, which puts the cursor on the current slot.
  const int slot = window.selectedId();
  saveSelected(slot, campaign);
  fillSlotWindow(window);
  // After a failed save the current slot is unchanged; the cursor stays on
  // the slot the player chose either way.
  window.selectById(slot);
}

void loadSelected(const Window& window, Campaign& campaign, bool* success) {
  *success = loadSelected(window.selectedId(), campaign);
}

} // namespace SaveMenu
