#ifndef QM_FRONTEND_STATUSPANEL_H
#define QM_FRONTEND_STATUSPANEL_H

// The campaign's status at the upper left of the intermission and the shop:
// a window of plain lines (font 1, light grey, none selectable), chosen by
// bits of lines:
//   1  "所持金　　" and the money, right-aligned in 8 columns
//   2  one line per character: "ネロ HP" (player one) or "マベ HP" (player
//      two) and the maximum HP, blanks to column 12, the weapon's name; with
//      two players also blanks to column 40, "pad:" and the pad index, or
//      "不使用" without a pad
//   4  "クリア数　" and the clear count in 8 columns (only when it is not 0)
// The window is rebuilt only when the campaign's summary changes, so a
// purchase shows at once and an unchanged panel keeps its window.

#include "data/campaign/Campaign.h"
#include "widget/Window.h"

class StatusPanel {
public:
  enum Lines : int { MoneyLine = 1, CharacterLines = 2, ClearCountLine = 4 };

  // Stores both, resets the window (it opens again), takes the summary and
  // builds the lines.
  void init(Campaign& campaign, int lines);
  // The lines again from the stored summary.
  void build();
  // Takes a new summary and rebuilds when any of its values differs; then
  // updates the window without input and draws it.
  void refresh();

  Window& window() { return mWindow; }
  const Window& window() const { return mWindow; }
  const Campaign::StatusSummary& summary() const { return mSummary; }

private:
  Campaign::StatusSummary mSummary;
  int mLines = 0;
  Campaign* mCampaign = nullptr;
  Window mWindow;
};

#endif
