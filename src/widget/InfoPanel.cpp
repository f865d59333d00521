/*
 * Each panel sets the text writer's cursor once, writes its lines and then has the system frame
 * drawn around the text written since that point. drawWeapon sets neither cursor nor frame, so its
 * lines can continue a panel that drawArticle has begun.
 */
#include "widget/InfoPanel.h"
#include "util/text/Cp932.h"

#include "data/definition/Article.h"
#include "data/record/Achievements.h"
#include "render/SceneRenderer.h"
#include "util/service/Services.h"
#include "util/text/StringUtil.h"
#include "widget/SystemPictures.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr unsigned lightGrey = 0xffc0c0c0u;

TextWriter& writer() { return Services::require<SceneRenderer>().textWriter(); }

MyString twoDecimals(float value) {
  char digits[64];
  // The largest float has 39 digits before the point, so with sign, point, two decimals and
  // terminator the text fits in 64 characters.
  std::snprintf(digits, sizeof digits, "%.2f", static_cast<double>(value));
  return digits;
}

void drawFrameAroundText() { Services::require<SystemPictures>().frameParameter().drawViewBox(); }

} // namespace

namespace InfoPanel {

void drawArticle(const Article& article, float x, float y) {
  TextWriter& text = writer();
  text.setCursor(x, y);
  text.setColor(lightGrey);
  text.setSize(1);
  text.drawString(article.name());
  text.setSize(0);
  text.drawString(article.help());
  // The weapon's lines follow in the help's font and come before the frame, so the frame encloses
  // them too.
  if (article.weapon()) {
    drawWeapon(*article.weapon());
  }
  drawFrameAroundText();
}

void drawWeapon(const Weapon& weapon) {
  TextWriter& text = writer();
  text.newLine();

  MyString power = "威力      "_sj;
  // A weapon without ranks still gets the line, with the label and no figure. An attack of 120
  // fired by 3 members reads 120×3, by one member just 120.
  if (!weapon.ranks.empty()) {
    const WeaponRank& first = weapon.ranks.front();
    StringUtil::appendInt(power, first.attack[0]);
    if (first.artsMemberCount() >= 2) {
      power += "×"_sj;
      StringUtil::appendInt(power, first.artsMemberCount());
    }
  }
  text.drawString(power);

  if (weapon.number > 1) {
    // At least one frame between shots, so an interval of -1 or less cannot
    // divide by zero.
    const int frames = std::max(1, weapon.interval + 1);
    // With 60 frames to the second, an interval of 5 means a shot every 6 frames and reads 10.00.
    text.drawString("連射性能      "_sj + twoDecimals(60.f / static_cast<float>(frames)) + "発/秒"_sj);
  }

  MyString rounds = "弾数          "_sj;
  StringUtil::appendInt(rounds, weapon.number);
  text.drawString(rounds);

  // The reload time is held in frames: 90 reads 1.50.
  text.drawString("リロード時間  "_sj + twoDecimals(static_cast<float>(weapon.reload) / 60.f) + "秒"_sj);
}

void drawAchievement(const Achievement& achievement, float x, float y) {
  TextWriter& text = writer();
  // Must come before the text, since the frame is measured from the last cursor set. Both lines
  // stay in font 1.
  text.setCursor(x, y);
  text.setSize(1);
  text.setColor(lightGrey);
  text.drawString(achievement.name);
  text.drawString(achievement.help);
  drawFrameAroundText();
}

} // namespace InfoPanel
