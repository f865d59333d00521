#ifndef QM_TESTS_SUPPORT_PLAYEDSOUNDS_H
#define QM_TESTS_SUPPORT_PLAYEDSOUNDS_H

// Which sound effects were asked to play, read from the effects themselves.
// Tests mix nothing, so an effect that played sounds on through its own
// player; a play while its wave loads, or while it sounds already, leaves a
// voice of its wave in the voice queue instead. Taking an effect forgets
// its plays: it gives its wave and player back (SoundEffect::unload), so
// that the next take shows only the plays made since. A wave that fails to
// load plays nothing and shows nothing.

#include "data/SystemData.h"
#include "sound/SoundEffect.h"
#include "sound/SoundEffectQueue.h"
#include "sound/SoundList.h"
#include "util/service/Services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace QmTest {

using SoundNames = std::vector<std::string>;

inline bool hasPlayed(const SoundEffect& effect) {
  if (effect.isSounding()) {
    return true;
  }
  const SoundEffectQueue* queue = Services::find<SoundEffectQueue>();
  if (!effect.wave() || !queue) {
    return false;
  }
  for (int i = 0; i < queue->voiceCount(); ++i) {
    if (queue->voice(i).wave == effect.wave()) {
      return true;
    }
  }
  return false;
}

// Whether the effect played since it was last taken.
inline bool takePlayed(SoundEffect& effect) {
  const bool played = hasPlayed(effect);
  effect.unload();
  return played;
}

// Whether the effect of that name in the running SystemData's main sound
// list played since it was last taken.
inline bool takeSound(const char* name) {
  SoundEffect* effect = Services::require<SystemData>().sound.get(name);
  EXPECT_NE(effect, nullptr) << name;
  return effect && takePlayed(*effect);
}

// The system sounds of the menus ("cursorOk", "cursorCancel", "saved", in
// that order) of the running SystemData that played since the last take.
inline SoundNames takeSystemSounds() {
  SoundList& sounds = Services::require<SystemData>().resources.sounds;
  SoundNames played;
  for (const char* name : {"cursorOk", "cursorCancel", "saved"}) {
    SoundEffect* effect = sounds.find(name);
    EXPECT_NE(effect, nullptr) << name;
    if (effect && takePlayed(*effect)) {
      played.push_back(name);
    }
  }
  return played;
}

// Forgets the system sounds played so far.
inline void forgetSystemSounds() { takeSystemSounds(); }

} // namespace QmTest

#endif
