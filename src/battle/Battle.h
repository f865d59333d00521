#ifndef QM_BATTLE_BATTLE_H
#define QM_BATTLE_BATTLE_H

// One fight on one stage. The campaign creates it with a stage and a pointer
// to its difficulty, calls start once, then update once per logic pass until
// it returns 1, reads the result and deletes it.
//
// The battle owns the object World, every unit (UnitContainer), the stage's
// tile map, the stage's scripts and talk scene, the phase stack (pause,
// complete, failed, give up, retry: only the first phase runs), the
// battle-scope variables and the small per-battle state: eggs, delayed
// spawns, formation, camera targets, overlays and the fade.
//
// The order of one pass is fixed (update): the first branch that applies
// ends the pass:
//   1 prologue   the world drawn and stepped under the prologue's talk;
//                when it ends (or messageSkip is held) the map's units are
//                placed again and the start script runs to its end
//   2 ending     the same under the epilogue; then the pass that follows
//                the end returns 1
//   3 retry      everything reset, the stage read again, started again
//                without the prologue
//   4 phase end  a won battle rolls its scene drops and shows the epilogue
//                on freshly placed units; another ends at once
//   5 play       drawing and the HUD; overlays or a phase, or the play
//                frame with the main script; then, unless the world is
//                frozen, the world step: removal of dead, lost and outside
//                units, named units purged, eggs, delayed spawns, motion,
//                formation and camera, World::update, every unit's common
//                step, the alarm and the upgrade expression; last the fade.

#include "battle/BattleCamera.h"
#include "battle/BattlePhase.h"
#include "battle/Formation.h"
#include "battle/UnitContainer.h"
#include "battle/map/Map.h"
#include "battle/unit/Unit.h"
#include "battle/world/World.h"
#include "data/record/BattleSpoils.h"
#include "data/variable/Expression.h"
#include "data/variable/FlagTable.h"
#include "render/DrawState.h"
#include "render/time/Tween.h"
#include "script/Script.h"
#include "script/ScriptRunner.h"
#include "script/talk/TalkScene.h"
#include "util/container/List.h"
#include "util/container/MyString.h"
#include "util/math/WeightTable.h"

#include "GameLib/Math/Vector2.h"
#include "GameLib/Math/Vector3.h"

#include <map>
#include <memory>
#include <string_view>
#include <vector>

class Campaign;
class DropTable;
class Model;
class NmlElement;
class Stage;

namespace UnitStuff {
class Generator;
class Player;
} // namespace UnitStuff

namespace BattleStuff {

// A group of units that hatches when the camera comes within 500 units.
struct EggUnit {
  GameLib::Math::Vector2 position;
  const Shell* shell = nullptr;
  int count = 0;
  bool hasDirection = false;
  float direction = 0.f; // degrees
};

// A timed full-screen model (a cut-in), dropped once its time passes the
// model's length.
struct Overlay {
  float time = 0.f; // frames since start; may start below 0
  const Model* model = nullptr;
  DrawState state;
  bool active = true;
};

} // namespace BattleStuff

// The Shells that dying units with callSceneUnit may spawn, by weight.
struct SceneUnitTable {
  std::vector<const Shell*> shells; // null: a name the Shell list lacks
  WeightTable weights;              // entry i names shells[i]

  void clear();
};

// Pointers to the five battle variables that units and the HUD count.
struct BattleFlags {
  int* bombCount = nullptr;         // "battle.bombCount"
  int* count = nullptr;             // "battle.count": play frames
  int* playerDamageCount = nullptr; // "battle.playerDamageCount"
  int* createSlaveCount = nullptr;  // "createSlaveCount"
  int* destroyEnemyCount = nullptr; // "destroyEnemyCount"
};

class Battle {
public:
  enum Result : int {
    Complete = 0,
    Failed = 1,
    Escaped = 2,
  };
  static constexpr int delayedSpawnCapacity = 128;
  static constexpr float fadeFrames = 32.f;
  static constexpr const char* flagDeclarationsPath = "arc/data/battleFlag.txt";

  // Builds every member, resets and reads the stage file (the map is loaded
  // on this first read).
  Battle(const Stage& stage, int* difficulty);
  virtual ~Battle();
  Battle(const Battle&) = delete;
  Battle& operator=(const Battle&) = delete;

  // The campaign's variables become the parent scope, "battleCount" + 1,
  // the battle variables are bound, the clear record is looked up and the
  // map's units are placed.
  virtual void start(Campaign& campaign);
  // One logic pass; 1 when the battle is over (the result is then final).
  virtual int update(Campaign& campaign);

