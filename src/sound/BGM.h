#ifndef QM_SOUND_BGM_H
#define QM_SOUND_BGM_H

// The global music player: the streamed player (OggBGM, OggBGM.h), or the
// silent DummyBGM when the "BGM" setting is 0. Both read the track table
// "bgm/bgm.txt" when they are made, whatever the setting: one child element
// of the root per track, named after the track, in play-list order:
//   タイトル{file タイトル; loop 2.0; crossFade 0.05; volume 0.8;}
// "file" (→ "bgm/" + file + ".ogg") and "loop" (seconds from the start
// where the track resumes after its end) are required; "crossFade"
// (seconds blended at the loop seam) defaults to 0.01, "volume" (0 to 1)
// to 1. Two tracks of one name: the later one is found by that name.

#include "util/container/Bimap.h"
#include "util/container/MyString.h"

#include <string_view>
#include <vector>

// One track of the table.
struct BGMEntry {
  MyString name;           // the element's name
  MyString path;           // "bgm/" + file + ".ogg"
  double loop = 0.0;       // seconds
  double crossFade = 0.01; // seconds
  float volume = 1.f;      // 0 to 1
  MyString loopOrigin;     // where the table gives "loop", for its message
};

class BGM {
public:
  static constexpr const char* serviceName = "BGM";
  static constexpr const char* listPath = "bgm/bgm.txt";

  // The player for the "BGM" setting (on: streamed, off: silent).
  static BGM* create(bool musicOn);

  virtual ~BGM() = default;
  BGM(const BGM&) = delete;
  BGM& operator=(const BGM&) = delete;

  // Master volume, 0 to 1.
  virtual void setVolume(float volume) = 0;
  // Seconds into the track sounding (0 when none).
  virtual double getTime() = 0;
  // Starts a track of this table; null fades the music out.
  virtual void play(const BGMEntry* entry) = 0;

  // The track of a name, or null.
  const BGMEntry* findEntry(std::string_view name) const;
  // play of the track of that name. A name the table lacks plays no track
  // (the music fades out) and is reported on the debug stream.
  void playByName(std::string_view name);
  // play of the track at an index of the table; an index outside it halts.
  void playIndex(int index);
  void stop() { play(nullptr); }

  int entryCount() const { return static_cast<int>(mEntries.size()); }
  // The track at an index; an index outside the table halts.
  const BGMEntry& entry(int index) const;
  float volume() const { return mVolume; }

protected:
  // Reads the track table (strictly: a missing file, a syntax error or a
  // track without "file" or "loop" halts naming the file and the track).
  explicit BGM(const char* tablePath);
  // Halts unless the entry is null or a track of this table.
  void checkEntry(const BGMEntry* entry) const;

  float mVolume = 0.f;

private:
  MyString mTablePath;
  std::vector<BGMEntry> mEntries;
  Bimap mNames;
};

// Plays nothing; used when music is switched off. It keeps the volume and
// checks each track asked for.
class DummyBGM : public BGM {
public:
  explicit DummyBGM(const char* tablePath = BGM::listPath);

  void setVolume(float volume) override;
  double getTime() override;
  void play(const BGMEntry* entry) override;
};

#endif
