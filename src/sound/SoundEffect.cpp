#include "sound/SoundEffect.h"

float SoundEffect::masterVolume = 0.3f;
