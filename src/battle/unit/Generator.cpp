/*
 * Runs a spawning unit from one entry point, update: on side 0 it first handles deliveries and
 * food, then the members take their turn in runMember. The two halves meet in mLevel, which a
 * delivery raises and runMember reads through rawMemberLimit, so a delivery can reopen a member
 * that had run out. They also share the member timers, which levelUp pushes forward. Members are
 * added after construction; a generator with neither members nor carriers counts up its idle
 * frames until update sets mHp to 0.
 */
#include "battle/unit/Generator.h"

#include "battle/Battle.h"
#include "battle/BattleCamera.h"
#include "battle/unit/Chara.h"
#include "data/SystemData.h"
#include "data/definition/Article.h"
#include "util/math/RandomUtil.h"
#include "util/service/Services.h"
#include "util/text/Cp932.h"

#include "GameLib/GameLib.h"

#include <string>

using GameLib::Math::Vector2;
using GameLib::Math::Vector3;

namespace UnitStuff {

namespace {

constexpr int foodMask = 0x800; // the chip flag
constexpr float collectSquare = 128.f * 128.f;
constexpr int carrierFrames = 60;

const Shell& requiredShell(const char* name) {
  SystemData& systemData = Services::require<SystemData>();
  const Shell* shell = systemData.shell.get(name);
  if (!shell) {
    const std::string message = systemData.shell.path() + ": the Shell \"" + name + "\" is required";
    HALT(message.c_str());
  }
  return *shell;
}

const Shell& generatorShell(int side) {
  if (side == 0) {
    return requiredShell(Generator::partyShellName);
  }
  if (side == 1) {
    return requiredShell("敵ジェネレータ"_sj);
  }
  const std::string message = "a unit generator of side " + std::to_string(side) + " has no Shell";
  HALT(message.c_str());
}

} // namespace

Generator::Generator(int side, Battle& battle) { init(battle, 0, generatorShell(side), side, 0); }

namespace {

// The member limit before a negative result is made 1.
int rawMemberLimit(int n, int g) {
  if (n <= 0 || g < 0) {
    return 0;
  }
  switch (g) {
  case 0:
    return n / 10;
  case 1:
    return n / 5;
  case 2:
    return n / 2;
  case 3:
    return n;
  default:
    return static_cast<int>(static_cast<long long>(n) + 2ll * g - 6);
  }
}

} // namespace

int Generator::memberLimit(int n, int g) {
  const int raw = rawMemberLimit(n, g);
  return raw < 0 ? 1 : raw;
}

void Generator::addMember(const GeneratorParameter& parameter) {
  GeneratorMember member;
  member.shell = parameter.shell;
  member.generateInterval = parameter.generateInterval;
  member.generateNumber = parameter.generateNumber;
  member.unitNumberMax = parameter.unitNumberMax;
  member.nonActiveLimit = parameter.nonActiveLimit;
  mMembers.push_back(member);
}

void Generator::levelUp() {
  mLevel += 1;
  // The push shortens the wait by 60 frames but spawns nothing itself; runMember still makes at
  // most one unit per member and frame.
  for (GeneratorMember& member : mMembers) {
    member.timer += 60;
  }
  static const char* const models[3] = {"level1", "level2", "level3"};
  // Above level 3 the model stays as it is, while the level and the limits go on rising.
  if (mLevel >= 1 && mLevel <= 3) {
    changeModel(models[mLevel - 1]);
  }
}

void Generator::collectFood(Battle& battle) {
  const Vector3 here(mPosition.x, mPosition.y, 0.f);
  // A carrier whose handle has gone invalid counts as a delivery. The index stays put after an
  // erase, because the next carrier has moved into that place.
  for (std::size_t i = 0; i < mCarriers.size();) {
    if (mCarriers[i].isValid()) {
      ++i;
      continue;
    }
    levelUp();
    mCarriers.erase(mCarriers.begin() + static_cast<std::ptrdiff_t>(i));
    battle.createUnit(nullptr, nullptr, &requiredShell("レベルアップ"_sj), mSide, mHpBonus, mAttackBonus, here, 0.f,
                      1.f);
  }
  World& world = battle.world();
  world.searchTarget(mFood, here, foodMask);
  WorldObject* food = mFood.current.get();
  if (!food) {
    return;
  }
  const Vector2 at = food->centre2D();
  if ((at - Vector2(here.x, here.y)).squareLength() >= collectSquare) {
    return;
  }
  // The food is killed before its carrier is made, so a later search does not pick up the same
  // piece again.
  food->kill();
  SystemData& systemData = Services::require<SystemData>();
  FoldingContainer* items = systemData.foldingContainer.get("アイテム"_sj);
  const Model* model = items ? items->model("エサ回収"_sj) : nullptr;
  if (!model) {
    const std::string message =
        systemData.foldingContainer.path() + ": the food carrier (model \"エサ回収\" of \"アイテム\") is required"_sj;
    HALT(message.c_str());
  }
  if (WorldObject* carrier = world.create(model)) {
    carrier->position.setPosition(Vector3(at.x, at.y, 0.f));
    // The carrier starts where the food lay and is sent to the generator over 60 frames; the level
    // rises when its handle dies, not here.
    carrier->position.accelerateTo(here, carrierFrames);
    mCarriers.push_back(WorldObjectHandle(carrier));
  }
}

bool Generator::runMember(Battle& battle, GeneratorMember& member) {
  const int n = member.generateNumber;
  // A limit of 0 (fewer than ten at level 0, say) never runs out.
  const int raw = rawMemberLimit(n, mLevel);
  const int limit = raw < 0 ? 1 : raw;
  if (limit < member.spawned && n > 0 && raw != 0) {
    return false; // exhausted
  }
  // This comes before the timer step, so the timer stands still while the side is full. The member
  // still counts as eligible, which keeps the generator alive.
  if (battle.units().charaCount(mSide) >= member.unitNumberMax) {
    return true;
  }
  member.timer += 1;
  if (member.timer <= member.generateInterval) {
    return true;
  }
  // Subtracting keeps the surplus, where a reset to 0 would lose it. With an interval of 100 the
  // first unit comes on frame 101 and leaves the timer at 1, so the next follows 100 frames later.
  member.timer -= member.generateInterval;
  member.spawned += 1;
  Vector3 direction;
  RandomUtil::direction(direction, RandomUtil::generator(), 0.f, 360.f, 0.f, 0.f);
  const Vector3 at(mPosition.x + direction.x * 24.f, mPosition.y + direction.y * 24.f, 0.f);
  Unit* made = battle.createUnit(nullptr, nullptr, member.shell, mSide, mHpBonus, mAttackBonus, at, 0.f, 1.f);
  // The kind test is what makes the cast to Chara valid. A limit of 0 leaves the unit's own value
  // in place.
  if (made && made->kind() == CharaKind && member.nonActiveLimit != 0) {
    static_cast<Chara*>(made)->setNonActiveLimit(member.nonActiveLimit);
  }
  battle.createUnit(nullptr, nullptr, &requiredShell("ユニット発生"_sj), mSide, mHpBonus, mAttackBonus, at, 0.f, 1.f);
  if (mSide == 0 && battle.boundFlags().createSlaveCount) {
    *battle.boundFlags().createSlaveCount += 1;
  }
  return true;
}

void Generator::update(Battle& battle) {
  if (mSide == 0) {
    collectFood(battle);
  }
  bool eligible = false;
  for (GeneratorMember& member : mMembers) {
    // runMember stands left of the || so that it runs for each member; the other way round, one
    // eligible member would stop the timers of those after it.
    eligible = runMember(battle, member) || eligible;
  }
  if (eligible || !mCarriers.empty()) {
    mIdle = 0;
    return;
  }
  mIdle += 1;
  // The comparison is strict, so mHp drops to 0 on the 61st idle frame in a row.
  if (mIdle > idleLimit) {
    mHp = 0;
  }
}

} // namespace UnitStuff
