#include "data/campaign/Campaign.h"

#include "app/ScreenFactory.h"
#include "battle/Battle.h"
#include "battle/BattleResult.h"
#include "data/SystemData.h"
#include "frontend/Intermission.h"
#include "data/definition/Stage.h"
#include "frontend/StageSelect.h"
#include "script/ScriptRunner.h"
#include "sound/BGM.h"
#include "data/definition/Article.h"
#include "file/nml/NmlElement.h"
#include "input/InputState.h"
#include "util/text/StringUtil.h"

#include "GameLib/GameLib.h"

namespace {

// An article the code itself names: required in the article list.
const Article& requiredArticle(const char* name) {
  Database<Article>& articles = SystemData::get().article;
  const Article* article = articles.get(name);
  if (!article) {
    const MyString message = articles.path() + ": the article \"" + name + "\" is required";
    HALT(message.c_str());
  }
  return *article;
}

bool hasValues(const NmlElement& element, const char* key, int count) {
  return element.attributeCount(key) > 0 && element.attribute(key)->valueCount() >= count;
}

} // namespace

Campaign::Campaign() {
  reset();
}

Campaign::~Campaign() {
  mScriptRunner.reset();
  mResult.reset();
  mIntermission.reset();
  mBattle.reset();
}

void Campaign::reset() {
  mPlayTime.reset();
  mFlags.clear();
  mLog.clear();
  mParty.clear();
  mBag.clear();
  mSlots.setDefaults();
  mStageRecords.clear();
  mBattle.reset();
  mIntermission.reset();
  mPlayerNumber = 0;
  mDifficulty = 0;
  mLastStage = 0;
}

void Campaign::setNewGameDefaults() {
  reset();
  mFlags.loadDeclarations();
  const Article* weapons[2] = {&requiredArticle("レーザー"), &requiredArticle("ニードルガン")};
  mSlots.findByKind(0)->weapon = weapons[0];
  mSlots.findByKind(1)->weapon = weapons[1];
  for (const Article* weapon : weapons) {
    mBag.add(1, *weapon);
    mBag.addCount(*weapon, -1);
  }
  const char* creatures[] = {"モルタリーL1", "高速モルタL1", "鉄壁モルタL1"};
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
    if (PlayerSlot* slot = mSlots.findByKind(kind)) {
      slot->level += spoils.levelPoints[kind];
    }
  }
}

int Campaign::money() {
  return moneyRef();
}

int& Campaign::moneyRef() {
  return mFlags.findInteger("money");
}

int Campaign::clearCount() {
  return mFlags.findInteger("clearCount");
}

void Campaign::incrementClearCount() {
  mFlags.findInteger("clearCount") += 1;
}

int& Campaign::answerRef() {
  return mFlags.findInteger("answer");
}

void Campaign::difficultyRange(int* lowest, int* highest) {
  *highest = 2;
  *lowest = mFlags.findInteger("loseCount") <= 0 ? 1 : 0;
}

void Campaign::startNewRound() {
  mLog.clear();
  mFlags.resetRound();
  incrementClearCount();
}

void Campaign::changeBGM(const MyString& name) {
  BGM::get().playByName(name);
  mFlags.setString("BGM", name);
}

void Campaign::appendLog(const MyString& line) {
  mLog.add(line);
}

void Campaign::clearLog() {
  mLog.clear();
}

int Campaign::ownedCount(const Article& article) const {
  return mBag.count(article) + mSlots.countEquipped(article);
}

Campaign::StatusSummary Campaign::getStatusSummary() {
  StatusSummary summary;
  summary.money = money();
  for (int kind = 0; kind < 2; ++kind) {
    if (const PlayerSlot* slot = mSlots.findByKind(kind)) {
      summary.maxHP[kind] = slot->maxHP();
      summary.weapon[kind] = slot->weapon;
    }
    if (InputState* input = InputState::instance()) {
      summary.padIndex[kind] = input->padIndex(kind);
    }
  }
  return summary;
}

MyString Campaign::makeHeadline() const {
  MyString line = "クリア数 ";
  StringUtil::appendInt(line, mStageRecords.size());
  StringUtil::padRight(line, 13);
  line += "ネロ HP";
  const PlayerSlot* nero = mSlots.findByKind(0);
  StringUtil::appendInt(line, nero ? nero->maxHP() : 0);
  StringUtil::padRight(line, 23);
  line += "マベ HP";
  const PlayerSlot* mabe = mSlots.findByKind(1);
  StringUtil::appendInt(line, mabe ? mabe->maxHP() : 0);
  return line;
}

void Campaign::write(NmlElement& root) const {
  NmlElement* system = root.addChild("system");
  mPlayTime.write(*system, "count");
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

bool Campaign::isReadable(const NmlElement& root) {
  if (!hasValues(root, "difficulty", 1) || !hasValues(root, "lastStage", 1)) {
    return false;
  }
  const int difficulty = root.attribute("difficulty")->getInt(0);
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
  mPlayTime.read(*root.child("system")->attribute("count"));
  mFlags.load(*root.child("flag"));
  for (const NmlAttribute* a = root.child("log")->firstAttribute(); a; a = a->nextInDocument()) {
    mLog.add(a->name());
  }
  mAchievements.read(*root.child("achievement"));
  mStageRecords.read(*root.child("stageClear"));
  mParty.read(*root.child("party"));
  mSlots.read(*root.child("player"));
  mBag.read(*root.child("bag"));
  if (mFlags.findInteger("clear") != 0) {
    startNewRound();
  }
  return true;
}

int Campaign::update() {
  ScreenFactory& factory = ScreenFactory::current();
  if (mScriptRunner) {
    if (mScriptRunner->update(*this)) {
      mScriptRunner.reset();
    }
  } else if (mBattle) {
    if (mBattle->update(*this) == 1) {
      if (mBattle->result() == Battle::Complete) {
        const Stage& stage = mBattle->stage();
        const unsigned time = static_cast<unsigned>(mBattle->frameCount());
        const bool noBomb = mBattle->bombCount() <= 0;
        const bool newRecord = mStageRecords.isNewBest(stage, noBomb, mPlayerNumber, mDifficulty, time);
        mResult.reset(factory.createBattleResult(*this, mBattle->spoils(), time, newRecord));
        mStageRecords.update(stage, mPlayerNumber, mDifficulty, time, noBomb);
        applyBattleResult(mBattle->spoils());
        mAchievements.checkAfterBattle(*this, *mBattle);
      }
      mBattle.reset();
    }
  } else if (mResult) {
    if (mResult->update() == 1) {
      mResult.reset();
    }
  } else if (mIntermission) {
    if (mIntermission->update() == 1) {
      StageSelect* select = mIntermission->stageSelect();
      const Stage* stage = select ? select->selectedStage() : nullptr;
      // The intermission ends only once a stage has been chosen.
      STRONG_ASSERT(stage != nullptr);
      mDifficulty = select->selectedDifficulty();
      mBattle.reset(factory.createBattle(*stage, &mDifficulty));
      mBattle->start(*this);
      mIntermission.reset();
    }
  } else {
    if (SystemData* systemData = SystemData::instance()) {
      systemData->releaseBattleResources();
    }
    if (mFlags.findInteger("donePrologue") == 0) {
      mScriptRunner.reset(factory.createScriptRunner(prologuePath));
      mDifficulty = 1;
      mBattle.reset(factory.createBattle(factory.firstStage(), &mDifficulty));
      mBattle->start(*this);
    } else {
      mAchievements.check(*this);
      mIntermission.reset(factory.createIntermission(*this));
    }
  }
  mPlayTime.increment();
  return 0;
}
