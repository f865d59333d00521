/*
 * Turns the campaign's status into a window of text lines and draws it each frame. init must come
 * first, since it stores the campaign that build and refresh read through. refresh compares a new
 * summary with the stored one and rebuilds only on a difference. build writes the lines from the
 * stored summary, but takes the player number and the clear count straight from the campaign.
 */
#include "frontend/StatusPanel.h"
#include "util/text/Cp932.h"

#include "data/definition/Article.h"
#include "util/text/StringUtil.h"

namespace {

constexpr int fontIndex = 1;

// Weapons are compared by pointer: another article counts as a change, new contents of the same
// article do not.
bool sameSummary(const Campaign::StatusSummary& a, const Campaign::StatusSummary& b) {
  return a.money == b.money && a.maxHP[0] == b.maxHP[0] && a.maxHP[1] == b.maxHP[1] && a.weapon[0] == b.weapon[0] &&
         a.weapon[1] == b.weapon[1] && a.padIndex[0] == b.padIndex[0] && a.padIndex[1] == b.padIndex[1];
}

MyString rightAligned(int value, int width) {
  MyString text;
  StringUtil::formatInt(false, width, text, value);
  return text;
}

} // namespace

void StatusPanel::init(Campaign& campaign, int lines) {
  mCampaign = &campaign;
  mLines = lines;
  mWindow.reset();
  mSummary = campaign.getStatusSummary();
  build();
}

void StatusPanel::build() {
  mWindow.clear();
  if (mLines & MoneyLine) {
    mWindow.layout().continueLine();
    mWindow.addLabel("所持金　　"_sj, fontIndex, Window::itemColor);
    mWindow.addLabel(rightAligned(mSummary.money, 8).c_str(), fontIndex, Window::itemColor);
  }
  if (mLines & CharacterLines) {
    const char* names[2] = {"ネロ HP"_sj, "マベ HP"_sj};
    for (int player = 0; player < 2; ++player) {
      MyString line = names[player];
      StringUtil::appendInt(line, mSummary.maxHP[player]);
      // The fixed column keeps the two weapon names aligned whatever the number of digits in the
      // HP.
      StringUtil::padRight(line, 12);
      if (const Article* weapon = mSummary.weapon[player]) {
        line += weapon->name();
      }
      if (mCampaign->playerNumber() > 1) {
        StringUtil::padRight(line, 40);
        if (mSummary.padIndex[player] >= 0) {
          line += "pad:";
          StringUtil::appendInt(line, mSummary.padIndex[player]);
        } else {
          line += "不使用"_sj;
        }
      }
      mWindow.addLabel(line.c_str(), fontIndex, Window::itemColor);
    }
  }
  if ((mLines & ClearCountLine) && mCampaign->clearCount() != 0) {
    const MyString line = "クリア数　"_sj + rightAligned(mCampaign->clearCount(), 8);
    mWindow.addLabel(line.c_str(), fontIndex, Window::itemColor);
  }
}

void StatusPanel::refresh() {
  const Campaign::StatusSummary summary = mCampaign->getStatusSummary();
  if (!sameSummary(summary, mSummary)) {
    // Stored before the rebuild, because build reads mSummary.
    mSummary = summary;
    build();
  }
  mWindow.update(false, false);
  mWindow.draw();
}
