/*
 * Ties the save slots to a Window: each row carries its slot number as its id, and loading and
 * saving read the slot back from the selected id. The update functions run and draw the window for
 * one frame, then translate its result for the caller.
 */
#include "widget/SaveWindows.h"

#include "data/save/SaveFile.h"

#include <vector>

namespace SaveMenu {

void initSlotWindow(Window& window) {
  window.setTopLeft(-320.f, 240.f);
  fillSlotWindow(window);
}

void fillSlotWindow(Window& window) {
  // Emptied first, so a refill after a save replaces the rows instead of adding to them.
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
  // Choosing a slot that cannot be loaded returns 0, the same as a frame without a choice.
  return canLoad(window.selectedId()) ? 1 : 0;
}

int updateSaveWindow(Window& window, const Campaign& campaign) {
  const int result = window.update(true, true);
  window.draw();
  // Unlike in the load window, a choice here saves and returns 0, and the window's result 2 is
  // passed on as 1.
  if (result == 2) {
    return 1;
  }
  if (result == 1) {
    saveSelected(window, campaign);
  }
  return 0;
}

void saveSelected(Window& window, const Campaign& campaign) {
  // Taken before the refill, which rebuilds the rows and selects another slot by itself.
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
