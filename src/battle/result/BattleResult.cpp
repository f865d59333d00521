/*
 * Builds the whole result window in the constructor, label by label, and afterwards only draws it
 * and waits for the closing press. Labels enter the layout in reading order, so the order of the
 * calls is the order on the screen, and a mark or name must be added before the text it stands
 * beside. Later frames use just the wallpaper pointer and the frame count.
 */
#include "battle/result/BattleResult.h"
#include "util/text/Cp932.h"

#include "data/SystemData.h"
#include "data/campaign/Campaign.h"
#include "data/definition/Article.h"
#include "data/definition/Shell.h"
#include "data/record/BattleSpoils.h"
#include "input/InputState.h"
#include "util/service/Services.h"
#include "util/text/StringUtil.h"
#include "util/time/TimeText.h"
#include "widget/Wallpaper.h"

namespace {

// Every line but the marks is written in the large font.
constexpr int lineSize = 2;
constexpr int markSize = 1;

} // namespace

BattleResult::BattleResult(Campaign& campaign, const BattleSpoils& spoils, unsigned clearTime, bool newRecord) {
  setTopLeft(-320.f, 240.f);
  setSize(640.f, 460.f);
  setTitle("結果"_sj, lineSize);

  addLine("クリアタイム　"_sj, headingColor);
  if (newRecord) {
    addNewMark();
  }
  addLine(StringUtil::formatBattleTime(clearTime).c_str(), valueColor);

  addLine("獲得資金　"_sj, headingColor);
  MyString money;
  StringUtil::appendInt(money, spoils.money);
  addLine(money.c_str(), valueColor);

  addLine("シールド　"_sj, headingColor);
  addHitPoints(campaign, spoils, 0, "ネロ　"_sj);
  addHitPoints(campaign, spoils, 1, "マベ　"_sj);

  addLine("戦利品"_sj, headingColor);
  // Before the campaign adds the spoils: the library still tells what is new.
  for (int i = 0; i < spoils.articles.size(); ++i) {
    const Article& article = spoils.articles.articleAt(i);
    if (!campaign.bag().isCollected(article)) {
      addNewMark();
    }
    addLine(article.name().c_str(), valueColor);
  }

  mWallpaper = Services::require<SystemData>().wallpaper.get("default");
}

BattleResult::~BattleResult() = default;

void BattleResult::addLine(const char* text, unsigned color) { addLabel(text, lineSize, color); }

// The layout's mode when an item is added decides where the next one goes.
void BattleResult::addNewMark() {
  layout().continueLine();
  addLabel("new!!", markSize, headingColor);
}

// Adds nothing for a kind that has no slot. Both figures come from the same formula, first with no
// extra levels and then with levelPoints[kind], so kind is also an index into that array. A slot
// without a Shell shows 0 → 0.
void BattleResult::addHitPoints(const Campaign& campaign, const BattleSpoils& spoils, int kind, const char* name) {
  const PlayerSlot* slot = campaign.slots().findByKind(kind);
  if (!slot) {
    return;
  }
  const Shell* shell = slot->shell();
  const auto maxHP = [&](int extraLevels) {
    return shell ? Shell::scaledHP(*shell, 0, 1, slot->maxHPBonus(extraLevels)) : 0;
  };
  MyString growth;
  StringUtil::appendInt(growth, maxHP(0));
  growth += " → "_sj;
  StringUtil::appendInt(growth, maxHP(spoils.levelPoints[kind]));
  // Set before the name is added, so that the growth text lands beside it.
  layout().continueLine();
  addLine(name, valueColor);
  addLine(growth.c_str(), valueColor);
}

int BattleResult::update() {
  ++mFrames;
  // Drawn before the window, which would otherwise be covered.
  if (mWallpaper) {
    Wallpaper::draw(*mWallpaper);
  }
  Window::update(true, false);
  draw();
  const bool decide = Services::require<InputState>().player(-1).isTriggered(InputButton::decide);
  // mFrames was raised at the top, so the 61st call is the first that can return 1. An earlier
  // press is dropped, not kept for later.
  return decide && mFrames > pauseFrames ? 1 : 0;
}
