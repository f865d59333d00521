#include "sound/SoundEffectQueue.h"

namespace {
SoundEffectQueue* gQueue = nullptr;
}

void SoundEffectQueue::create() {
  if (!gQueue) {
    gQueue = new SoundEffectQueue();
  }
}

void SoundEffectQueue::destroy() {
  delete gQueue;
  gQueue = nullptr;
}

SoundEffectQueue* SoundEffectQueue::instance() {
  return gQueue;
}

void SoundEffectQueue::update() {
  ++mUpdateCount;
}
