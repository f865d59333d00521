/*
 * Keeps the state of a running game and moves it between new-game defaults, play, battle rewards
 * and a save tree. The constructor, a new game and a load all start from reset, then fill in what
 * they need. Money and the clear, loss and answer values are not members but named integers in the
 * flag table, so they are saved with it. write and read mirror each other by element name, and
 * read relies on isReadable having checked the document first.
 */
#include "data/campaign/Campaign.h"
#include "util/text/Cp932.h"

#include "data/SystemData.h"
#include "data/definition/Article.h"
#include "data/definition/Stage.h"
#include "file/nml/NmlElement.h"
#include "input/InputState.h"
#include "sound/BGM.h"
#include "util/service/Services.h"
#include "util/text/StringUtil.h"

#include "GameLib/GameLib.h"

namespace {

// An article the code itself names: required in the article list.
const Article& requiredArticle(const char* name) {
  // Halts with the list's path and the missing name, so callers get a reference and need no null
  // check.
  Database<Article>& articles = Services::require<SystemData>().article;
  const Article* article = articles.get(name);
  if (!article) {
    const MyString message = articles.path() + ": the article \"" + name + "\" is required";
    HALT(message.c_str());
  }
  return *article;
}

// The count is tested first, so a missing key is not dereferenced.
bool hasValues(const NmlElement& element, const char* key, int count) {
  return element.attributeCount(key) > 0 && element.attribute(key)->valueCount() >= count;
}

} // namespace

Campaign::Campaign() { reset(); }

Campaign::~Campaign() {
  // The screens go first: they may still read the campaign.
  mFlow.reset();
}

void Campaign::setFlow(std::unique_ptr<CampaignFlow> flow) { mFlow = std::move(flow); }

void Campaign::reset() {
  mPlayTime.reset();
  mFlags.clear();
  mLog.clear();
  mParty.clear();
  mBag.clear();
  mSlots.setDefaults();
  mStageRecords.clear();
  // The constructor also calls reset, before a flow has been set.
  if (mFlow) {
    mFlow->deleteBattleAndIntermission();
  }
  mPlayerNumber = 0;
  mDifficulty = 0;
  mLastStage = 0;
}

void Campaign::setNewGameDefaults() {
  reset();
  // Must follow reset, which has just emptied the variables.
  mFlags.loadDeclarations();
  const Article* weapons[2] = {&requiredArticle("レーザー"_sj), &requiredArticle("ニードルガン"_sj)};
  mSlots.ofKind(0).weapon = weapons[0];
  mSlots.ofKind(1).weapon = weapons[1];
  // Adding one and taking it back leaves the weapon in the library with a bag count of 0. The slot
  // already holds it, so ownedCount gives 0 + 1 = 1 instead of counting it twice.
  for (const Article* weapon : weapons) {
    mBag.add(1, *weapon);
    mBag.addCount(*weapon, -1);
  }
  const char* creatures[] = {"モルタリーL1"_sj, "高速モルタL1"_sj, "鉄壁モルタL1"_sj};
  for (const char* name : creatures) {
    mParty.add(requiredArticle(name));
  }
  for (const char* name : creatures) {
    mBag.add(1, requiredArticle(name));
  }
}

void Campaign::applyBattleResult(const BattleSpoils& spoils) {
  for (int i = 0; i < spoils.articles.size(); ++i) {
    mBag.add(spoils.articles.countAt(i), spoils.articles.articleAt(i));
  }
  moneyRef() += spoils.money;
  for (int kind = 0; kind < 2; ++kind) {
    // When no slot has this kind, its level points are dropped.
    if (PlayerSlot* slot = mSlots.findByKind(kind)) {
      slot->level += spoils.levelPoints[kind];
    }
  }
}

int Campaign::money() { return moneyRef(); }

int& Campaign::moneyRef() { return mFlags.findInteger("money"); }

int Campaign::clearCount() { return mFlags.findInteger("clearCount"); }

void Campaign::incrementClearCount() { mFlags.findInteger("clearCount") += 1; }

int& Campaign::answerRef() { return mFlags.findInteger("answer"); }

void Campaign::difficultyRange(int* lowest, int* highest) {
  *highest = 2;
  *lowest = mFlags.findInteger("loseCount") <= 0 ? 1 : 0;
}

// Also run by read for a save whose "clear" variable is set. The increment follows resetRound, so
// the new count builds on whatever value that leaves.
void Campaign::startNewRound() {
  mLog.clear();
  mFlags.resetRound();
  incrementClearCount();
}

void Campaign::changeBGM(const MyString& name) {
  Services::require<BGM>().playByName(name);
  mFlags.setString("BGM", name);
}

void Campaign::appendLog(const MyString& line) { mLog.add(line); }

void Campaign::clearLog() { mLog.clear(); }

int Campaign::ownedCount(const Article& article) const { return mBag.count(article) + mSlots.countEquipped(article); }

