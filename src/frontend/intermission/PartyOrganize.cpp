/*
 * Edits the party through two windows: the party list, and over it a candidate window that exists
 * only while a row is being changed. A decided party row opens the candidates, choose applies the
 * decided candidate to that row, and the party list is then rebuilt from the campaign. Party rows
 * carry party indexes and candidate rows bag indexes, apart from the special rows addId and
 * removeId.
 */
#include "frontend/intermission/PartyOrganize.h"
#include "util/text/Cp932.h"

#include "data/campaign/Campaign.h"
#include "data/definition/Article.h"
#include "data/definition/Shell.h"
#include "frontend/intermission/SubScreenLayout.h"
#include "util/text/StringUtil.h"

namespace IntermissionStuff {

namespace {

// The headings start at columns 24, 29, 33, 36 and 39, the same columns statLine pads to; change
// both together.
const char* const tableCaption = "name                    HP   AT  MV SP NM";

} // namespace

PartyOrganize::PartyOrganize(Campaign& campaign) { buildParty(campaign); }

// Without a shell there are no figures to show, and the line is just the article's padded name.
// Otherwise the name comes from the shell.
MyString PartyOrganize::statLine(const Article& article) {
  const GeneratorParameter* slave = article.slave();
  const Shell* shell = slave ? slave->shell : nullptr;
  if (!shell) {
    MyString line = article.name();
    StringUtil::padRight(line, 24);
    return line;
  }
  // Takes a step from 0 (best) to 4 without checking it; the chains below yield no other value.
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
  StringUtil::padRight(line, 24);
  rightAligned(line, Shell::scaledHP(*shell, 0, 1, 0), 4);
  StringUtil::padRight(line, 29);
  rightAligned(line, Shell::scaledChildAttackRank(*shell, 0, 1), 3);
  StringUtil::padRight(line, 33);
  if (shell->ghost) {
    const float speed = shell->ghost->speed;
    // The bounds are exclusive: 1.6 gives Ｂ, but exactly 1.5 gives Ｃ. Without a ghost the column
    // stays blank.
    line += grade(speed > 1.8f ? 0 : speed > 1.5f ? 1 : speed > 1.35f ? 2 : speed > 1.125f ? 3 : 4);
  }
  StringUtil::padRight(line, 36);
  const int interval = slave->generateInterval;
  // A shorter interval grades higher. The first three bounds are inclusive and the last is not:
  // 120 gives Ｃ, 159 Ｄ and 160 Ｅ.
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
  // This row is what limits the party to three, as choose adds without checking the count.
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
  // Removal is offered only for an existing member and only while another would remain, so the
  // party is not emptied here.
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

// Applies one candidate to the row decided in the party list. False means nothing changed, and
// update then leaves the candidate window open.
bool PartyOrganize::choose(Campaign& campaign, int candidateId) {
  PartyList& party = campaign.party();
  // Still the row that opened the candidates, because update gives the party list no input while
  // they are open.
  const int member = mParty.selectedId();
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

// Draws before handling input, so a change made in this pass shows in the next one.
int PartyOrganize::update(Campaign& campaign) {
  mParty.draw();
  const int member = mParty.selectedId();
  // The bounds let only real party indexes reach at(); the row for adding has no article to show.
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

  if (mCandidates) {
    const int result = mCandidates->update(true, true);
    if (result == 2) {
      mCandidates.reset();
    } else if (result == 1 && choose(campaign, mCandidates->selectedId())) {
      // The window is closed after choose has used its id, and the rebuilt list takes in the new
      // member and whether a place is still free.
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

} // namespace IntermissionStuff
