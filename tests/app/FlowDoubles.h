#ifndef QM_TESTS_APP_FLOWDOUBLES_H
#define QM_TESTS_APP_FLOWDOUBLES_H

// Stand-ins for the screens the game flow drives (title, story script,
// battle, result window, intermission with its stage select), made by a
// factory that logs every creation, update and deletion in order. Each
// stand-in finishes when the test tells it to.

#include "app/ScreenFactory.h"
#include "battle/Battle.h"
#include "battle/result/BattleResult.h"
#include "data/campaign/Campaign.h"
#include "data/definition/Stage.h"
#include "data/save/SaveFile.h"
#include "frontend/Intermission.h"
#include "frontend/StageSelect.h"
#include "frontend/Title.h"
#include "script/ScriptRunner.h"

#include <functional>
#include <string>
#include <vector>

namespace QmTest {

class FlowLog {
public:
  void add(const std::string& line) { lines.push_back(line); }
  std::vector<std::string> take() {
    std::vector<std::string> out;
    out.swap(lines);
    return out;
  }
  std::vector<std::string> lines;
};

// What the next screen of each kind does; the factory hands these to them.
struct FlowScript {
  // Title: finish on this update (1-based; 0 never) with this choice.
  int titleFinishAt = 0;
  int titleChoice = Title::Play;
  // Title: the save slot chosen to continue (-1: a new game), and what
  // happens after the slot window's check and before startGame loads it.
  int titleLoadSlot = -1;
  std::function<void()> onTitleChoice;
  // Runner: over on this update; runs onRunnerFinish first.
  int runnerFinishAt = 1;
  std::function<void(Campaign&)> onRunnerFinish;
  // Battle: over on this update with this result, time and bombs.
  int battleFinishAt = 1;
  int battleResult = Battle::Complete;
  int battleTime = 3000;
  int battleBombs = 0;
  int battleMoney = 0;
  // The battle variable the sample's battle achievement reads (0 reaches it).
  int battleDamageCount = 1;
  // Fills the spoils of the next battle (after battleMoney).
  std::function<void(BattleSpoils&)> fillSpoils;
  // Result window and intermission: done on this update.
  int resultFinishAt = 1;
  int intermissionFinishAt = 1;
  const Stage* chosenStage = nullptr;
  int chosenDifficulty = 2;
};

class FakeTitle : public Title {
public:
  FakeTitle(FlowLog& log, const FlowScript& script) : Title(StandIn{}), mLog(log), mScript(script) {
    mLog.add("title+");
  }
  ~FakeTitle() override { mLog.add("title-"); }
  int update() override {
    ++mUpdates;
    mLog.add("title.update");
    if (mUpdates == mScript.titleFinishAt) {
      mChoice = mScript.titleChoice;
      mLoadSlot = mScript.titleLoadSlot;
      if (mLoadSlot >= 0 && !SaveMenu::canLoad(mLoadSlot)) {
        return 0; // the slot window takes only valid slots
      }
      if (mScript.onTitleChoice) {
        mScript.onTitleChoice();
      }
      return 1;
    }
    return 0;
  }
  Start startGame(Campaign& campaign) override {
    mLog.add("title.startGame");
    if (mLoadSlot >= 0) {
      return Title::startGame(campaign); // the title's own load
    }
    // The new-game variables the flow reads.
    campaign.reset();
    campaign.flags().loadDeclarations();
    campaign.setPlayerNumber(1);
    return Start::ready;
  }

private:
  FlowLog& mLog;
  FlowScript mScript;
  int mUpdates = 0;
};

class FakeRunner : public ScriptRunner {
public:
  FakeRunner(FlowLog& log, const FlowScript& script, const char* path) : mLog(log), mScript(script) {
    mPath = path;
    mLog.add(std::string("runner+ ") + path);
  }
  ~FakeRunner() override { mLog.add("runner-"); }
  bool update(Campaign& campaign) override {
    ++mUpdates;
    mLog.add("runner.update");
    if (mUpdates == mScript.runnerFinishAt) {
      if (mScript.onRunnerFinish) {
        mScript.onRunnerFinish(campaign);
      }
      return true;
    }
    return false;
  }

private:
  FlowLog& mLog;
  FlowScript mScript;
  int mUpdates = 0;
};

class FakeBattle : public Battle {
public:
  FakeBattle(FlowLog& log, const FlowScript& script, const Stage& stage, int* difficulty)
    : Battle(stage, difficulty, Unloaded()), mLog(log), mScript(script) {
    mLog.add("battle+ " + stage.name() + " " + std::to_string(*difficulty));
    mSpoils.money = script.battleMoney;
    if (script.fillSpoils) {
      script.fillSpoils(mSpoils);
    }
  }
  ~FakeBattle() override { mLog.add("battle-"); }
  void start(Campaign& campaign) override {
    mLog.add("battle.start");
    // The battle variables the sample achievements read.
    mFlags.declareInteger("battle.playerDamageCount");
    mFlags.findInteger("battle.playerDamageCount") = mScript.battleDamageCount;
    mFlags.setParent(&campaign.flags());
  }
  int update(Campaign&) override {
    ++mUpdates;
    mLog.add("battle.update");
    if (mUpdates == mScript.battleFinishAt) {
      mResult = mScript.battleResult;
      return 1;
    }
    return 0;
  }
  int frameCount() const override { return mScript.battleTime; }
  int bombCount() const override { return mScript.battleBombs; }

private:
  FlowLog& mLog;
  FlowScript mScript;
  int mUpdates = 0;
};

class FakeResult : public BattleResult {
public:
  FakeResult(FlowLog& log, const FlowScript& script, Campaign& campaign, const BattleSpoils& spoils, unsigned time,
             bool newRecord)
    : BattleResult(campaign, spoils, time, newRecord), mLog(log), mScript(script) {
    mLog.add("result+ " + std::to_string(time) + (newRecord ? " new" : " old"));
  }
  ~FakeResult() override { mLog.add("result-"); }
  int update() override {
    ++mUpdates;
    mLog.add("result.update");
    return mUpdates == mScript.resultFinishAt ? 1 : 0;
  }

private:
  FlowLog& mLog;
  FlowScript mScript;
  int mUpdates = 0;
};

class FakeStageSelect : public StageSelect {
public:
  FakeStageSelect(const Stage* stage, int difficulty) : mStage(stage), mDifficulty(difficulty) {}
  const Stage* selectedStage() const override { return mStage; }
  int selectedDifficulty() const override { return mDifficulty; }

private:
  const Stage* mStage;
  int mDifficulty;
};

class FakeIntermission : public Intermission {
public:
  FakeIntermission(FlowLog& log, const FlowScript& script, Campaign& campaign)
    : Intermission(campaign, StandIn{}), mLog(log), mScript(script),
      mSelect(script.chosenStage, script.chosenDifficulty) {
    mLog.add("intermission+");
  }
  ~FakeIntermission() override { mLog.add("intermission-"); }
  int update() override {
    ++mUpdates;
    mLog.add("intermission.update");
    return mUpdates == mScript.intermissionFinishAt ? 1 : 0;
  }
  StageSelect* stageSelect() override { return &mSelect; }

private:
  FlowLog& mLog;
  FlowScript mScript;
  FakeStageSelect mSelect;
  int mUpdates = 0;
};

// Provided to a test's registry as its ScreenFactory; it must outlive the
// screens it made (they write to its log).
class FakeScreenFactory : public ScreenFactory {
public:
  FakeScreenFactory() : firstStageRecord("1-1") {}

  Title* createTitle() override { return new FakeTitle(log, script); }
  ScriptRunner* createScriptRunner(const char* path) override { return new FakeRunner(log, script, path); }
  Battle* createBattle(const Stage& stage, int* difficulty) override {
    return new FakeBattle(log, script, stage, difficulty);
  }
  BattleResult* createBattleResult(Campaign& campaign, const BattleSpoils& spoils, unsigned time,
                                   bool newRecord) override {
    return new FakeResult(log, script, campaign, spoils, time, newRecord);
  }
  Intermission* createIntermission(Campaign& campaign) override { return new FakeIntermission(log, script, campaign); }
  const Stage& firstStage() override { return firstStageRecord; }

  FlowLog log;
  FlowScript script;
  Stage firstStageRecord;
};

} // namespace QmTest

#endif
