/*
 * Builds and runs the lists behind four menu entries, working directly on the Campaign passed in.
 * Constructors fill the windows; each update moves and draws them and treats a window result of 2
 * as leaving. Item ids tie rows to data: a bag index, a party position, an index into mArticles or
 * an achievement index, with -1 for special rows. Equipping a weapon or changing the party is
 * followed by a rebuild of the list, since its old rows and ids no longer match the data.
 */
#include "frontend/IntermissionStuff.h"
#include "util/text/Cp932.h"

#include "data/SystemData.h"
#include "data/campaign/Campaign.h"
#include "data/definition/Article.h"
#include "data/definition/Shell.h"
#include "data/record/Achievements.h"
#include "frontend/widget/InfoPanel.h"
#include "frontend/widget/SystemPictures.h"
#include "util/service/Services.h"
#include "util/text/StringUtil.h"

namespace IntermissionStuff {

namespace {

constexpr int fontIndex = 1;
const char* const tableCaption = "name                    HP   AT  MV SP NM";

const GameLib::Math::Vector2& framePadding() { return Services::require<SystemPictures>().frameParameter().padding(); }

// Beside a window: its right edge plus the frame's gap, its top edge.
void drawArticleBeside(const Window& window, const Article& article) {
  InfoPanel::drawArticle(article, window.left(1.f) + framePadding().x, window.top(0.f));
}

// Ranks an article by its place in the article list, so that an equipped weapon can be compared
// with those in the bag even when the bag holds none of its kind.
int listPosition(const Article& article) {
  return Services::require<SystemData>().article.indexOf(article.name().c_str());
}

void appendCount(MyString& text, int count) {
  StringUtil::padRight(text, 24);
  StringUtil::appendInt(text, count);
}

} // namespace

// --- BagManager ---

BagManager::BagManager(Campaign& campaign) {
  mList.setTopLeft(-320.f, 240.f);
  const Bag& bag = campaign.bag();
  for (int i = 0; i < bag.size(); ++i) {
    const Article& article = bag.articleAt(i);
    // Skipped creatures leave gaps in the ids: if entry 0 is a creature, the first row has id 1,
    // which is still the right index for articleAt in update.
    if (article.slave()) {
      continue;
    }
    MyString text = article.name();
    if (!article.isUnique()) {
      appendCount(text, bag.countAt(i));
    }
    mList.addItem(text.c_str(), fontIndex, Window::itemColor, i);
  }
  // No cursor means that no item was added, so update draws no panel and never looks up an
  // article.
  if (!mList.hasCursor()) {
    mList.addLabel("no item", fontIndex, Window::itemColor);
  }
  mList.fitRows(24);
}

int BagManager::update(Campaign& campaign) {
  const int result = mList.update(true, true);
  mList.draw();
  if (mList.hasCursor()) {
    drawArticleBeside(mList, campaign.bag().articleAt(mList.selectedId()));
  }
  return result == 2 ? 1 : 0;
}

// --- ArticleListWindow ---

ArticleListWindow::ArticleListWindow(int charaKind, int buttonsOf, Campaign& campaign) : mCharaKind(charaKind) {
  player = buttonsOf;
  if (buttonsOf == 1) {
    setTopLeft(0.f, 80.f);
  } else {
    setTopLeft(-320.f, 80.f);
  }
  const PlayerSlot* slot = campaign.slots().findByKind(charaKind);
  fill(campaign, slot ? slot->weapon : nullptr);
}

void ArticleListWindow::fill(Campaign& campaign, const Article* current) {
  clear();
  mArticles.clear();
  const Bag& bag = campaign.bag();
  // -1 marks that there is no current weapon; the test on current in the loop keeps it from being
  // compared.
  const int currentPosition = current ? listPosition(*current) : -1;
  int preselection = -1;
  for (int i = 0; i < bag.size(); ++i) {
    const Article& article = bag.articleAt(i);
    if (!article.weapon() || article.weapon()->user != mCharaKind) {
      continue;
    }
    MyString text = article.name();
    appendCount(text, bag.countAt(i));
    // The id is the index this weapon is about to get in mArticles, not its bag index, so the item
    // must be added before the push_back.
    addItem(text.c_str(), fontIndex, Window::itemColor, static_cast<int>(mArticles.size()));
    mArticles.push_back(&article);
    if (current && currentPosition >= listPosition(article)) {
      // The weapon is already pushed, so the size is the id after it. With weapons at places 3, 7
      // and 9 and the current one at 7, this sets 1, then 2, and stops there: the cursor opens on
      // the weapon at place 9.
      preselection = static_cast<int>(mArticles.size());
    }
  }
  if (mArticles.empty()) {
    addLabel("no item", fontIndex, Window::itemColor);
  }
  if (preselection >= 0) {
    selectById(preselection);
  }
  fitRows(8);
}

int ArticleListWindow::update(Campaign& campaign) {
  const int result = Window::update(true, true);
  draw();
  PlayerSlot* slot = campaign.slots().findByKind(mCharaKind);
  const int id = selectedId();
  const bool onWeapon = hasCursor() && id >= 0 && id < static_cast<int>(mArticles.size());
  if (onWeapon) {
    // Drawn under the list's bottom edge, while the equipped weapon's panel starts at y 240, above
    // the list's top at 80.
    InfoPanel::drawArticle(*mArticles[static_cast<std::size_t>(id)], left(0.f), top(1.f) - framePadding().y);
  }
  if (slot && slot->weapon) {
    InfoPanel::drawArticle(*slot->weapon, left(0.f), 240.f);
  }
  if (result == 1 && onWeapon && slot) {
    // Refers to the article itself and not to the vector's element, so it stays usable when fill
    // clears mArticles below.
    const Article& chosen = *mArticles[static_cast<std::size_t>(id)];
    // The old weapon must go back before slot->weapon is overwritten, or it would be lost. With
    // one A equipped and two B in the bag, choosing B leaves one A and one B there. Choosing the
    // kind already equipped adds one and takes one, so the count is unchanged.
    if (slot->weapon) {
      campaign.bag().add(1, *slot->weapon);
    }
    slot->weapon = &chosen;
    campaign.bag().addCount(chosen, -1);
    // Counts have changed and a row may have come or gone. Passing nullptr skips the preselection,
    // which is meant for opening the list.
    fill(campaign, nullptr);
  }
  return result == 2 ? 1 : 0;
}

// --- WeaponSelect ---

WeaponSelect::WeaponSelect(Campaign& campaign, int playerNumber) : mPlayerNumber(playerNumber) {
  mCharaWindow.setTopLeft(-320.f, 240.f);
  mCharaWindow.setTitle("キャラ選択"_sj, fontIndex);
  mCharaWindow.addItem("ネロ"_sj, fontIndex, Window::itemColor, 0);
  mCharaWindow.addItem("マベ"_sj, fontIndex, Window::itemColor, 1);
  if (mPlayerNumber > 1) {
    mLists[0] = std::make_unique<ArticleListWindow>(0, 0, campaign);
    mLists[1] = std::make_unique<ArticleListWindow>(1, 1, campaign);
  }
}

int WeaponSelect::update(Campaign& campaign) {
  if (mPlayerNumber > 1) {
    // A list cancelled in the previous frame is null by now, so the sub-screen ends one frame
    // after the cancel. The check also guards the loop below, which dereferences both lists.
    if (!mLists[0] || !mLists[1]) {
      return 1;
    }
    for (std::unique_ptr<ArticleListWindow>& list : mLists) {
      if (list->update(campaign) == 1) {
        list.reset();
      }
    }
    return 0;
  }
  // With one player at most one list exists, as it is created only after this loop finds none.
  // While it is open the character window is neither updated nor drawn; cancelling it leads back
  // there.
  for (std::unique_ptr<ArticleListWindow>& list : mLists) {
    if (list) {
      if (list->update(campaign) == 1) {
        list.reset();
      }
      return 0;
    }
  }
  const int result = mCharaWindow.update(true, true);
  mCharaWindow.draw();
  if (result == 2) {
    return 1;
  }
  if (result == 1) {
    const int kind = mCharaWindow.selectedId() == 1 ? 1 : 0;
    mLists[kind] = std::make_unique<ArticleListWindow>(kind, -1, campaign);
  }
  return 0;
}

// --- PartyOrganize ---

PartyOrganize::PartyOrganize(Campaign& campaign) { buildParty(campaign); }

MyString PartyOrganize::statLine(const Article& article) {
  const GeneratorParameter* slave = article.slave();
  const Shell* shell = slave ? slave->shell : nullptr;
  // A null shell also covers a null slave, so slave can be dereferenced further down.
  if (!shell) {
    MyString line = article.name();
    StringUtil::padRight(line, 24);
    return line;
  }
  // The step must be 0 to 4, as it indexes the table directly.
  const auto grade = [](int step) {
    const char* grades[5] = {"Ａ"_sj, "Ｂ"_sj, "Ｃ"_sj, "Ｄ"_sj, "Ｅ"_sj};
    return grades[step];
  };
  const auto rightAligned = [](MyString& line, int value, int width) {
    MyString digits;
    StringUtil::formatInt(false, width, digits, value);
    line += digits;
  };

  MyString line = shell->name;
  // Each padRight fills up to a fixed column of tableCaption: HP at 24, AT at 29, MV at 33, SP at
  // 36 and NM at 39. A unit without a ghost leaves MV blank, and the later columns still line up.
  StringUtil::padRight(line, 24);
  rightAligned(line, Shell::scaledHP(*shell, 0, 1, 0), 4);
  StringUtil::padRight(line, 29);
  rightAligned(line, Shell::scaledChildAttackRank(*shell, 0, 1), 3);
  StringUtil::padRight(line, 33);
  if (shell->ghost) {
    // The bounds are exclusive: a speed of 1.6 gives Ｂ, and exactly 1.5 gives Ｃ.
    const float speed = shell->ghost->speed;
    line += grade(speed > 1.8f ? 0 : speed > 1.5f ? 1 : speed > 1.35f ? 2 : speed > 1.125f ? 3 : 4);
  }
  StringUtil::padRight(line, 36);
  const int interval = slave->generateInterval;
  // Shorter intervals grade higher. The first three bounds are inclusive and the last is not: 120
  // gives Ｃ, 159 gives Ｄ and 160 gives Ｅ.
  line += grade(interval <= 60 ? 0 : interval <= 90 ? 1 : interval <= 120 ? 2 : interval < 160 ? 3 : 4);
  StringUtil::padRight(line, 39);
  const int number = slave->generateNumber;
  // Exclusive bounds again: 41 gives Ａ, 40 gives Ｂ and 10 gives Ｅ.
  line += grade(number > 40 ? 0 : number > 30 ? 1 : number > 20 ? 2 : number > 10 ? 3 : 4);
  return line;
}

void PartyOrganize::buildParty(Campaign& campaign) {
  mParty.clear();
  mParty.setTitle(tableCaption, fontIndex);
  const PartyList& party = campaign.party();
  for (int i = 0; i < party.count(); ++i) {
    mParty.addItem(statLine(party.at(i)).c_str(), fontIndex, Window::itemColor, i);
  }
  if (party.count() < 3) {
    mParty.addItem("追加"_sj, fontIndex, Window::itemColor, addId);
  }
  mParty.setTopLeft(-320.f, 240.f);
}

void PartyOrganize::openCandidates(Campaign& campaign, int decidedId) {
  mCandidates = std::make_unique<Window>();
  Window& window = *mCandidates;
  window.setTitle(tableCaption, fontIndex);
  window.setTopLeft(-320.f, 0.f);
  const PartyList& party = campaign.party();
  // The id of "追加" is negative, so deciding that row offers no removal; neither does a party of
  // one, which must not become empty.
  if (party.count() > 0 && decidedId >= 0 && party.count() >= 2) {
    window.addItem("外す"_sj, fontIndex, Window::itemColor, removeId);
  }
  const Bag& bag = campaign.bag();
  for (int i = 0; i < bag.size(); ++i) {
    const Article& article = bag.articleAt(i);
    if (article.slave() && !party.contains(article)) {
      window.addItem(statLine(article).c_str(), fontIndex, Window::itemColor, i);
    }
  }
  window.fitRows(10);
}

bool PartyOrganize::choose(Campaign& campaign, int candidateId) {
  PartyList& party = campaign.party();
  // Still the row that opened the candidates, because update does not move mParty while that
  // window exists.
  const int member = mParty.selectedId();
  // removeId and addId share the value -1 but belong to different windows: this tests the
  // candidate's id, the later test the party row's.
  if (candidateId == removeId) {
    if (party.count() < 2 || member < 0 || member >= party.count()) {
      return false;
    }
    party.remove(member);
    return true;
  }
  const Article& article = campaign.bag().articleAt(candidateId);
  if (party.contains(article)) {
    return false;
  }
  if (member == addId) {
    party.add(article);
  } else {
    party.set(member, article);
  }
  return true;
}

int PartyOrganize::update(Campaign& campaign) {
  mParty.draw();
  const int member = mParty.selectedId();
  // The upper bound and the sign check leave out "追加", which has no article to show.
  if (mParty.hasCursor() && member >= 0 && member < campaign.party().count()) {
    drawArticleBeside(mParty, campaign.party().at(member));
  }
  if (mCandidates) {
    mCandidates->draw();
    const int candidate = mCandidates->selectedId();
    if (mCandidates->hasCursor() && candidate >= 0) {
      drawArticleBeside(*mCandidates, campaign.bag().articleAt(candidate));
    }
  }

  // Input comes after drawing, so the frame shows the state before it. A refused choice keeps the
  // candidates open, and an accepted one closes them and rebuilds the table from the changed
  // party.
  if (mCandidates) {
    const int result = mCandidates->update(true, true);
    if (result == 2) {
      mCandidates.reset();
    } else if (result == 1 && choose(campaign, mCandidates->selectedId())) {
      mCandidates.reset();
      buildParty(campaign);
    }
    return 0;
  }
  const int result = mParty.update(true, true);
  if (result == 2) {
    return 1;
  }
  if (result == 1) {
    openCandidates(campaign, mParty.selectedId());
  }
  return 0;
}

// --- AchievementList ---

AchievementList::AchievementList(Campaign& campaign) {
  mList.setTopLeft(-320.f, 240.f);
  mList.setTitle("実績"_sj, fontIndex);
  const Database<Achievement>& achievements = Services::require<SystemData>().achievement;
  for (int i = 0; i < achievements.count(); ++i) {
    const Achievement& achievement = achievements.at(i);
    if (campaign.achievements().isAchieved(achievement)) {
      mList.addItem(achievement.name.c_str(), fontIndex, Window::itemColor, i);
    } else {
      // The id -1 keeps update from showing the panel of an achievement not yet reached.
      mList.addText(true, "？？？？"_sj, fontIndex, Window::disabledColor, -1);
    }
  }
}

int AchievementList::update(Campaign&) {
  const int result = mList.update(true, true);
  mList.draw();
  const int id = mList.selectedId();
  if (mList.hasCursor() && id >= 0) {
    InfoPanel::drawAchievement(Services::require<SystemData>().achievement.at(id), mList.left(1.f) + framePadding().x,
                               mList.top(0.f));
  }
  return result == 2 ? 1 : 0;
}

} // namespace IntermissionStuff
