// The sounds of an arts record, played by their distance from the camera.

#include "data/definition/Arts.h"

#include "data/SystemData.h"
#include "render/SceneRenderer.h"
#include "util/service/DebugNotes.h"
#include "util/service/Services.h"

#include "GameLib/Math/Functions.h"

namespace {

// Squared, so that squared distances compare with it directly, without a root.
constexpr float silentSquare = 800.f * 800.f;
constexpr float fullSquare = 200.f * 200.f;

void reportMissing(const SystemData& systemData, const MyString& name) {
  writeDebugOnce(systemData.sound.path() + ": no sound \"" + name + "\" (an arts sound plays nothing)");
}

} // namespace

// Full volume up to 200 units, then 200 divided by the distance: at 400 units sqrt(40000 / 160000)
// gives 0.5. Just below 800 units it is still about 0.25, and at 800 it drops straight to 0.
float Arts::distanceFactor(float squareDistance) {
  // Negated, so that a NaN distance also counts as silent.
  if (!(squareDistance < silentSquare)) {
    return 0.f;
  }
  if (squareDistance <= fullSquare) {
    return 1.f;
  }
  return GameLib::Math::sqrt(fullSquare / squareDistance);
}

void Arts::playSounds(const GameLib::Math::Vector3& position) const {
  if (sounds.empty()) {
    return;
  }
  SystemData* systemData = Services::find<SystemData>();
  const SceneRenderer* renderer = Services::find<SceneRenderer>();
  if (!systemData || !renderer) {
    return;
  }
  const GameLib::Math::Vector3 d = position - renderer->camera().target();
  const float factor = distanceFactor(d.x * d.x + d.y * d.y + d.z * d.z);
  if (factor <= 0.f) {
    return;
  }
  for (const ArtsSound& sound : sounds) {
    SoundEffect* effect = systemData->sound.get(sound.name.c_str());
    if (!effect) {
      reportMissing(*systemData, sound.name);
      continue;
    }
    // constVolume lifts only the fade: beyond the silent distance the method has already returned.
    effect->play(sound.constVolume ? 1.f : factor);
  }
}
