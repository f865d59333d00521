/*
 * Runs one battle on one stage: start() ties it to the campaign's flags and fills the map, then
 * each update() call advances one pass until it returns 1. A pass belongs to the prologue, play or
 * epilogue, or does the step between two of them, and update() picks which from a few member
 * flags. Play draws first, then lets the overlays, the first waiting phase or the main script act,
 * and steps the units unless the world is frozen. The end of play is only noted when it comes and
 * is carried out near the top of a later pass.
 */
#include "battle/Battle.h"

#include "battle/BattlePhases.h"
#include "battle/unit/Chara.h"
#include "battle/unit/Generator.h"
#include "battle/unit/PassiveObject.h"
#include "battle/unit/Player.h"
#include "battle/unit/Shot.h"
#include "battle/unit/Treasure.h"
#include "data/SystemData.h"
#include "data/campaign/Campaign.h"
#include "data/definition/DropTable.h"
#include "data/definition/Shell.h"
#include "data/definition/Stage.h"
#include "input/InputState.h"
#include "render/SceneRenderer.h"
#include "render/container/ContainerImpl.h"
#include "render/container/Model.h"
#include "sound/BGM.h"
#include "util/math/RandomUtil.h"
#include "util/service/Services.h"
#include "util/text/Cp932.h"
#include "util/time/FrameCounter.h"

#include "GameLib/GameLib.h"
#include "GameLib/Math/Functions.h"

#include <string>

using GameLib::Math::Vector2;
using GameLib::Math::Vector3;

namespace {

// Eggs hatch when the camera comes nearer than 500 units.
constexpr float hatchSquare = 500.f * 500.f;
// Units outside the map grown by this are removed (vanishIfOut).
constexpr float outsideMargin = 32.f;

// The model stays owned by its container in SystemData; the battle keeps only its address. An
// unknown name, a container without content and one with no models all halt here.
const Model& requiredShadow() {
  Database<FoldingContainer>& containers = Services::require<SystemData>().foldingContainer;
  FoldingContainer* shadow = containers.get("影"_sj);
  if (shadow) {
    shadow->ensureLoaded();
  }
  const ContainerImpl* impl = shadow ? shadow->container().get() : nullptr;
  if (!impl || impl->models().count() == 0) {
    const std::string message = containers.path() + ": the shadow \"影\" with a model is required"_sj;
    HALT(message.c_str());
  }
  return *impl->models().at(0);
}

} // namespace

void SceneUnitTable::clear() {
  shells.clear();
  weights.reset(0);
}

// Keeps the addresses of the stage and the difficulty, so both must outlive the battle.
Battle::Battle(const Stage& stage, int* difficulty)
  : mWorld(std::make_unique<World>()), mMap(std::make_unique<Map2D::Map>()), mDifficulty(difficulty), mStage(&stage) {
  // Finished at 0: the first target is eased to, not jumped to.
  mFade.init(fadeFrames);
  // reset() below jumps the fade to this target before aiming at 1, so a new battle fades in from
  // 0.
  mFade.setTarget(0.f);
  mShadowModel = &requiredShadow();
  mCamera.clear();
  mFormation.clear();
  reset();
  loadStage();
}

// Runs neither reset() nor loadStage().
Battle::Battle(const Stage& stage, int* difficulty, Unloaded) : mDifficulty(difficulty), mStage(&stage) {}

// Clears these while the world and the map still exist, since members are destroyed only after
// this body.
Battle::~Battle() {
  mEggs.clear();
  mPhases.clear();
  mUnits.clear();
  mNamedUnits.clear();
}

void Battle::resetCamera() {
  Camera& camera = Services::require<SceneRenderer>().camera();
  camera.reset();
  camera.jumpNext();
  // Seen from straight above: pitch 90, yaw -90, distance 1.
  camera.pitch.setTarget(90.f);
  camera.distance.setTarget(1.f);
  camera.yaw.setTarget(-90.f);
  camera.mode = Camera::orthographic;
}

