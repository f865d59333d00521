#include "sound/SoundEffectQueue.h"

void SoundEffectQueue::update() { ++mUpdateCount; }
