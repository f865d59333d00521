#ifndef QM_WIDGET_SAVEWINDOWS_H
#define QM_WIDGET_SAVEWINDOWS_H

// The save and load windows over the 24 slots (the lines and the steps on a
// slot are SaveMenu's of data/save/SaveFile.h). One line per slot, its id
// the slot number; the cursor opens on the current slot (the newest save
// when none is current yet).
//
// The load window closes only on a slot that holds a valid save: "------"
// and "無効なファイル" lines stay open when chosen. The save window writes the
// chosen slot at once, over a file it holds too; a failed save plays
// "cursorCancel" and keeps the old file. Either way the lines are refilled
// in place.

#include "widget/Window.h"

class Campaign;

namespace SaveMenu {

// The top-left corner at (-320, 240), then the lines.
void initSlotWindow(Window& window);
// Clears the window and adds the 24 lines (font 0, light grey, all
// selectable), the cursor on the current slot.
void fillSlotWindow(Window& window);
// Update with input and cancel, and draw: 0 (nothing yet or a slot without
// a valid save chosen), 1 (a slot with a valid save chosen: read
// selectedId), 2 (cancelled).
int updateLoadWindow(Window& window);
// Update and draw; a chosen slot is saved at once (saveSelected): 1 when
// the window was cancelled, else 0.
int updateSaveWindow(Window& window, const Campaign& campaign);
// Saves the campaign to the slot under the cursor, then refills the window
// with the cursor kept on that slot.
void saveSelected(Window& window, const Campaign& campaign);
// Loads the chosen slot into the campaign; success is false (and the
// campaign untouched) for a slot without a valid save.
void loadSelected(const Window& window, Campaign& campaign, bool* success);

} // namespace SaveMenu

#endif
