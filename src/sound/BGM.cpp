/*
 * Loads the track table once, in the base constructor, and turns names and indices into pointers
 * to its entries, which are what play takes. The table is not changed afterwards, so these
 * pointers stay valid as long as the player lives.
 */
#include "sound/BGM.h"

#include "sound/OggBGM.h"

#include "file/nml/NmlElement.h"
#include "file/nml/RecordReading.h"

#include "GameLib/GameLib.h"

#include <string>

// The caller owns the returned player.
BGM* BGM::create(bool musicOn) {
  if (musicOn) {
    return new OggBGM();
  }
  return new DummyBGM();
}

BGM::BGM(const char* tablePath) : mTablePath(tablePath) {
  NmlElement root;
  root.load(tablePath);
  for (const NmlElement* track = root.firstChild(); track; track = track->nextInDocument()) {
    BGMEntry entry;
    entry.name = track->name();
    entry.path = "bgm/" + RecordReading::requiredText(*track, "file") + ".ogg";
    entry.loop = track->attribute("loop")->getFloat(0);
    entry.loopOrigin = track->attribute("loop")->describe();
    // An absent optional attribute leaves the default set in BGMEntry.
    if (track->attributeCount("crossFade") != 0) {
      entry.crossFade = track->attribute("crossFade")->getFloat(0);
    }
    if (track->attributeCount("volume") != 0) {
      entry.volume = track->attribute("volume")->getFloat(0);
    }
    // The size before push_back is the index the entry is about to get, 0 for the first track, so
    // the name has to be inserted first.
    mNames.insert(entry.name, static_cast<int>(mEntries.size()));
    mEntries.push_back(std::move(entry));
  }
}

const BGMEntry* BGM::findEntry(std::string_view name) const {
  const int* index = mNames.find(name);
  return index ? &mEntries[static_cast<std::size_t>(*index)] : nullptr;
}

void BGM::playByName(std::string_view name) {
  const BGMEntry* track = findEntry(name);
  if (!track) {
    GameLib::cout << (mTablePath + ": no track \"" + MyString(name) + "\"; the music fades out").c_str()
                  << GameLib::endl;
  }
  // An unknown name arrives here as null on purpose, which is the request to fade out.
  play(track);
}

const BGMEntry& BGM::entry(int index) const {
  if (index < 0 || index >= entryCount()) {
    const std::string message = mTablePath + ": track " + std::to_string(index) + " does not exist (" +
                                std::to_string(entryCount()) + " tracks)";
    HALT(message.c_str());
  }
  return mEntries[static_cast<std::size_t>(index)];
}

void BGM::playIndex(int index) { play(&entry(index)); }

// Compares addresses, not contents, so a copy of an entry halts as well; entries must come from
// findEntry or entry of this same player.
void BGM::checkEntry(const BGMEntry* entry) const {
  if (!entry) {
    return;
  }
  for (const BGMEntry& own : mEntries) {
    if (&own == entry) {
      return;
    }
  }
  const std::string message = mTablePath + ": a track that is not in the table was asked for";
  HALT(message.c_str());
}

DummyBGM::DummyBGM(const char* tablePath) : BGM(tablePath) {}

void DummyBGM::setVolume(float volume) {
  // Silent: the value is only remembered.
  mVolume = volume;
}

double DummyBGM::getTime() { return 0.0; }

// The check makes a foreign entry halt with music off too.
void DummyBGM::play(const BGMEntry* entry) { checkEntry(entry); }
