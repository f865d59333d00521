/*
 * Looks up the running SystemData through Services on each sound request by name, so a request
 * made while none is running ends in a debug note instead of a crash.
 */
#include "data/SystemData.h"

#include "util/service/DebugNotes.h"
#include "util/service/Services.h"

#include <initializer_list>
#include <string>

namespace {

void playSystemSound(const char* name) {
  if (SystemData* data = Services::find<SystemData>()) {
    data->resources.sounds.play(name);
    return;
  }
  writeDebugOnce(std::string(SystemResources::soundListPath) + ": no sound \"" + name + "\" (no system data running)");
}

} // namespace

void SystemData::playSound(const char* name) {
  SystemData* data = Services::find<SystemData>();
  // The conditional folds a missing SystemData into the same null as an unknown name, so both end
  // in the one note below.
  if (SoundEffect* effect = data ? data->sound.get(name) : nullptr) {
    effect->play(1.f);
    return;
  }
  writeDebugOnce(std::string("arc/sound/list.txt: no sound \"") + name + "\"; nothing plays");
}

void SystemData::releaseBattleResources() {
  for (Database<FoldingContainer>* list : {&foldingContainer, &wallpaper}) {
    const int n = list->count();
    for (int i = 0; i < n; ++i) {
      list->at(i).unloadIfOnRequest();
    }
  }
  const int sounds = sound.count();
  for (int i = 0; i < sounds; ++i) {
    // Unlike the containers above, which decide for themselves whether to unload, every sound is
    // unloaded without a condition.
    sound.at(i).unload();
  }
}

SystemResources::SystemResources() { sounds.load(soundListPath); }

SystemResources::~SystemResources() = default;

void SystemResources::playCursorOk() { playSystemSound("cursorOk"); }

void SystemResources::playCursorCancel() { playSystemSound("cursorCancel"); }

void SystemResources::playSaved() { playSystemSound("saved"); }
