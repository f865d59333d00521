// The battle variables that units and the HUD count, and the head-up
// display drawn over play: the radar with its blips, the players' gauges,
// the clear time on stages cleared before and the boss bars.

#include "battle/Battle.h"

#include "battle/unit/Player.h"
#include "file/nml/NmlElement.h"
#include "render/SceneRenderer.h"
#include "render/container/Model.h"
#include "util/service/Services.h"
#include "util/time/TimeText.h"
#include "widget/FrontEnd.h"
#include "widget/SystemPictures.h"

#include "GameLib/GameLib.h"

#include <string>

using GameLib::Math::Vector2;
using GameLib::Math::Vector3;

namespace {

constexpr float radarX = 320.f;
constexpr float radarY = 220.f;
// The reach is kept squared so that it can be compared with squareLength without taking a root.
constexpr float radarReachSquare = 768.f * 768.f;
// A unit at the edge of the reach lands 768 / 12 = 64 units from the radar's centre.
constexpr float radarScale = 1.f / 12.f;
// The flag bits of side 0 the blips are chosen by.
constexpr int partyBit = 0x1;
constexpr int enemyBit = 0x2;
constexpr int articleBits = 0x80 | 0x800;

void drawAt(const Model& model, float x, float y) {
  DrawState state;
  state.translate(x, y, 0.f);
  model.draw(state, 0.f);
}

} // namespace

// Declares the variables first, then keeps raw pointers to five of them so that later counting
// needs no lookup by name. Only the frame and player damage counts are zeroed here; the other
// three keep what declare gave them.
void Battle::bindFlags() {
  NmlElement root;
  root.load(flagDeclarationsPath);
  mFlags.declare(root);
  auto bind = [this](const char* name) {
    int* variable = mFlags.findIntegerOrNull(name);
    if (!variable) {
      const std::string message = std::string(flagDeclarationsPath) + ": the variable \"" + name + "\" is required";
      HALT(message.c_str());
    }
    return variable;
  };
  mBoundFlags.bombCount = bind("battle.bombCount");
  mBoundFlags.count = bind("battle.count");
  mBoundFlags.playerDamageCount = bind("battle.playerDamageCount");
  mBoundFlags.createSlaveCount = bind("createSlaveCount");
  mBoundFlags.destroyEnemyCount = bind("destroyEnemyCount");
  *mBoundFlags.count = 0;
  *mBoundFlags.playerDamageCount = 0;
}

void Battle::drawHud() {
  SceneRenderer& renderer = Services::require<SceneRenderer>();
  const FrontEnd* frontEnd = Services::find<FrontEnd>();
  // Without a FrontEnd only the radar is left out; gauges, time, boss bars and overlays are still
  // drawn.
  if (frontEnd) {
    drawAt(frontEnd->main(), radarX, radarY);
    // Blips are placed relative to the look-at point, so the middle of the view is the middle of
    // the radar.
    const Vector3& focus = renderer.camera().target();
    UnitContainer::Iterator it(mUnits);
    while (Unit* unit = it.next()) {
      const WorldObject* object = unit->object();
      if (!object) {
        continue;
      }
      const int flags = object->body.groupMask;
      if ((flags & (partyBit | enemyBit | articleBits)) == 0) {
        continue;
      }
      const Vector2 d = objectPosition(*object) - Vector2(focus.x, focus.y);
      // Written as a negated "less than" so that a NaN distance is skipped too.
      if (!(d.squareLength() < radarReachSquare)) {
        continue;
      }
      // The first matching bit wins: a mask of 0x1 | 0x80 shows the party blip, not the article
      // one.
      const Model& blip = (flags & partyBit)   ? frontEnd->party()
                          : (flags & enemyBit) ? frontEnd->enemy()
                                               : frontEnd->article();
      // A unit at an offset of (240, 120) from the focus is drawn at (340, 230).
      drawAt(blip, d.x * radarScale + radarX, d.y * radarScale + radarY);
    }
  }
  for (int slot = 0; slot < BattleCamera::slotCount; ++slot) {
    const Unit* unit = unitOf(mCamera.slot(slot).object.get());
    // A remnant keeps its object without a unit.
    if (unit && unit->kind() == Unit::PlayerKind) {
      static_cast<const UnitStuff::Player*>(unit)->drawHud(*this, slot == 1);
    }
  }
  TextWriter& text = renderer.textWriter();
  // The count pointer is null until bindFlags has run.
  if (mClearedBefore && mBoundFlags.count) {
    text.setSize(1);
    text.setColor(0xffc0c0c0u);
    text.setCursor(-40.f, 292.f);
    text.drawString(StringUtil::formatBattleTime(static_cast<unsigned>(*mBoundFlags.count)));
  }
  if (const SystemPictures* pictures = Services::find<SystemPictures>()) {
    for (std::size_t i = 0; i < mBosses.size(); ++i) {
      const Unit* boss = unitOf(mBosses[i].get());
      if (!boss) {
        continue;
      }
      // A maximum HP of 0 gives an empty bar instead of a division by zero.
      const float ratio = boss->maxHp() > 0 ? static_cast<float>(boss->hp()) / static_cast<float>(boss->maxHp()) : 0.f;
      // Rows follow the index in mBosses: 258 for entry 0, 226 for entry 2. An entry without a
      // unit is skipped above but still uses up its row.
      pictures->gauge().drawBar2(ratio, -368.f, 258.f - 16.f * static_cast<float>(i), 608.f, 16.f, 0.f);
    }
  }
  // Flushed before the overlays so that they come after everything queued so far.
  renderer.flush();
  for (const BattleStuff::Overlay& overlay : mOverlays) {
    overlay.model->draw(overlay.state, overlay.time);
  }
}