void Battle::reset() {
  resetCamera();
  mDelayedHead = mDelayedTail = -1;
  mDelayedFreeCount = 0;
  // Fills the free stack from the highest index down, which leaves slot 0 on top.
  for (int i = delayedSpawnCapacity - 1; i >= 0; --i) {
    mDelayedSpawns[i] = DelayedSpawn();
    mDelayedFree[mDelayedFreeCount++] = i;
  }
  mWorld->clear();
  mUnits.clear();
  mNamedUnits.clear();
  for (ScriptRunner* runner : {&mPrologueRunner, &mEpilogueRunner}) {
    runner->script().clear();
    runner->talk().clear();
  }
  for (Script* script : {&mMainScript, &mStartScript, &mEndScript, &mFailScript}) {
    script->clear();
  }
  mTalkScene.clear();
  mPhases.clear();
  mOverlays.clear();
  mPhaseEnded = false;
  mRetryRequested = false;
  mSpoils.clear();
  // Jumps to whatever target was pending, then aims at 1. After fadeOut() that target is 0 and the
  // battle fades in again; if it was already 1, there is no fade.
  mFade.jumpTo(mFade.target());
  mFade.setTarget(1.f);
  mFlags.clear();
  mDropTable = nullptr;
  mSceneUnits.clear();
  mLevel = 0;
  mAlarmTimer = 0;
  mBoundFlags = BattleFlags();
  mClearedBefore = false;
  mPrologueDone = false;
  mEnding = false;
  mFinished = false;
  mBosses.clear();
  mSkipEpilogue = true;
  mUpgradeMode = false;
  mUpgrade = Expression();
  mEggs.clear();
  mCamera.clear();
  mFormation.clear();
}

// Returns a reference into the flag table, so callers change the counter in place; an undeclared
// name halts.
int& Battle::requireCounter(std::string_view name) {
  int* counter = mFlags.findIntegerOrNull(name);
  if (!counter) {
    const std::string message =
        std::string(FlagTable::declarationsPath) + ": the variable \"" + std::string(name) + "\" is required";
    HALT(message.c_str());
  }
  return *counter;
}

void Battle::start(Campaign& campaign) {
  mCampaign = &campaign;
  // The parent goes in before the lookups below, which reach the campaign's counters through
  // mFlags.
  mFlags.setParent(&campaign.flags());
  // The campaign counters a battle keeps must all be declared.
  for (const char* name : {"winCount", "loseCount", "escapeCount"}) {
    // Only the check matters here: a missing counter halts at the start of the battle, not when
    // its outcome is being counted.
    requireCounter(name);
  }
  // A retry goes through start() too, so it adds to this count as well.
  requireCounter("battleCount") += 1;
  bindFlags();
  mClearedBefore = campaign.stageRecords().get(*mStage, difficulty()) >= 1;
  populate();
}

// Rebuilds the scene from the map's own objects. It runs at the start, after the prologue and
// before the epilogue of a won battle, so nothing that happened to the units before carries over.
void Battle::populate() {
  mUnits.clear();
  mNamedUnits.clear();
  mWorld->clear();
  mMap->createObjects(*this);
  const Vector2 centre = mMap->centre();
  Tween3& lookAt = Services::require<SceneRenderer>().camera().lookAt;
  lookAt.jumpTo(Vector3(centre.x, centre.y, 0.f));
  lookAt.jumpNext();
}

int Battle::frameCount() const { return mBoundFlags.count ? *mBoundFlags.count : 0; }

int Battle::bombCount() const { return mBoundFlags.bombCount ? *mBoundFlags.bombCount : 0; }

// --- The pass ---

