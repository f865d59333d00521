/*
 * Synthesises the game's short sound effects from a built-in table and packs samples into WAVE
 * bytes. Each table entry pairs a path with a function that calls render with a fixed tone list,
 * seed and filter setting. synthesiseSound finds the entry and runs that function, so samples are
 * computed afresh on each request. encodeWave is a separate last step that takes any sample vector
 * and the rate to write in the header.
 */
#include "Sounds.h"

#include "Image.h" // Noise

#include <algorithm>
#include <cmath>
#include <functional>

namespace QmAssets {
namespace {

constexpr double PI = 3.14159265358979323846;

// One voice of an effect: a waveform whose pitch glides from one frequency
// to another, under an envelope with a short attack and an exponential decay.
enum class Wave { Sine, Square, Triangle, Saw, Noise };

// The table fills this by position, so the field order matters: a tone ending in "4, 6, 0.01" has
// decay 4 and a 6 Hz vibrato swinging the pitch by 1%.
struct Tone {
  Wave wave;
  double start, length; // seconds
  // Both must be above zero, because the glide divides by fromHz and raises the ratio to a
  // fractional power.
  double fromHz, toHz;
  double volume;
  double decay = 6.0;                     // e-folds over the tone's length
  double vibratoHz = 0, vibratoDepth = 0; // depth as a frequency ratio
};

double oscillator(Wave wave, double phase, Noise& noise) {
  const double p = phase - std::floor(phase);
  switch (wave) {
  case Wave::Sine:
    return std::sin(2 * PI * p);
  case Wave::Square:
    return p < 0.5 ? 0.6 : -0.6;
  case Wave::Triangle:
    return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
  case Wave::Saw:
    return (2 * p - 1) * 0.7;
  case Wave::Noise:
    return noise.signedUnit();
  }
  return 0;
}

// Tones are mixed at full precision, then filtered, clamped and faded. They share one noise
// stream, so reordering noise tones changes the result, while the same arguments repeat it.
std::vector<float> render(double seconds, const std::vector<Tone>& tones, std::uint32_t seed, double lowPass = 1.0) {
  const std::size_t count = static_cast<std::size_t>(std::lround(seconds * SOUND_RATE));
  std::vector<double> mixed(count, 0.0);
  Noise noise(seed);
  for (const Tone& t : tones) {
    const std::size_t first = static_cast<std::size_t>(std::lround(t.start * SOUND_RATE));
    const std::size_t n = static_cast<std::size_t>(std::lround(t.length * SOUND_RATE));
    double phase = 0;
    double held = 0;
    // A tone running past the effect's end is cut off there.
    for (std::size_t i = 0; i < n && first + i < count; ++i) {
      const double u = static_cast<double>(i) / n; // 0..1 through the tone
      // The glide is geometric, so equal times cover equal musical intervals: 660 to 330 Hz passes
      // about 467 Hz halfway, not 495.
      double hz = t.fromHz * std::pow(t.toHz / t.fromHz, u);
      if (t.vibratoHz > 0) {
        hz *= 1 + t.vibratoDepth * std::sin(2 * PI * t.vibratoHz * i / SOUND_RATE);
      }
      // Summing per-sample steps keeps the waveform continuous while the pitch changes; computing
      // phase from time and the current hz would distort the glide.
      phase += hz / SOUND_RATE;
      double value;
      if (t.wave == Wave::Noise) {
        // Noise pitched by holding each value for a while: lower "frequency", duller noise.
        if (phase >= 1) {
          // Keeping the fraction holds the average rate at hz. At 2000 Hz the step is about 0.09,
          // so a new value comes roughly every 11 samples.
          phase -= std::floor(phase);
          held = noise.signedUnit();
        }
        value = held;
      } else {
        value = oscillator(t.wave, phase, noise);
      }
      const double attack = std::min(1.0, i / (0.004 * SOUND_RATE));
      // The cubic factor brings the tone down to nearly zero at its end, where the exponential
      // alone would stop at exp(-decay), about 0.14 for decay 2.
      const double envelope = attack * std::exp(-t.decay * u) * (1 - u * u * u);
      mixed[first + i] += value * envelope * t.volume;
    }
  }
  // A one-pole low-pass softens the naive waveforms' edges.
  std::vector<float> out(count);
  double state = 0;
  for (std::size_t i = 0; i < count; ++i) {
    // With lowPass at 1 the output follows the input; smaller values move only that share of the
    // way per sample and sound duller.
    state += lowPass * (mixed[i] - state);
    out[i] = static_cast<float>(std::clamp(state, -1.0, 1.0));
  }
  // Fade the last 5 ms so that no effect ends on a click.
  const std::size_t fade = std::min<std::size_t>(count, SOUND_RATE / 200);
  for (std::size_t i = 0; i < fade; ++i) {
    // Counts back from the end: the last sample is multiplied by 0, the one before by 1/110.
    // Effects under 110 samples fade over their whole length.
    out[count - 1 - i] *= static_cast<float>(i) / fade;
  }
  return out;
}

struct SoundAsset {
  const char* path;
  std::function<std::vector<float>()> synthesise;
};

const std::vector<SoundAsset>& soundTable() {
  // Built on the first call and kept, so the returned reference stays valid.
  static const std::vector<SoundAsset> table = {
      {"arc/system/sound/cursorOk.wav",
       [] {
         return render(
             0.12, {{Wave::Square, 0, 0.05, 880, 880, 0.5, 2}, {Wave::Square, 0.05, 0.07, 1320, 1320, 0.5, 4}}, 1, 0.5);
       }},
      {"arc/system/sound/cursorCancel.wav",
       [] {
         return render(0.15, {{Wave::Triangle, 0, 0.15, 660, 330, 0.7, 4}}, 2, 0.6);
       }},
      {"arc/system/sound/saved.wav",
       [] {
         return render(0.36,
                       {{Wave::Sine, 0, 0.12, 1047, 1047, 0.5, 3},
                        {Wave::Sine, 0.1, 0.12, 1319, 1319, 0.5, 3},
                        {Wave::Sine, 0.2, 0.16, 1568, 1568, 0.55, 4}},
                       3);
       }},
      {"arc/sound/実績解除.wav",
       [] {
         return render(0.5,
                       {{Wave::Square, 0, 0.1, 784, 784, 0.35, 2},
                        {Wave::Square, 0.08, 0.1, 988, 988, 0.35, 2},
                        {Wave::Square, 0.16, 0.1, 1175, 1175, 0.35, 2},
                        {Wave::Square, 0.24, 0.26, 1568, 1568, 0.4, 4, 6, 0.01},
                        {Wave::Sine, 0.24, 0.26, 3136, 3136, 0.15, 5}},
                       4, 0.45);
       }},
      {"arc/sound/カットイン.wav",
       [] {
         return render(0.4,
                       {{Wave::Noise, 0, 0.4, 2000, 12000, 0.35, 3},
                        {Wave::Saw, 0, 0.4, 220, 880, 0.4, 2},
                        {Wave::Sine, 0.15, 0.25, 1760, 1760, 0.25, 4}},
                       5, 0.5);
       }},
      {"arc/sound/買いもの.wav",
       [] {
         return render(0.3, {{Wave::Square, 0, 0.07, 988, 988, 0.4, 1}, {Wave::Square, 0.07, 0.23, 1319, 1319, 0.4, 5}},
                       6, 0.5);
       }},
      {"arc/sound/shot.wav",
       [] {
         return render(0.1, {{Wave::Square, 0, 0.1, 1400, 350, 0.45, 4}, {Wave::Noise, 0, 0.03, 8000, 8000, 0.15, 3}},
                       7, 0.55);
       }},
      {"arc/sound/laser.wav",
       [] {
         return render(0.25, {{Wave::Saw, 0, 0.25, 1800, 900, 0.45, 3, 40, 0.04}}, 8, 0.5);
       }},
      {"arc/sound/hit.wav",
       [] {
         return render(0.12, {{Wave::Noise, 0, 0.12, 6000, 1500, 0.6, 5}, {Wave::Sine, 0, 0.1, 180, 90, 0.5, 4}}, 9,
                       0.5);
       }},
      {"arc/sound/blast.wav",
       [] {
         return render(0.5, {{Wave::Noise, 0, 0.5, 3000, 300, 0.8, 5}, {Wave::Sine, 0, 0.45, 120, 40, 0.7, 4}}, 10,
                       0.3);
       }},
      {"arc/sound/pickup.wav",
       [] {
         return render(
             0.12, {{Wave::Triangle, 0, 0.06, 1047, 1047, 0.5, 1}, {Wave::Triangle, 0.05, 0.07, 2093, 2093, 0.5, 3}},
             11, 0.7);
       }},
  };
  return table;
}

} // namespace

std::vector<std::string> soundPaths() {
  std::vector<std::string> paths;
  for (const SoundAsset& s : soundTable()) {
    paths.emplace_back(s.path);
  }
  return paths;
}

std::vector<float> synthesiseSound(const std::string& path) {
  // Paths must match exactly, byte for byte.
  for (const SoundAsset& s : soundTable()) {
    if (path == s.path) {
      return s.synthesise();
    }
  }
  throw AssetError("no sound is generated as \"" + path + "\"");
}

Bytes encodeWave(const std::vector<float>& samples, int rate) {
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  Bytes out;
  out.reserve(44 + dataBytes);
  appendText(out, "RIFF");
  // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the format chunk and 8
  // for the data header make 36.
  appendU32(out, 36 + dataBytes);
  appendText(out, "WAVE");
  appendText(out, "fmt ");
  appendU32(out, 16);
  appendU16(out, 1); // PCM
  appendU16(out, 1); // mono
  appendU32(out, static_cast<std::uint32_t>(rate));
  appendU32(out, static_cast<std::uint32_t>(rate) * 2); // bytes per second
  appendU16(out, 2);                                    // block align
  appendU16(out, 16);                                   // bits per sample
  appendText(out, "data");
  appendU32(out, dataBytes);
  for (float s : samples) {
    // Scaling by 32767 keeps both ends within 16 bits: -1 becomes -32767, stored as 0x8001.
    const long value = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
    appendU16(out, static_cast<unsigned>(static_cast<std::uint16_t>(static_cast<std::int16_t>(value))));
  }
  return out;
}

} // namespace QmAssets
