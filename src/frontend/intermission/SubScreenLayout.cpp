/*
 * Places an article's info panel next to a window and builds name-and-count lines, so that
 * sub-screens share one layout.
 */
#include "frontend/intermission/SubScreenLayout.h"

#include "util/text/StringUtil.h"
#include "widget/InfoPanel.h"
#include "widget/SystemPictures.h"
#include "widget/Window.h"

namespace IntermissionStuff {

void drawArticleBeside(const Window& window, const Article& article) {
  InfoPanel::drawArticle(article, window.left(1.f) + framePadding().x, window.top(0.f));
}

// Edits the caller's string in place.
void appendCount(MyString& text, int count) {
  StringUtil::padRight(text, 24);
  StringUtil::appendInt(text, count);
}

} // namespace IntermissionStuff
