#ifndef QM_FRONTEND_INTERMISSION_SUBSCREENLAYOUT_H
#define QM_FRONTEND_INTERMISSION_SUBSCREENLAYOUT_H

// What the intermission's sub-screens lay out alike: their font, the gap
// between a list and the info panel beside it, and the count column of
// their article lines.

#include "util/container/MyString.h"

class Article;
class Window;

namespace IntermissionStuff {

constexpr int fontIndex = 1;

// The article's info panel beside a window: at its right edge plus the
// frame's gap, level with its top edge.
void drawArticleBeside(const Window& window, const Article& article);
// Pads text to column 24 and appends the count.
void appendCount(MyString& text, int count);

} // namespace IntermissionStuff

#endif
