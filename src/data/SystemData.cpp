#include "data/SystemData.h"

#include "render/container/Model.h"
#include "util/service/Services.h"

#include "GameLib/GameLib.h"

#include <initializer_list>
#include <set>

namespace {

std::string gLastRequested;
std::string gLastSoundRequested;

// A name the system sound list lacks plays nothing; it is reported once.
void playSystemSound(const char* name) {
  gLastRequested = name;
  static std::set<std::string> reported;
  if (reported.insert(name).second) {
    GameLib::cout << "arc/system/sound/list.txt: no sound \"" << name << "\" (no system sound list loaded)"
                  << GameLib::endl;
  }
}

} // namespace

void SystemData::playSound(const char* name) {
  // The main sound list joins with its records; until then a request is
  // recorded and reported once per name, as a name the list lacks would be.
  gLastSoundRequested = name;
  static std::set<std::string> reported;
  if (reported.insert(name).second) {
    GameLib::cout << "arc/sound/list.txt: no sound \"" << name << "\" (no sound list loaded)" << GameLib::endl;
  }
}

const std::string& SystemData::lastSoundRequested() { return gLastSoundRequested; }

void SystemData::releaseBattleResources() {
  for (Database<FoldingContainer>* list : {&foldingContainer, &wallpaper}) {
    const int n = list->count();
    for (int i = 0; i < n; ++i) {
      list->at(i).unloadIfOnRequest();
    }
  }
  // The sound list's waves are unloaded here too once it has its records.
  ++mReleaseCount;
}

SystemResources::SystemResources() {
  mNumbers.load("arc/system/number.txt");
  static const char* const numberNames[numberCount] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "miss"};
  for (int i = 0; i < numberCount; ++i) {
    mNumberModels[i] = mNumbers.model(numberNames[i]);
  }
  mCursor.load("arc/system/cursor.txt");
  mRect.load("arc/system/rect.txt");
  mGauge.load("arc/system/gauge.txt");
  mFrameParameter.read("arc/system/frameParameter.txt");
}

SystemResources::~SystemResources() = default;

void SystemResources::playCursorOk() { playSystemSound("cursorOk"); }

void SystemResources::playCursorCancel() { playSystemSound("cursorCancel"); }

void SystemResources::playSaved() { playSystemSound("saved"); }

const std::string& SystemResources::lastRequested() { return gLastRequested; }
