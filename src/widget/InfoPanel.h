#ifndef QM_WIDGET_INFOPANEL_H
#define QM_WIDGET_INFOPANEL_H

// Text blocks in the system frame that describe an article, a weapon or an
// achievement beside a list, written with the renderer's text writer in
// light grey.

class Article;
struct Achievement;
struct Weapon;

namespace InfoPanel {

// From (x, y): the name (font 1), the help (font 0), the weapon's lines
// when the article is a weapon, then the frame around all of it.
void drawArticle(const Article& article, float x, float y);
// In the current font, at the text writer's cursor: an empty line, then
// "威力" with the first rank's first attack (and "×" the number of members
// its arts fire, when two or more), "連射性能" in shots per second (only
// for more than one round per load), "弾数" and "リロード時間" in seconds.
void drawWeapon(const Weapon& weapon);
// From (x, y), font 1: the name, the help, then the frame around them.
void drawAchievement(const Achievement& achievement, float x, float y);

} // namespace InfoPanel

#endif
