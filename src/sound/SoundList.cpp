/*
 * Loads a list of effects and plays them by name. load stores the effects in file order and maps
 * names to their indices; find resolves a name through that map, and play builds on find.
 */
#include "sound/SoundList.h"

#include "file/nml/NmlElement.h"
#include "file/nml/RecordReading.h"
#include "util/text/StringUtil.h"

#include "GameLib/GameLib.h"

#include <string>

void SoundList::load(const char* path) {
  NmlElement root;
  root.load(path);
  mPath = path;
  // A path without a folder has an empty one: its files are in the working folder.
  const MyString folder = mPath.find('/') == MyString::npos ? MyString() : StringUtil::directory(mPath);
  // Destroys the old effects, which return their waves; pointers obtained earlier from find or at
  // end here.
  mEffects.clear();
  mNames.clear();
  mReported.clear();
  for (auto member = root.children("member"); member; ++member) {
    // Taken before the push, so it is the new effect's position. Unnamed members occupy an index
    // as well and are reached through at.
    const int index = count();
    mEffects.push_back(std::make_unique<SoundEffect>());
    if (member->attributeCount("name") != 0) {
      mNames.insert(RecordReading::requiredText(*member, "name"), index);
    }
    mEffects.back()->read(*member, folder);
  }
}

SoundEffect* SoundList::find(std::string_view name) {
  const int* index = mNames.find(name);
  return index ? mEffects[static_cast<std::size_t>(*index)].get() : nullptr;
}

SoundEffect& SoundList::at(int index) {
  if (index < 0 || index >= count()) {
    const std::string message =
        mPath + ": sound " + std::to_string(index) + " does not exist (" + std::to_string(count()) + " sounds)";
    HALT(message.c_str());
  }
  return *mEffects[static_cast<std::size_t>(index)];
}

void SoundList::play(std::string_view name) {
  if (SoundEffect* effect = find(name)) {
    effect->playNow(1.f);
    return;
  }
  // insert reports true only for a name not yet in the set, which limits the message to one per
  // name until the next load.
  if (mReported.insert(MyString(name)).second) {
    GameLib::cout << (mPath + ": no sound \"" + MyString(name) + "\"; nothing plays").c_str() << GameLib::endl;
  }
}
