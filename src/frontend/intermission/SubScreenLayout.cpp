#include "frontend/intermission/SubScreenLayout.h"

#include "frontend/widget/InfoPanel.h"
#include "frontend/widget/SystemPictures.h"
#include "frontend/widget/Window.h"
#include "util/service/Services.h"
#include "util/text/StringUtil.h"

namespace IntermissionStuff {

const GameLib::Math::Vector2& framePadding() { return Services::require<SystemPictures>().frameParameter().padding(); }

void drawArticleBeside(const Window& window, const Article& article) {
  InfoPanel::drawArticle(article, window.left(1.f) + framePadding().x, window.top(0.f));
}

void appendCount(MyString& text, int count) {
  StringUtil::padRight(text, 24);
  StringUtil::appendInt(text, count);
}

} // namespace IntermissionStuff