  // Everything back to the state before the stage was read (the map stays).
  void reset();
  // The stage file read again (the map only when it is empty).
  void loadStage();
  // The units cleared, the map's objects and units placed, the camera set
  // on the map's centre.
  void populate();
  // The map, the world and the shadows, then the queues are flushed.
  void draw();
  // The radar, the players' gauges, the clear time, the boss bars and the
  // overlays.
  void drawHud();

  // --- Phases ---
  // The end script runs to its end, "winCount" + 1, the complete phase.
  void missionComplete(Campaign& campaign);
  // The talk scene cleared, the fail script to its end, "loseCount" + 1,
  // the failed phase.
  void missionFailed(Campaign& campaign);
  // The pause phase, unless a phase runs.
  void openPause();
  // "escapeCount" + 1, the give-up phase.
  void escape();
  void retry();
  void pushPhase(std::unique_ptr<BattleStuff::Phase> phase);
  bool hasPhase() const { return !mPhases.isEmpty(); }
  const BattleStuff::Phase* firstPhase() const { return mPhases.isEmpty() ? nullptr : mPhases.first()->value; }
  int phaseCount() const { return mPhases.count(); }
  // A phase ends play with a result, or asks for a retry.
  void endPlay(int result);
  void requestRetry() { mRetryRequested = true; }
  // The screen fades out: the battle's fade to 0 and the music stops.
  void fadeOut();
  Tween& fade() { return mFade; }

  // --- Units ---
  // A unit of the class the Shell names (a character, a shot, a passive
  // object), placed and counted; an effect-only Shell makes an object
  // without a unit, a player Shell nothing. Null when no unit was made (then
  // the appear effect's sounds play at the position) or the Shell is null.
  Unit* createUnit(WorldObject* parent, WorldObject* owner, const Shell* shell, int side, int hpBonus, int attackBonus,
                   const GameLib::Math::Vector3& position, float angle, float scale);
  Unit* createUnitAt(const GameLib::Math::Vector2& position, const Shell* shell, int side, int hpBonus, float angle);
  Unit* createUnitFacingCentre(const GameLib::Math::Vector2& position, const Shell* shell, int side, int hpBonus);
  // The same at the centre of a map point's cell (a point the map lacks
  // halts naming the stage file).
  Unit* createUnitAtPoint(const Shell& shell, int side, int hpBonus, int point, float angle);
  Unit* createUnitAtPointFacingCentre(const Shell& shell, int side, int hpBonus, int point);
  UnitStuff::Generator* createGenerator(int side, const GameLib::Math::Vector2& position);
  // A side-1 generator at the centre of a map point.
  UnitStuff::Generator* createGeneratorAtPoint(int point);
  // The campaign's players at a map point, facing the map's centre.
  void createPlayers(Campaign& campaign, int point);
  void createEggUnit(const Shell& shell, int point, int count, float direction);
  void createEggUnitFacingCentre(const Shell& shell, int point, int count);
  // Queues a spawn for delay frames; dropped when the pool is full.
  void addDelayedSpawn(int delay, const SpawnRequest& request);
  // Nothing when the request's parent is gone; else createUnit.
  Unit* spawnDelayed(const SpawnRequest& request);
  // The table's rolls of one death as treasures near the position.
  void rollDrop(const DropTable& table, const GameLib::Math::Vector3& position);
  void registerName(const MyString& name, WorldObject* object);
  // HP x 100 / maximum HP of the first unit of the name; 0 when there is
  // none or it is dead.
  int namedUnitHpPercent(const MyString& name) const;
  int namedUnitCount(const MyString& name) const;
  bool namedUnitExists(const MyString& name) const;
  // Live enemy-side characters plus live enemy-side generators.
  int enemyUnitNumber() const;
  // The HUD shows the unit's HP gauge.
  void addBoss(Unit& unit);
  // The unit of an object, or null (no object, a remnant, an effect).
  static Unit* unitOf(const WorldObject* object);

  void addOverlay(const Model& model, const DrawState& state, float startTime);
  int overlayCount() const { return static_cast<int>(mOverlays.size()); }
  bool isAlarmed(int side) const { return side == 1 && mAlarmTimer > 0; }
  void raiseAlarm(int side);

