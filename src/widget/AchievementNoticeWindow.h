#ifndef QM_WIDGET_ACHIEVEMENTNOTICEWINDOW_H
#define QM_WIDGET_ACHIEVEMENTNOTICEWINDOW_H

// Shows a campaign's achievement notices (Achievements keeps them as
// records, oldest first) one at a time in a window centred on the screen:
// "実績解除！", the achievement's name and its help, in font 1, light grey,
// none selectable. A notice opens with the window's 8 frames, cannot be
// closed during its first 8 frames, and then closes on decide.

#include "widget/Window.h"

class Achievements;

class AchievementNoticeWindow {
public:
  // Once per frame (the intermission): plays the pending notice sound; with
  // a notice open, updates (without input) and draws its window and closes
  // it on a triggered decide of both players' record. 1 when no notice is
  // open, else 0.
  int update(Achievements& achievements);

  const Window& window() const { return mWindow; }

private:
  Window mWindow;
};

#endif
