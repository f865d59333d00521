#ifndef QM_APP_SCREENFACTORY_H
#define QM_APP_SCREENFACTORY_H

// Where the game flow gets its screens: the title, the story script runner,
// battles, the result window and the intermission. The default factory makes
// the game's own classes; a test provides one that makes stand-ins to its
// registry as the ScreenFactory service.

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
  static constexpr const char* serviceName = "ScreenFactory";

  virtual ~ScreenFactory() = default;

  virtual Title* createTitle();
  virtual ScriptRunner* createScriptRunner(const char* path);
  virtual Battle* createBattle(const Stage& stage, int* difficulty);
  virtual BattleResult* createBattleResult(Campaign& campaign, const BattleSpoils& spoils, unsigned clearTime,
                                           bool newRecord);
  virtual Intermission* createIntermission(Campaign& campaign);
  // The first entry of the stage list (the stage of a new game).
  virtual const Stage& firstStage();

  // The running registry's factory, or the default one when it has none.
  static ScreenFactory& current();
};

#endif
