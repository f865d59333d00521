#ifndef QUILLMARSH_TOOLS_ASSETS_MUSIC_H
#define QUILLMARSH_TOOLS_ASSETS_MUSIC_H

#include "AssetFiles.h"

#include <string>
#include <vector>

namespace QmAssets {

constexpr int MUSIC_RATE = 22050;

enum class Instrument { Square, Triangle, Sine, Bell, Pluck, Pad, Bass, Kick, Snare, Hat };

struct ScoreNote {
  double startBeat = 0, beats = 0;
  std::vector<double> frequencies; // one per chord tone; drums ignore them
};

struct ScoreVoice {
  Instrument instrument = Instrument::Square;
  double volume = 1;
  std::vector<ScoreNote> notes;
};

// A looping piece as its text describes it (format in music/README.txt).
struct Score {
  double tempo = 120; // beats per minute
  int beatsPerBar = 4;
  int bars = 0;    // the whole length
  int loopBar = 0; // playback resumes at this bar after the end
  std::vector<ScoreVoice> voices;

  long sampleOfBeat(double beat) const; // at MUSIC_RATE
  long totalSamples() const { return sampleOfBeat(static_cast<double>(bars) * beatsPerBar); }
  long loopSample() const { return sampleOfBeat(static_cast<double>(loopBar) * beatsPerBar); }
  double loopSeconds() const { return loopBar * beatsPerBar * 60.0 / tempo; }
};

// Errors are AssetErrors of the form "file:line: reason".
Score parseScore(const std::string& text, const std::string& fileName);

// Mono samples (-1..1), exactly totalSamples() long. Sound that rings past
// the end is folded back onto the loop's start, so the loop joins seamlessly.
std::vector<float> renderScore(const Score& score);

// An Ogg Vorbis file (mono, quality about 0.2) of the samples.
Bytes encodeVorbis(const std::vector<float>& samples, int rate, const std::string& title);

} // namespace QmAssets

#endif