int Battle::update(Campaign& campaign) {
  // The states are tested in the order prologue, ending, retry, end of play, play. If a retry and
  // an end of play are both pending, the retry wins, and its reset() drops the other.
  mCampaign = &campaign;
  const PlayerInput& merged = Services::require<InputState>().player(-1);
  if (!mPrologueDone) {
    mWorld->preUpdate();
    draw();
    mWorld->update(mMap.get());
    const int r = mPrologueRunner.script().update(&campaign, &mFlags, &mPrologueRunner.talk());
    // The script reports 0 while it still runs; holding the skip button ends the prologue
    // regardless.
    if (r == 0 && !merged.isDown(InputButton::messageSkip)) {
      return 0;
    }
    mPrologueDone = true;
    populate();
    mTalkScene.clear();
    mStartScript.runToEnd(&campaign, &mFlags, &mTalkScene);
    return 0;
  }
  if (mEnding) {
    if (mFinished) {
      return 1;
    }
    mWorld->preUpdate();
    draw();
    mWorld->update(mMap.get());
    const int r = mEpilogueRunner.script().update(&campaign, &mFlags, &mEpilogueRunner.talk());
    // With mSkipEpilogue off, the button works only when the campaign already has a record of this
    // stage.
    const bool skippable = mSkipEpilogue || campaign.stageRecords().contains(*mStage);
    if (r != 0 || (merged.isDown(InputButton::messageSkip) && skippable)) {
      mFinished = true;
    }
    return 0;
  }
  if (mRetryRequested) {
    reset();
    loadStage();
    start(campaign);
    // reset() cleared this flag; without setting it again, the next pass would replay the
    // prologue.
    mPrologueDone = true;
    mTalkScene.clear();
    mStartScript.runToEnd(&campaign, &mFlags, &mTalkScene);
    return 0;
  }
  // A loss takes two more passes after endPlay(): this one marks it finished and returns 0, the
  // next returns 1. A win runs the epilogue in between.
  if (mPhaseEnded) {
    mEnding = true;
    if (mResult == Complete) {
      mSpoils.rollSceneDrops(mLevel, difficulty());
      populate();
    } else {
      mFinished = true;
    }
    return 0;
  }

  mWorld->preUpdate();
  draw();
  drawHud();
  bool frozen = false;
  // Overlays come before phases: while one is left, no phase is updated and the world stands
  // still.
  if (!mOverlays.empty()) {
    mMainScript.draw();
    updateOverlays();
    frozen = true;
  } else if (!mPhases.isEmpty()) {
    // Only the first phase runs; later ones wait for it to be erased. The freeze is read before
    // its update, so it holds for this pass even if the phase ends in it.
    List<BattleStuff::Phase>::Node* node = mPhases.first();
    BattleStuff::Phase& phase = *node->value;
    frozen = phase.freezesWorld();
    mMainScript.draw();
    if (frozen) {
      mTalkScene.draw();
    } else {
      mTalkScene.drawAndUpdate();
    }
    if (phase.update(*this) == 1) {
      mPhases.erase(node);
    }
  } else {
    if (mBoundFlags.count) {
      *mBoundFlags.count += 1;
    }
    // missionFailed() pushes a phase, so the next pass takes the phase branch and the loss is not
    // counted again.
    if (mUnits.counter(UnitContainer::Players) == 0) {
      missionFailed(campaign);
      mMainScript.draw();
      mTalkScene.drawAndUpdate();
    } else {
      mMainScript.update(&campaign, &mFlags, &mTalkScene);
    }
  }
  if (!frozen) {
    // Dead units go first, then the names that pointed at them, so the steps after hatching and
    // spawning work on the units that are left.
    removeUnits();
    purgeNamedUnits();
    hatchEggs();
    runDelayedSpawns();
    stepMotionAndFormation();
    stepUnits();
  }
  applyFade();
  return 0;
}

void Battle::removeUnits() {
  const Math::Rectangle bounds = mMap->bounds();
  const Math::Rectangle area(bounds.min.x - outsideMargin, bounds.min.y - outsideMargin, bounds.max.x + outsideMargin,
                             bounds.max.y + outsideMargin);
  UnitContainer::Iterator it(mUnits);
  while (Unit* unit = it.next()) {
    bool remove = true;
    // The first test that fits decides: a unit with no hp that is also outside the map dies
    // instead of vanishing.
    if (unit->hp() <= 0) {
      unit->die(*this);
    } else if (!unit->object()) {
      unit->fireVanishEffect(*this);
    } else if (unit->isOutside(area)) {
      unit->vanish();
    } else {
      remove = false;
    }
    if (!remove) {
      continue;
    }
    // Counts a removed side 1 character whichever of the three ways it went, leaving the map
    // included.
    if (unit->kind() == Unit::CharaKind && unit->side() == 1 && mBoundFlags.destroyEnemyCount) {
      *mBoundFlags.destroyEnemyCount += 1;
    }
    it.erase();
  }
  mUnits.purge();
}

