#ifndef QM_APP_SCREENFACTORY_H
#define QM_APP_SCREENFACTORY_H

// Where the game flow gets its screens: the title, the story script runner,
// battles, the result window and the intermission. The default factory makes
// the game's own classes; tests install one that makes stand-ins.

#include "data/record/BattleSpoils.h"

class Battle;
class BattleResult;
class Campaign;
class Intermission;
class ScriptRunner;
class Stage;
class Title;

class ScreenFactory {
public:
  virtual ~ScreenFactory() = default;

  virtual Title* createTitle();
  virtual ScriptRunner* createScriptRunner(const char* path);
  virtual Battle* createBattle(const Stage& stage, int* difficulty);
  virtual BattleResult* createBattleResult(Campaign& campaign, const BattleSpoils& spoils, unsigned clearTime,
                                           bool newRecord);
  virtual Intermission* createIntermission(Campaign& campaign);
  // The first entry of the stage list (the stage of a new game).
  virtual const Stage& firstStage();

  // The factory in use.
  static ScreenFactory& current();
  // Installs a factory (not owned; null restores the default) and returns
  // the previous one.
  static ScreenFactory* install(ScreenFactory* factory);
};

#endif
