#include "widget/AchievementNoticeWindow.h"

#include "data/record/Achievements.h"
#include "input/InputState.h"
#include "util/service/Services.h"

int AchievementNoticeWindow::update(Achievements& achievements) {
  if (!achievements.notices().empty()) {
    const AchievementNotice& notice = achievements.notices().front();
    // A notice not shown yet (or not by this window) gets a window of its
    // own, which opens again.
    if (notice.openFrames == 0 || mWindow.itemCount() == 0) {
      mWindow.reset();
      for (const MyString& line : notice.lines) {
        mWindow.addLabel(line.c_str(), 1, Window::itemColor);
      }
      mWindow.setCentre(0.f, 0.f);
    }
    mWindow.update(false, false);
    mWindow.draw();
  }
  const bool decide = Services::require<InputState>().player(-1).isTriggered(InputButton::decide);
  const int result = achievements.updateNotice(decide);
  if (achievements.notices().empty()) {
    mWindow.reset();
  }
  return result;
}