void Battle::purgeNamedUnits() {
  // erase() already returns the following entry, so the iterator moves on by itself only when the
  // entry is kept.
  for (auto it = mNamedUnits.begin(); it != mNamedUnits.end();) {
    const WorldObject* object = it->second.get();
    if (!object || !object->unit) {
      it = mNamedUnits.erase(it);
    } else {
      ++it;
    }
  }
}

void Battle::hatchEggs() {
  const Vector3& camera = Services::require<SceneRenderer>().camera().target();
  std::vector<BattleStuff::EggUnit> waiting;
  // Hatching creates units only: the list is not touched meanwhile.
  std::vector<BattleStuff::EggUnit> eggs;
  // The swap leaves mEggs empty, so eggs added while hatching cannot disturb the loop over this
  // list.
  eggs.swap(mEggs);
  for (const BattleStuff::EggUnit& egg : eggs) {
    const float dx = egg.position.x - camera.x;
    const float dy = egg.position.y - camera.y;
    // Height is ignored and the limit itself is too far: dx 300 and dy 400 give 250000, which is
    // not below 250000, so the egg waits.
    if (!(dx * dx + dy * dy < hatchSquare)) {
      waiting.push_back(egg);
      continue;
    }
    for (int i = 0; i < egg.count; ++i) {
      if (egg.hasDirection) {
        createUnitAt(egg.position, egg.shell, 1, 0, egg.direction);
      } else {
        createUnitFacingCentre(egg.position, egg.shell, 1, 0);
      }
    }
  }
  // Eggs laid while hatching wait behind the others.
  waiting.insert(waiting.end(), mEggs.begin(), mEggs.end());
  mEggs.swap(waiting);
}

void Battle::runDelayedSpawns() {
  bool fired = false;
  // Spawns queued while these fire (a spawned unit's own appear effect) join
  // the tail and are visited in this pass too. Fired records stay in the
  // list until after the walk, so the pool bounds it.
  for (int i = mDelayedHead; i >= 0; i = mDelayedSpawns[i].next) {
    DelayedSpawn& record = mDelayedSpawns[i];
    if (record.state == 1) {
      // A delay of 2 drops to 1, then to 0, and fires on the third visit. A record that joins
      // during the walk is counted down in this same pass.
      if (record.delay == 0) {
        // The slot is not freed until the walk is over, so a spawn queued by this call cannot
        // overwrite the request being used.
        record.state = 2;
        spawnDelayed(record.request);
        fired = true;
      } else {
        record.delay -= 1;
      }
    }
  }
  if (!fired) {
    return;
  }
  for (int i = mDelayedHead; i >= 0;) {
    DelayedSpawn& record = mDelayedSpawns[i];
    // Read before the record is reset, which wipes its links.
    const int following = record.next;
    // Unlinks the record from both neighbours; where there is none, the head or the tail moves
    // instead. The slot then returns to the free stack.
    if (record.state == 2) {
      (record.previous >= 0 ? mDelayedSpawns[record.previous].next : mDelayedHead) = record.next;
      (record.next >= 0 ? mDelayedSpawns[record.next].previous : mDelayedTail) = record.previous;
      record = DelayedSpawn();
      mDelayedFree[mDelayedFreeCount++] = i;
    }
    i = following;
  }
}

void Battle::stepMotionAndFormation() {
  {
    UnitContainer::Iterator it(mUnits);
    while (Unit* unit = it.next()) {
      unit->advanceMotion(*this);
    }
  }
  // Three party members give 2 * sqrt(3 * 192) = 2 * 24 = 48; none gives 0. All motion is advanced
  // before the centroid is taken, so the formation follows this pass's positions.
  mFormation.count = mUnits.counter(UnitContainer::PartyCharas);
  mFormation.radius = 2.f * GameLib::Math::sqrt(static_cast<float>(mFormation.count) * 192.f);
  mFormation.update(mFormation.centroid(mUnits));
  mCamera.update(*mMap);
}

