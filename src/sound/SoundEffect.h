#ifndef QM_SOUND_SOUNDEFFECT_H
#define QM_SOUND_SOUNDEFFECT_H

// A sound-effect record of a sound list, and the master volume of all
// sound effects.

class SoundEffect {
public:
  // "SEVolume" / 10, set by Config::apply.
  static float masterVolume;
};

#endif
