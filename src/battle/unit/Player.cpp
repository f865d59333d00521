/*
 * Advances the player unit by one frame and draws its HUD. An update first settles what earlier
 * frames left behind (collected healing and energy, a queued bomb, weapon timers, the change
 * cooldown) and only then reads the input, so a refill or an interval that ends this frame already
 * counts for this frame's shot. Bombs, energy and weapon state stay in each PlayerChara, while the
 * active character's hit points, bonuses and Shell live in the unit and are exchanged on a swap.
 * The world object can be gone at any time, so the code that needs it tests for null first.
 */
#include "battle/unit/Player.h"

#include "battle/Battle.h"
#include "battle/unit/Generator.h"
#include "data/SystemData.h"
#include "data/campaign/Campaign.h"
#include "data/definition/Article.h"
#include "data/definition/Shell.h"
#include "data/definition/Stage.h"
#include "input/InputState.h"
#include "render/SceneRenderer.h"
#include "render/collision/CollisionShape.h"
#include "util/math/MathUtil.h"
#include "util/math/RandomUtil.h"
#include "util/service/Services.h"
#include "util/text/Cp932.h"
#include "widget/FrontEnd.h"
#include "widget/SystemPictures.h"

#include "GameLib/GameLib.h"
#include "GameLib/Math/Functions.h"

#include <algorithm>
#include <string>

using GameLib::Math::Vector2;
using GameLib::Math::Vector3;