void Battle::stepUnits() {
  mWorld->update(mMap.get());
  {
    UnitContainer::Iterator it(mUnits);
    while (Unit* unit = it.next()) {
      unit->commonUpdate(*this);
    }
  }
  if (mAlarmTimer > 0) {
    mAlarmTimer -= 1;
  }
  // Once true, the mode stays on and the expression is no longer evaluated, until reset().
  if (!mUpgradeMode && !mUpgrade.isEmpty() && mUpgrade.evaluate(mCampaign, &mFlags) != 0) {
    mUpgradeMode = true;
  }
}

void Battle::updateOverlays() {
  for (BattleStuff::Overlay& overlay : mOverlays) {
    overlay.time += 1.f;
    // The last frame is still shown: started at 0 with length 30, an overlay goes at time 31.
    if (overlay.time > overlay.model->length()) {
      overlay.active = false;
    }
  }
  std::erase_if(mOverlays, [](const BattleStuff::Overlay& overlay) { return !overlay.active; });
}

void Battle::applyFade() { Services::require<SceneRenderer>().fade(mFade); }

void Battle::draw() {
  SceneRenderer& renderer = Services::require<SceneRenderer>();
  mMap->draw(frameCounterTime());
  mWorld->draw();
  UnitContainer::Iterator it(mUnits);
  while (Unit* unit = it.next()) {
    unit->drawShadow(*mShadowModel);
  }
  renderer.flushQueues();
}

// --- Overlays and the alarm ---

void Battle::addOverlay(const Model& model, const DrawState& state, float startTime) {
  BattleStuff::Overlay overlay;
  overlay.time = startTime;
  // Only the address is kept, so the model must outlive the overlay.
  overlay.model = &model;
  overlay.state = state;
  mOverlays.push_back(overlay);
}

void Battle::raiseAlarm(int side) {
  if (side == 1) {
    // stepUnits() takes one off at its end, so an alarm raised during a unit's update is still 1
    // throughout the next unfrozen pass.
    mAlarmTimer = 2;
  }
}

// --- Phases ---

void Battle::pushPhase(std::unique_ptr<BattleStuff::Phase> phase) { mPhases.adopt(phase.release()); }

void Battle::endPlay(int result) {
  mPhaseEnded = true;
  mResult = result;
}

void Battle::fadeOut() {
  mFade.setTarget(0.f);
  if (BGM* music = Services::find<BGM>()) {
    music->stop();
  }
}

void Battle::missionComplete(Campaign& campaign) {
  // The end and fail scripts may themselves hold missionComplete or missionFailed commands. The
  // shared flag makes such nested calls do nothing, so one outcome is counted and one phase
  // pushed.
  if (mRunningEndScript) {
    return;
  }
  mRunningEndScript = true;
  mEndScript.runToEnd(&campaign, &mFlags, &mTalkScene);
  mRunningEndScript = false;
  // Raised after the script, which therefore still sees the old count.
  mFlags.findInteger("winCount") += 1;
  pushPhase(std::make_unique<BattleStuff::Complete>());
}

void Battle::missionFailed(Campaign& campaign) {
  if (mRunningEndScript) {
    return;
  }
  // A loss drops any talk still showing before its script runs; a win keeps it.
  mTalkScene.clear();
  mRunningEndScript = true;
  mFailScript.runToEnd(&campaign, &mFlags, &mTalkScene);
  mRunningEndScript = false;
  mFlags.findInteger("loseCount") += 1;
  pushPhase(std::make_unique<BattleStuff::Failed>());
}

void Battle::openPause() {
  // Ignored while any phase is waiting, so pauses do not pile up; escape() and retry() make no
  // such check.
  if (hasPhase()) {
    return;
  }
  pushPhase(std::make_unique<BattleStuff::Pause>(*this));
}

void Battle::escape() {
  mFlags.findInteger("escapeCount") += 1;
  pushPhase(std::make_unique<BattleStuff::Escape>());
}

// Only queues the phase; the stage is reloaded in update() once mRetryRequested is set.
void Battle::retry() { pushPhase(std::make_unique<BattleStuff::Retry>()); }
