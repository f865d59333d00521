#ifndef QM_TESTS_SUPPORT_RECORDINGBGM_H
#define QM_TESTS_SUPPORT_RECORDINGBGM_H

// A silent music player that keeps what the game asked of it: the track of
// each play in order (null for a stop, or for a name the table lacks). It
// reads its track table and checks each track as the game's players do.

#include "sound/BGM.h"

#include <vector>

namespace QmTest {

class RecordingBGM : public BGM {
public:
  explicit RecordingBGM(const char* tablePath = BGM::listPath) : BGM(tablePath) {}

  void setVolume(float volume) override { mVolume = volume; }
  double getTime() override { return 0.0; }
  void play(const BGMEntry* entry) override {
    checkEntry(entry);
    plays.push_back(entry);
  }

  // The track of the last play (null before any, and after a stop).
  const BGMEntry* requested() const { return plays.empty() ? nullptr : plays.back(); }

  std::vector<const BGMEntry*> plays;
};

} // namespace QmTest

#endif