namespace UnitStuff {

namespace {

// What a generator bomb's spot must be free of: map walls, pits, water and
// keep-out areas, and party units, enemy units and walls of the world.
constexpr int spotMapMask = 15;
constexpr int spotObjectMask = 67;
constexpr float spotDistance = 32.f;
constexpr float spotRadius = 16.f;
constexpr float spotHeight = 64.f;
// Compared with a squared distance, so no square root is needed.
constexpr float doubleBombSquare = 64.f * 64.f;
constexpr int cutInLines = 50;

// Looks up an article the game cannot do without and stops with a message when it or the wanted
// part is absent. Callers therefore use the slave or weapon part without a test of their own. HALT
// must not return, as the article may be null there.
const Article& requiredArticle(const char* name, bool slave) {
  Database<Article>& articles = Services::require<SystemData>().article;
  const Article* article = articles.get(name);
  if (!article || (slave ? article->slave() == nullptr : article->weapon() == nullptr)) {
    const std::string message =
        articles.path() + ": the article \"" + name + "\" with a " + (slave ? "slave" : "weapon") + " part is required";
    HALT(message.c_str());
  }
  return *article;
}

const Model& cutInModel(const char* name) {
  Database<FoldingContainer>& containers = Services::require<SystemData>().foldingContainer;
  FoldingContainer* container = containers.get(name);
  const Model* model = container ? container->model("main") : nullptr;
  if (!model) {
    const std::string message = containers.path() + ": the cut-in \"" + name + "\" with a model \"main\" is required";
    HALT(message.c_str());
  }
  return *model;
}

// Unit vector of an angle in degrees: 0 gives (1, 0) and 90 gives (0, 1).
Vector2 headingOf(float degrees) { return Vector2(GameLib::Math::cos(degrees), GameLib::Math::sin(degrees)); }

} // namespace

// --- PlayerChara ---

void PlayerChara::gainEnergy() {
  // At maxBombs the bar fills and stays full instead of converting. With capacity 10, energy 9 and
  // 4 bombs, one gain gives 5 bombs and energy 0; ten more leave the bar at 10 until spendBomb
  // turns it into a bomb.
  if (energy < capacity) {
    energy += 1;
  }
  if (energy == capacity && bombs < maxBombs) {
    energy = 0;
    bombs += 1;
  }
}

// The caller checks that there is a bomb to spend; the count is not tested here. With 5 bombs and
// a full bar the count goes to 4 and straight back to 5, and the bar empties.
void PlayerChara::spendBomb() {
  bombs -= 1;
  if (energy == capacity && bombs < maxBombs) {
    energy = 0;
    bombs += 1;
  }
}

const Weapon* PlayerChara::weaponPart() const { return weapon ? weapon->weapon() : nullptr; }

void PlayerChara::stepWeaponTimers(Place place) {
  const Weapon* w = weaponPart();
  if (!w) {
    return;
  }
  // The countdown comes before the empty test below: when the reload ends, the ammo is refilled
  // first, so the same step does not start another reload. With a reload of 90, the step that
  // finds the weapon empty sets 90 and the 90th step after it refills.
  if (place == Place::current && reload > 0) {
    reload -= 1;
    if (reload == 0) {
      ammo = w->number;
    }
  }
  if (interval > 0) {
    interval -= 1;
  }
  // This also runs for the reserve character, so a weapon swapped out empty gets its reload
  // started, but the count then stands still until the character is current again.
  if (reload == 0 && ammo < 1) {
    if (w->reload <= 0) {
      ammo = w->number;
    } else {
      reload = w->reload;
    }
  }
}

// --- Player ---

Player::Player(Battle& battle, int charaType, Campaign& campaign, int playerIndex) : mPlayerIndex(playerIndex) {
  mCharas[0] = makeChara(battle, campaign, charaType);
  mCharaCount = 1;
  setUp(battle, campaign);
}

Player::Player(Battle& battle, int charaTypeA, int charaTypeB, Campaign& campaign) {
  mCharas[0] = makeChara(battle, campaign, charaTypeA);
  mCharas[1] = makeChara(battle, campaign, charaTypeB);
  mCharaCount = 2;
  // mCurrent and mReserve point into the unit's own mCharas array, which stays valid because a
  // Unit cannot be copied.
  mReserve = &mCharas[1];
  setUp(battle, campaign);
}

PlayerChara Player::makeChara(Battle& battle, Campaign& campaign, int charaType) const {
  const PlayerSlot* slot = campaign.slots().findByKind(charaType);
  const Shell* shell = slot ? slot->shell() : nullptr;
  if (!shell) {
    const std::string message = "no player character of type " + std::to_string(charaType);
    HALT(message.c_str());
  }
  PlayerChara chara;
  chara.shell = shell;
  chara.weapon = slot->weapon;
  chara.hpBonus = slot->maxHPBonus(0);
  // The Shell must have a player part, since the capacity is read from it untested. A slot without
  // a weapon is allowed: the character then has no ammo and attack does nothing.
  chara.hp = chara.maxHp = Shell::scaledHP(*shell, battle.difficulty(), battle.level(), chara.hpBonus);
  chara.capacity = shell->player->bombEnergyCapacity;
  chara.ammo = chara.weaponPart() ? chara.weaponPart()->number : 0;
  return chara;
}

void Player::setUp(Battle& battle, Campaign& campaign) {
  mCurrent = &mCharas[0];
  init(battle, mCurrent->hpBonus, *mCurrent->shell, 0, 0);
  // Must follow init, which sets hit points itself; the character's own values replace them so
  // that unit and character agree from the start.
  mHp = mCurrent->hp;
  mMaxHp = mCurrent->maxHp;
  mSlaves.clear();
  if (battle.stage().isExtraMode()) {
    mSlaves.push_back(&requiredArticle("ケッタ"_sj, true));
  } else {
    const PartyList& party = campaign.party();
    for (int i = 0; i < party.count(); ++i) {
      // Goods in the party that are no creatures add nothing to a generator.
      if (party.at(i).slave()) {
        // Only pointers are kept, so the party's articles must outlive this unit.
        mSlaves.push_back(&party.at(i));
      }
    }
  }
}

// Gives -1 for a Shell without a player part, a type for which useBomb does nothing.
int Player::charaType() const { return mShell->player ? mShell->player->charaType : -1; }

const PlayerInput& Player::input() const { return Services::require<InputState>().player(mPlayerIndex); }

void Player::update(Battle& battle) {
  const WorldObject* self = object();
  const BattleFlags& flags = battle.boundFlags();
  // Counts the updates begun below full hit points, before this frame's healing, and only when a
  // counter is bound.
  if (mHp < mMaxHp && flags.playerDamageCount) {
    *flags.playerDamageCount += 1;
  }
  for (int n = battle.camera().takeHeal(self); n > 0; --n) {
    // Each heal is worth a quarter of the maximum, capped: at 30 of 100, two heals give 80 and
    // three give 100.
    mHp = std::min(mHp + mMaxHp / 4, mMaxHp);
  }
  for (int n = battle.camera().takeEnergy(self); n > 0; --n) {
    mCurrent->gainEnergy();
  }
  // Fires what bomb queued in an earlier update. It stands outside the faint test, so a stun in
  // between does not cancel the bomb. Only the weapon's first rank is used, and the current
  // character's ammo and interval are untouched.
  if (mPendingBomb) {
    const Weapon* w = mPendingBomb->weapon();
    mPendingBomb = nullptr;
    if (w && !w->ranks.empty()) {
      fireRank(w->ranks.front(), battle);
    }
  }
  mCurrent->stepWeaponTimers(PlayerChara::Place::current);
  if (mReserve) {
    mReserve->stepWeaponTimers(PlayerChara::Place::reserve);
  }
  if (mCooldown > 0) {
    mCooldown -= 1;
  }
  const PlayerInput& in = input();
  // While fainting, attack is not called and mCharge keeps its value, so a charge whose button was
  // let go during the stun is released once it ends.
  if (!mMotion.isFaint()) {
    steer(in);
    // Bomb, swap and attack exclude one another within a frame, in that order. When useBomb
    // returns false, for instance because the generator's spot is blocked, the frame still goes on
    // to the swap or the attack.
    if (!(in.counter(InputButton::special) == 1 && mCurrent->bombs > 0 && useBomb(battle))) {
      if (in.counter(InputButton::charaChange) == 1 && mReserve && mCooldown == 0) {
        swapCharacters(battle);
      } else {
        attack(battle, in);
      }
    }
  }
  // Outside the faint test, so a stunned player can still pause.
  if (in.counter(InputButton::pause) == 1) {
    battle.openPause();
  }
}

void Player::steer(const PlayerInput& in) {
  const WorldObject* self = object();
  if (!self) {
    return;
  }
  const float moveSpeed = mShell->player->moveSpeed;
  const float facing = self->rotation.z.position;
  if (!in.isDown(InputButton::directionLock) && !mBoundChild.isValid() && !mShell->hasConstAngle) {
    float angle = 0.f;
    float magnitude = 0.f;
    in.stick(&angle, &magnitude);
    if (magnitude > 0.f) {
      // The turn is only recorded, and the move uses the facing read above, so the unit walks
      // along its old heading this frame and curves toward the stick. The stick's angle is negated
      // because its y runs opposite to the map's.
      turn(Math::clampAngleStep(15.f, facing, -angle));
      const Vector2 heading = headingOf(facing);
      addMove(heading.x * moveSpeed, heading.y * moveSpeed, 0.f);
    }
    return;
  }
  const float x = in.x();
  const float y = in.y();
  // Strafing ignores a stick pushed less than about 0.32. Beyond that the speed depends on the
  // direction alone: full along the facing, 0.875 of it sideways and 0.75 backwards.
  if (x * x + y * y > 0.1f) {
    const float direction = -GameLib::Math::atan2(y, x);
    const float speed = moveSpeed * ((GameLib::Math::cos(direction - facing) + 1.f) * 0.5f * 0.25f + 0.75f);
    const Vector2 heading = headingOf(direction);
    addMove(heading.x * speed, heading.y * speed, 0.f);
  }
}

bool Player::useBomb(Battle& battle) {
  switch (charaType()) {
  case 0:
  case 3:
    mCurrent->spendBomb();
    bomb(battle);
    return true;
  case 1:
  case 4:
    // The bomb is spent inside, once the spot has proved free, so a refused attempt costs nothing.
    return generatorBomb(battle);
  default:
    return false;
  }
}

bool Player::generatorBomb(Battle& battle) {
  const WorldObject* self = object();
  if (!self) {
    return false;
  }
  const Vector2 from(mPosition.x, mPosition.y);
  const Vector2 spot = from + headingOf(self->rotation.z.position) * spotDistance;
  CollisionShape shape;
  shape.circle = Math::Circle(spot, spotRadius);
  shape.bottom = 0.f;
  shape.top = spotHeight;
  // The circle covers 16 to 48 units ahead of the player. The segment test adds the stretch from
  // the player's centre to the spot, so a thin wall closer than 16 units also blocks and no
  // generator appears behind it.
  const Map2D::Map& map = battle.map();
  // Every object of those groups counts, the player's own body included.
  if (map.collide(shape, spotMapMask, nullptr) || battle.world().overlapsAny(shape, spotObjectMask, nullptr) ||
      map.segmentHits(Math::Segment(from, spot), spotMapMask)) {
    return false;
  }
  mCurrent->spendBomb();
  if (Generator* generator = battle.createGenerator(mSide, spot)) {
    for (const Article* slave : mSlaves) {
      // The slave part is never null here: setUp takes only party articles that have one, and
      // requiredArticle demands it.
      generator->addMember(*slave->slave());
    }
  }
  return true;
}

// Needs a reserve character, which update checks. The unit's values are saved to the outgoing
// character before the incoming one's overwrite them; bombs, energy, ammo and timers need no copy,
// as they are used in the PlayerChara directly.
void Player::swapCharacters(Battle& battle) {
  PlayerChara& out = *mCurrent;
  PlayerChara& in = *mReserve;
  out.hpBonus = mHpBonus;
  out.attackBonus = mAttackBonus;
  out.hp = mHp;
  out.maxHp = mMaxHp;
  out.shell = mShell;
  mHpBonus = in.hpBonus;
  mAttackBonus = in.attackBonus;
  mHp = in.hp;
  mMaxHp = in.maxHp;
  mShell = in.shell;
  if (WorldObject* self = object()) {
    // The masks come from the Shell, so they are set again for the new one, keeping the object's
    // present owner.
    applyMasks(*self, *mShell, mSide, self->body.ownerObject);
    const Model* model = mShell->model();
    if (model && model != self->model()) {
      self->setModel(model);
    }
  }
  std::swap(mCurrent, mReserve);
  mCooldown = battle.stage().isExtraMode() ? extraChangeCooldown : changeCooldown;
  // Runs after the Shell and bonuses have changed, so the effect is the incoming character's. The
  // charge is dropped because it was counted for the other weapon.
  fireArts(battle, mShell->player->changeEffect);
  mCharge = 0;
}

void Player::attack(Battle& battle, const PlayerInput& in) {
  const Weapon* w = mCurrent->weaponPart();
  if (!w || w->ranks.empty()) {
    return;
  }
  PlayerChara& c = *mCurrent;
  const bool held = in.isDown(InputButton::attack);
  // A weapon whose number is 0 is never held back by its ammo count.
  const bool ammoAllows = c.ammo > 0 || w->number == 0;
  if (w->charge) {
    const int ranks = static_cast<int>(w->ranks.size());
    // With three ranks, charges 1 to 60 give level 0, 61 to 120 level 1 and anything above level
    // 2. A charge of 0 also gives 0, since the division truncates toward zero.
    const int level = std::min((mCharge - 1) / chargeFrames, ranks - 1);
    if (!held) {
      // A release while the interval runs or the ammo is out fires nothing, yet the charge is
      // still lost below.
      if (mCharge > 0 && ammoAllows && c.interval == 0) {
        c.interval = w->interval;
        c.ammo -= 1;
        fireRank(w->ranks[static_cast<std::size_t>(std::max(level, 0))], battle);
      }
      mCharge = 0;
    } else if (ammoAllows && c.interval == 0) {
      // The charge grows only while a shot would be possible; otherwise it waits at its value. The
      // level's effect repeats every 12 frames of charge.
      mCharge += 1;
      if (mCharge % 12 == 0 && level >= 0 && level < static_cast<int>(w->chargeEffects.size())) {
        fireArts(battle, w->chargeEffects[static_cast<std::size_t>(level)]);
      }
    }
    return;
  }
  if (held && ammoAllows && c.interval == 0) {
    c.ammo -= 1;
    c.interval = w->interval;
    fireRank(w->ranks.front(), battle);
  }
}

void Player::fireRank(const WeaponRank& rank, Battle& battle) {
  // Clamped because it indexes the five entries per difficulty.
  const int d = std::clamp(battle.difficulty(), 0, 4);
  WorldObject* self = object();
  if (rank.recoil.time[d] >= 1) {
    // Started with faint enabled, so a recoil that has a faint can stun the player itself. Without
    // an object the last known angle is used.
    mMotion.start(rank.recoil, self ? self->rotation.z.position : mAngle, true, battle.difficulty());
  }
  for (const Arts& arts : rank.arts) {
    shoot(battle, self, arts, 0, rank.attack[d], 0.f, 1.f, false);
  }
}

// Only queues the bomb's article and shows the cut-in; the shots come from the next update. The
// caller has already spent the bomb.
void Player::bomb(Battle& battle) {
  if (int* count = battle.boundFlags().bombCount) {
    *count += 1;
  }
  const int type = charaType();
  if (type == 3) {
    mPendingBomb = &requiredArticle("鳴鈴玉"_sj, false);
    return;
  }
  if (type != 0) {
    return;
  }
  const Model& lines = cutInModel("カットイン効果線"_sj);
  const GameLib::Math::Random& random = RandomUtil::generator();
  for (int i = 0; i < cutInLines; ++i) {
    DrawState state;
    // Spreads the lines over heights from -300 to 300.
    state.translate(0.f, random.getFloat(600.f) - 300.f, 0.f);
    battle.addOverlay(lines, state, -static_cast<float>(i));
  }
  const WorldObject* a = battle.camera().slot(0).object.get();
  const WorldObject* b = battle.camera().slot(1).object.get();
  bool together = false;
  if (a && b) {
    const Vector2 d = objectPosition(*a) - objectPosition(*b);
    // Offsets of 40 and 45 give 3625, below 4096, so the joint bomb is chosen; 40 and 50 give 4100
    // and each player's bomb is the single one. With either camera slot empty it is always the
    // single one.
    together = d.squareLength() < doubleBombSquare;
  }
  mPendingBomb = &requiredArticle(together ? "Wボム"_sj : "ボム"_sj, false);
  battle.addOverlay(cutInModel(together ? "カットインWフレア"_sj : "カットインフレア"_sj), DrawState(), 0.f);
  SystemData::playSound("カットイン"_sj);
}

void Player::drawHud(Battle&, bool mirrored) const {
  const WorldObject* self = object();
  const FrontEnd* frontEnd = Services::find<FrontEnd>();
  SceneRenderer* renderer = Services::find<SceneRenderer>();
  if (!self || !frontEnd || !renderer) {
    return;
  }
  // Multiplying the fixed x positions by s moves them to the other side: the gauge at -360 goes to
  // 360.
  const float s = mirrored ? -1.f : 1.f;
  const float facing = self->rotation.z.position;
  const Vector3 at = renderer->project(self->worldPosition());
  const Vector3 screen(at.x, at.y, 0.f);
  frontEnd->drawOffscreenMarker(screen);
  float stickAngle = 0.f;
  float magnitude = 0.f;
  input().stick(&stickAngle, &magnitude);
  if (magnitude > 0.f) {
    frontEnd->drawDirectionMarkers(screen, facing, -stickAngle);
  } else {
    frontEnd->drawDirectionMarkerA(screen, facing);
  }
  const Weapon* w = mCurrent->weaponPart();
  const SystemPictures* pictures = Services::find<SystemPictures>();
  if (w && w->number > 0 && mCurrent->ammo <= 0 && pictures) {
    // The bar shows only while the weapon is empty and fills as the reload runs down: 30 frames
    // left of 90 draw it two thirds full.
    const float ratio = w->reload > 0 ? static_cast<float>(mCurrent->reload) / static_cast<float>(w->reload) : 0.f;
    pictures->gauge().drawBar1(1.f - ratio, screen.x - 30.f, screen.y - 32.f + 5.f, 60.f, 10.f, 0.f);
  }
  const float gaugeX = -360.f * s;
  const float gaugeY = -184.f;
  frontEnd->drawGauge(gaugeX, gaugeY, mMaxHp > 0 ? static_cast<float>(mHp) / static_cast<float>(mMaxHp) : 0.f);
  TextWriter& text = renderer->textWriter();
  text.setSize(1);
  text.setColor(0xffc0c0c0u);
  text.setCursor(gaugeX - 8.f * s, gaugeY - 24.f);
  if (mirrored) {
    text.alignRight();
  }
  text.drawString(std::to_string(mHp) + "/" + std::to_string(mMaxHp));
  if (pictures) {
    pictures->frameParameter().drawViewBox();
  }
  if (w && w->number > 0) {
    text.setCursor(-296.f * s, -172.f);
    if (mirrored) {
      text.alignRight();
    }
    text.drawString(mCurrent->weapon->name() + " " + std::to_string(mCurrent->ammo) + "/" + std::to_string(w->number));
  }
  const int type = charaType();
  frontEnd->drawBombIcons(type, mCurrent->bombs, PlayerChara::maxBombs, -272.f * s, -260.f, s);
  // The energy bar reuses the bomb icons at half size, with the capacity as their total.
  frontEnd->drawBombIcons(type, mCurrent->energy, mCurrent->capacity, -272.f * s + 48.f * s, -220.f, 0.5f * s);
}

} // namespace UnitStuff
