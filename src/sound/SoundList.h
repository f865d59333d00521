#ifndef QM_SOUND_SOUNDLIST_H
#define QM_SOUND_SOUNDLIST_H

// A named list of sound effects read from one nml file, the system sounds
// "arc/system/sound/list.txt": the root's "member" children in order (the
// record form is in SoundEffect.h), "file" names taken relative to the
// list's folder. A member's "name" indexes it; a later member of the same
// name takes the name.

#include "sound/SoundEffect.h"
#include "util/container/Bimap.h"
#include "util/container/MyString.h"

#include <memory>
#include <set>
#include <string_view>
#include <vector>

class SoundList {
public:
  SoundList() = default;
  SoundList(const SoundList&) = delete;
  SoundList& operator=(const SoundList&) = delete;

  // Reads the list strictly (a missing file or a syntax error halts),
  // replacing what it held.
  void load(const char* path);

  // SoundEffect::playNow of the named effect at full scale. A name the list
  // lacks plays nothing; it is reported once on the debug stream.
  void play(std::string_view name);

  // The effect of a name, or null.
  SoundEffect* find(std::string_view name);
  int count() const { return static_cast<int>(mEffects.size()); }
  // The effect at an index (which must be below count).
  SoundEffect& at(int index);
  const MyString& path() const { return mPath; }

private:
  MyString mPath;
  std::vector<std::unique_ptr<SoundEffect>> mEffects;
  Bimap mNames;
  std::set<MyString, std::less<>> mReported;
};

#endif