  // --- What units, phases, scripts and the campaign read ---
  const Stage& stage() const { return *mStage; }
  int difficulty() const { return mDifficulty ? *mDifficulty : 0; }
  int level() const { return mLevel; }
  int result() const { return mResult; }
  // The battle variables "battle.count" (frames played) and "battle.bombCount".
  virtual int frameCount() const;
  virtual int bombCount() const;
  // The battle's variables; their parent scope is the campaign's.
  FlagTable& flags() { return mFlags; }
  const BattleFlags& boundFlags() const { return mBoundFlags; }
  BattleSpoils& spoils() { return mSpoils; }
  const BattleSpoils& spoils() const { return mSpoils; }
  World& world() { return *mWorld; }
  Map2D::Map& map() { return *mMap; }
  const Map2D::Map& map() const { return *mMap; }
  UnitContainer& units() { return mUnits; }
  const UnitContainer& units() const { return mUnits; }
  BattleCamera& camera() { return mCamera; }
  Formation& formation() { return mFormation; }
  const SceneUnitTable& sceneUnits() const { return mSceneUnits; }
  const DropTable* dropTable() const { return mDropTable; }
  bool isUpgradeMode() const { return mUpgradeMode; }
  bool skipEpilogue() const { return mSkipEpilogue; }
  bool clearedBefore() const { return mClearedBefore; }
  bool isPrologueDone() const { return mPrologueDone; }
  bool isEnding() const { return mEnding; }
  bool isFinished() const { return mFinished; }
  bool isPhaseEnded() const { return mPhaseEnded; }
  bool isRetryRequested() const { return mRetryRequested; }
  int alarmTimer() const { return mAlarmTimer; }
  int delayedSpawnCount() const;
  const std::vector<BattleStuff::EggUnit>& eggs() const { return mEggs; }
  const std::vector<WorldObjectHandle>& bosses() const { return mBosses; }
  const Model* shadowModel() const { return mShadowModel; }
  ScriptRunner& prologueRunner() { return mPrologueRunner; }
  ScriptRunner& epilogueRunner() { return mEpilogueRunner; }
  Script& mainScript() { return mMainScript; }
  Script& startScript() { return mStartScript; }
  Script& endScript() { return mEndScript; }
  Script& failScript() { return mFailScript; }
  TalkScene& talkScene() { return mTalkScene; }
  // The campaign of the pass running now (null outside start and update).
  Campaign* campaign() const { return mCampaign; }

protected:
  struct Unloaded {};
  // A battle that reads nothing and has no world: what stand-ins of the
  // game flow build on (they override start and update).
  Battle(const Stage& stage, int* difficulty, Unloaded);

  int mResult = Complete;
  BattleSpoils mSpoils;
  FlagTable mFlags;

private:
  struct DelayedSpawn {
    SpawnRequest request;
    int delay = 0;
    int state = 0; // 0 free, 1 waiting, 2 fired
    int next = -1;
    int previous = -1;
  };

  void bindFlags();
  void readSceneUnits(const NmlElement& element);
  int& requireCounter(std::string_view name);
  // The passes of the play branch.
  void removeUnits();
  void purgeNamedUnits();
  void hatchEggs();
  void runDelayedSpawns();
  void stepMotionAndFormation();
  void stepUnits();
  void updateOverlays();
  void applyFade();
  void resetCamera();

  DelayedSpawn mDelayedSpawns[delayedSpawnCapacity];
  int mDelayedHead = -1;
  int mDelayedTail = -1;
  int mDelayedFree[delayedSpawnCapacity];
  int mDelayedFreeCount = 0;
  std::unique_ptr<World> mWorld;
  UnitContainer mUnits;
  // Several units may share a name; a name's entries keep their order.
  std::multimap<MyString, WorldObjectHandle, std::less<>> mNamedUnits;
  std::unique_ptr<Map2D::Map> mMap;
  ScriptRunner mPrologueRunner;
  ScriptRunner mEpilogueRunner;
  Script mMainScript;
  Script mStartScript;
  Script mEndScript;
  Script mFailScript;
  TalkScene mTalkScene;
  List<BattleStuff::Phase> mPhases;
  std::vector<BattleStuff::Overlay> mOverlays;
  bool mPhaseEnded = false;
  bool mRetryRequested = false;
  Tween mFade;
  int* mDifficulty;
  const Model* mShadowModel = nullptr;
  const DropTable* mDropTable = nullptr;
  SceneUnitTable mSceneUnits;
  int mLevel = 0;
  int mAlarmTimer = 0;
  BattleFlags mBoundFlags;
  bool mClearedBefore = false;
  bool mPrologueDone = false;
  bool mEnding = false;
  bool mFinished = false;
  // While the end or fail script runs to its end, its own mission commands
  // do nothing.
  bool mRunningEndScript = false;
  std::vector<WorldObjectHandle> mBosses;
  std::vector<BattleStuff::EggUnit> mEggs;
  bool mSkipEpilogue = true;
  bool mUpgradeMode = false;
  Expression mUpgrade;
  const Stage* mStage;
  BattleCamera mCamera;
  Formation mFormation;
  Campaign* mCampaign = nullptr;
};

#endif