// Kinds without a slot keep the summary's defaults: 0 HP and no weapon.
Campaign::StatusSummary Campaign::getStatusSummary() {
  StatusSummary summary;
  summary.money = money();
  for (int kind = 0; kind < 2; ++kind) {
    if (const PlayerSlot* slot = mSlots.findByKind(kind)) {
      summary.maxHP[kind] = slot->maxHP();
      summary.weapon[kind] = slot->weapon;
    }
    // The input service is optional here; without it both pad indexes stay -1.
    if (InputState* input = Services::find<InputState>()) {
      summary.padIndex[kind] = input->padIndex(kind);
    }
  }
  return summary;
}

// The first number is how many stage records exist, not the "clearCount" variable. Padding to 13
// and 23 keeps the HP parts aligned from one save slot to the next, and a missing character shows
// 0.
MyString Campaign::makeHeadline() const {
  MyString line = "クリア数 "_sj;
  StringUtil::appendInt(line, mStageRecords.size());
  StringUtil::padRight(line, 13);
  line += "ネロ HP"_sj;
  const PlayerSlot* nero = mSlots.findByKind(0);
  StringUtil::appendInt(line, nero ? nero->maxHP() : 0);
  StringUtil::padRight(line, 23);
  line += "マベ HP"_sj;
  const PlayerSlot* mabe = mSlots.findByKind(1);
  StringUtil::appendInt(line, mabe ? mabe->maxHP() : 0);
  return line;
}

// The player number is not saved, so after a load it is the 0 that reset gave it. A name changed
// here must change in isReadable and read as well.
void Campaign::write(NmlElement& root) const {
  NmlElement* system = root.addChild("system");
  NmlAttribute* count = system->addAttribute("count");
  count->addIntValue(mPlayTime.low);
  count->addIntValue(mPlayTime.high);
  system->addTextAttribute("headline", makeHeadline());
  mFlags.save(*root.addChild("flag"));
  NmlElement* log = root.addChild("log");
  for (const MyString& line : mLog) {
    log->addAttribute(line);
  }
  mAchievements.write(*root.addChild("achievement"));
  mStageRecords.write(*root.addChild("stageClear"));
  mParty.write(*root.addChild("party"));
  mSlots.write(*root.addChild("player"));
  mBag.write(*root.addChild("bag"));
  root.addIntAttribute("difficulty", mDifficulty);
  root.addIntAttribute("lastStage", mLastStage);
}

// read follows children and attributes without null checks, so whatever it dereferences has to be
// confirmed here. Only flag, player and bag have their contents checked; log, achievement,
// stageClear and party need only be present.
bool Campaign::isReadable(const NmlElement& root) {
  if (!hasValues(root, "difficulty", 1) || !hasValues(root, "lastStage", 1)) {
    return false;
  }
  const int difficulty = root.attribute("difficulty")->getInt(0);
  // Difficulties 0 to 4 are accepted, a wider range than the 0 to 2 that difficultyRange offers.
  if (difficulty < 0 || difficulty > 4 || root.attribute("lastStage")->getInt(0) < 0) {
    return false;
  }
  const char* elements[] = {"system", "flag", "log", "achievement", "stageClear", "party", "player", "bag"};
  for (const char* name : elements) {
    if (root.childCount(name) == 0) {
      return false;
    }
  }
  const NmlElement* system = root.child("system");
  if (!hasValues(*system, "count", 2) || !hasValues(*system, "headline", 1)) {
    return false;
  }
  int low = 0;
  int high = 0;
  system->attribute("count")->getInt2(low, high);
  // The low part must stay below lowLimit, where the high part takes over.
  if (low < 0 || low >= PlayTime::lowLimit || high < 0) {
    return false;
  }
  return FlagTable::isLoadable(*root.child("flag")) && PlayerSlots::isReadable(*root.child("player")) &&
         Bag::isReadable(*root.child("bag"));
}

bool Campaign::read(const NmlElement& root) {
  if (!isReadable(root)) {
    return false;
  }
  reset();
  mDifficulty = root.attribute("difficulty")->getInt(0);
  mLastStage = root.attribute("lastStage")->getInt(0);
  root.child("system")->attribute("count")->getInt2(mPlayTime.low, mPlayTime.high);
  mFlags.load(*root.child("flag"));
  for (const NmlAttribute* a = root.child("log")->firstAttribute(); a; a = a->nextInDocument()) {
    mLog.add(a->name());
  }
  mAchievements.read(*root.child("achievement"));
  mStageRecords.read(*root.child("stageClear"));
  mParty.read(*root.child("party"));
  mSlots.read(*root.child("player"));
  mBag.read(*root.child("bag"));
  // Needs the loaded variables and comes last because it empties the log just read: a save made
  // after clearing the game resumes in its next round.
  if (mFlags.findInteger("clear") != 0) {
    startNewRound();
  }
  return true;
}

// Time advances even without a flow. If the flow resets the campaign during this pass, the
// increment still follows, so play time ends one step above zero.
int Campaign::update() {
  if (mFlow) {
    mFlow->update(*this);
  }
  mPlayTime.increment();
  return 0;
}
