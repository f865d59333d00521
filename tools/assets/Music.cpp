/*
 * Turns a score text into a Score, renders it to mono samples and encodes those as Ogg Vorbis. The
 * reader places notes in beats, and renderNote turns beats into samples and adds each note to one
 * shared mix, which renderScore scales at the end. Notes that ring past the end are folded back to
 * the loop point, so playback can jump there without cutting them off. The noise seed and the
 * stream serial are fixed, to make a repeated build give the same result.
 */
#include "Music.h"

#include "Image.h" // Noise

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <sstream>

namespace QmAssets {
namespace {

constexpr double PI = 3.14159265358979323846;

// ---------------------------------------------------------------------------
// Reading

const std::map<std::string, Instrument>& instrumentNames() {
  static const std::map<std::string, Instrument> names = {
      {"square", Instrument::Square}, {"triangle", Instrument::Triangle}, {"sine", Instrument::Sine},
      {"bell", Instrument::Bell},     {"pluck", Instrument::Pluck},       {"pad", Instrument::Pad},
      {"bass", Instrument::Bass},     {"kick", Instrument::Kick},         {"snare", Instrument::Snare},
      {"hat", Instrument::Hat}};
  return names;
}

bool isDrum(Instrument i) { return i == Instrument::Kick || i == Instrument::Snare || i == Instrument::Hat; }

// Collects settings, voices and notes line by line. A notes line belongs to the latest voice and
// continues where that voice stopped. Checks that compare settings with each other wait until the
// whole text is read, because a line such as "bars" may come after the lines that depend on it.
// Errors are thrown as AssetErrors that carry mLineNumber.
class ScoreReader {
public:
  ScoreReader(const std::string& text, const std::string& fileName) : mText(text), mFileName(fileName) {}

  Score read() {
    std::istringstream lines(mText);
    std::string line;
    while (std::getline(lines, line)) {
      ++mLineNumber;
      const std::size_t comment = line.find("//");
      std::istringstream words(comment == std::string::npos ? line : line.substr(0, comment));
      std::string keyword;
      if (!(words >> keyword)) {
        continue;
      }
      if (keyword == "tempo") {
        mScore.tempo = number(words, "tempo", 20, 400);
      } else if (keyword == "beatsPerBar") {
        mScore.beatsPerBar = static_cast<int>(whole(words, "beatsPerBar", 1, 16));
      } else if (keyword == "bars") {
        mScore.bars = static_cast<int>(whole(words, "bars", 1, 1000));
      } else if (keyword == "loopBar") {
        mScore.loopBar = static_cast<int>(whole(words, "loopBar", 0, 999));
        // Remembered because loopBar can be checked only once bars is known, and the error should
        // name this line.
        mLoopBarLine = mLineNumber;
      } else if (keyword == "voice") {
        readVoice(words);
      } else if (keyword == "notes") {
        readNotes(words);
      } else {
        fail("unknown keyword \"" + keyword + "\"");
      }
    }
    if (mScore.bars == 0) {
      fail("no bars");
    }
    // Keeps the loop start before the end of the piece; renderNote folds late samples into the
    // stretch between them.
    if (mScore.loopBar >= mScore.bars) {
      mLineNumber = mLoopBarLine;
      fail("loopBar " + std::to_string(mScore.loopBar) + " is not inside the " + std::to_string(mScore.bars) + " bars");
    }
    if (mScore.voices.empty()) {
      fail("no voice");
    }
    const double length = static_cast<double>(mScore.bars) * mScore.beatsPerBar;
    for (std::size_t v = 0; v < mScore.voices.size(); ++v) {
      // A voice may be shorter than the piece but not longer: with 8 bars of 4 beats, 30 beats
      // pass and 33 fail. The small margin absorbs rounding in sums of lengths such as 0.1.
      if (mVoiceEnds[v] > length + 1e-9) {
        // fail() reports mLineNumber, so it is pointed back at the line that opened the voice.
        mLineNumber = mVoiceLines[v];
        fail("this voice lasts " + format(mVoiceEnds[v]) + " beats, longer than the " + format(length) +
             " beats of the piece");
      }
    }
    return mScore;
  }

private:
  [[noreturn]] void fail(const std::string& reason) const {
    throw AssetError(mFileName + ":" + std::to_string(mLineNumber) + ": " + reason);
  }

  static std::string format(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
  }

  double parseNumber(const std::string& word, const std::string& what) {
    std::size_t used = 0;
    double value = 0;
    try {
      value = std::stod(word, &used);
    } catch (const std::exception&) {
      used = 0;
    }
    // Besides trailing characters as in "1.5x", this refuses "inf" and "nan", which stod accepts
    // and which would slip through or spoil later range checks.
    if (used == 0 || used != word.size() || !std::isfinite(value)) {
      fail(what + ": \"" + word + "\" is not a number");
    }
    return value;
  }

  double number(std::istringstream& words, const std::string& keyword, double low, double high) {
    std::string word;
    if (!(words >> word)) {
      fail(keyword + ": a number is missing");
    }
    const double value = parseNumber(word, keyword);
    if (value < low || value > high) {
      fail(keyword + ": " + word + " is outside " + format(low) + " to " + format(high));
    }
    // This also checks that the line is finished, so the value read here must be the last on its
    // line.
    std::string extra;
    if (words >> extra) {
      fail(keyword + ": unexpected \"" + extra + "\"");
    }
    return value;
  }

  double whole(std::istringstream& words, const std::string& keyword, double low, double high) {
    const double value = number(words, keyword, low, high);
    if (value != std::floor(value)) {
      fail(keyword + ": a whole number is expected");
    }
    return value;
  }

  // voice INSTRUMENT VOLUME
  void readVoice(std::istringstream& words) {
    std::string name;
    if (!(words >> name)) {
      fail("voice: the instrument is missing");
    }
    const auto found = instrumentNames().find(name);
    if (found == instrumentNames().end()) {
      fail("voice: unknown instrument \"" + name + "\"");
    }
    ScoreVoice voice;
    voice.instrument = found->second;
    // The volume is checked before anything is stored, so a bad line adds no voice.
    voice.volume = number(words, "voice volume", 0, 1);
    mScore.voices.push_back(voice);
    // mVoiceEnds and mVoiceLines run parallel to the voices and must grow together with them; the
    // end starts at beat 0.
    mVoiceEnds.push_back(0);
    mVoiceLines.push_back(mLineNumber);
  }

  // A pitch: a letter A-G, an optional '#' or 'b', an octave 0-8 (A4 = 440 Hz).
  double frequency(const std::string& pitch) {
    // Semitones above C, listed from A because the index is the letter minus 'A'.
    static const int semitoneOfLetter[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (pitch.size() < 2 || pitch[0] < 'A' || pitch[0] > 'G') {
      fail("\"" + pitch + "\" is not a pitch (C4, F#3, Bb2 ...)");
    }
    int semitone = semitoneOfLetter[pitch[0] - 'A'];
    std::size_t i = 1;
    if (pitch[i] == '#' || pitch[i] == 'b') {
      semitone += pitch[i] == '#' ? 1 : -1;
      ++i;
    }
    // Exactly one octave digit must remain. For "F#" the length test already fails, so no digit is
    // looked for past the end.
    if (i + 1 != pitch.size() || pitch[i] < '0' || pitch[i] > '8') {
      fail("\"" + pitch + "\" is not a pitch (C4, F#3, Bb2 ...)");
    }
    // A4 gives (4 + 1) * 12 + 9 = 69 and so 440 Hz; F#3 gives 4 * 12 + 6 = 54, fifteen semitones
    // lower, about 185 Hz. A flat or sharp may cross the octave: Cb4 is 59, the same as B3.
    const int midi = (pitch[i] - '0' + 1) * 12 + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
  }

  // notes TOKEN... [*N]: each token is PITCH[+PITCH...]:BEATS, r:BEATS (rest) or x:BEATS (a drum hit).
  void readNotes(std::istringstream& words) {
    if (mScore.voices.empty()) {
      fail("notes before any voice");
    }
    ScoreVoice& voice = mScore.voices.back();
    std::vector<ScoreNote> line;
    double beats = 0;
    int repeat = 1;
    std::string token;
    while (words >> token) {
      if (token[0] == '*') {
        repeat = static_cast<int>(parseNumber(token.substr(1), "repeat"));
        std::string extra;
        // Comparing with the number written back refuses forms that parse but are not plain
        // counts, such as "2.5", "02" or "1e2". Nothing may follow the repeat.
        if (repeat < 1 || repeat > 1000 || std::to_string(repeat) != token.substr(1) || (words >> extra)) {
          fail("\"" + token + "\": a repeat *N (1 to 1000) ends the line");
        }
        break;
      }
      const std::size_t colon = token.find(':');
      if (colon == std::string::npos || colon == 0) {
        fail("\"" + token + "\" is not a note (PITCH:BEATS, r:BEATS or x:BEATS)");
      }
      ScoreNote note;
      // Counted from the start of this line; the repeat loop below adds the voice's own position.
      note.startBeat = beats;
      note.beats = parseNumber(token.substr(colon + 1), "note length");
      if (note.beats <= 0 || note.beats > 1000) {
        fail("\"" + token + "\": the length must be above 0 beats");
      }
      // Time advances before the rest is skipped, so a rest leaves a gap without storing a note.
      beats += note.beats;
      const std::string pitches = token.substr(0, colon);
      if (pitches == "r") {
        continue;
      }
      if (pitches == "x") {
        if (!isDrum(voice.instrument)) {
          fail("\"" + token + "\": x is a drum hit, this voice needs pitches");
        }
      } else {
        if (isDrum(voice.instrument)) {
          fail("\"" + token + "\": a drum voice takes x (hit) or r (rest)");
        }
        std::size_t from = 0;
        // Splits a chord such as C4+E4+G4 at the plus signs. A trailing '+' leaves an empty pitch,
        // which frequency() refuses.
        while (true) {
          const std::size_t plus = pitches.find('+', from);
          note.frequencies.push_back(frequency(pitches.substr(from, plus == std::string::npos ? plus : plus - from)));
          if (plus == std::string::npos) {
            break;
          }
          from = plus + 1;
        }
      }
      line.push_back(note);
    }
    // The line is stored only after all its tokens have parsed. If the voice ends at beat 8, a
    // 4-beat line with *3 starts its copies at 8, 12 and 16 and leaves the end at 20. Copying the
    // note by value keeps the original's start relative for the next round.
    for (int r = 0; r < repeat; ++r) {
      for (ScoreNote note : line) {
        note.startBeat += mVoiceEnds.back();
        voice.notes.push_back(note);
      }
      mVoiceEnds.back() += beats;
    }
  }

  const std::string& mText;
  const std::string& mFileName;
  Score mScore;
  std::vector<double> mVoiceEnds;
  std::vector<int> mVoiceLines;
  int mLineNumber = 0;
  int mLoopBarLine = 0;
};

// ---------------------------------------------------------------------------
// Rendering

struct Envelope {
  double attack, decay, sustain, release; // seconds, seconds, level, seconds
};

// A sustain of 0 makes the sound die away even while the note is held, as for the bell, the pluck
// and the drums.
Envelope envelopeOf(Instrument i) {
  switch (i) {
  case Instrument::Square:
    return {0.005, 0.12, 0.55, 0.06};
  case Instrument::Triangle:
    return {0.01, 0.15, 0.7, 0.08};
  case Instrument::Sine:
    return {0.01, 0.2, 0.6, 0.1};
  case Instrument::Bell:
    return {0.002, 0.6, 0.0, 0.3};
  case Instrument::Pluck:
    return {0.002, 0.25, 0.0, 0.1};
  case Instrument::Pad:
    return {0.25, 0.3, 0.8, 0.35};
  case Instrument::Bass:
    return {0.005, 0.2, 0.7, 0.05};
  case Instrument::Kick:
    return {0.001, 0.18, 0.0, 0.02};
  case Instrument::Snare:
    return {0.001, 0.14, 0.0, 0.02};
  case Instrument::Hat:
    return {0.001, 0.04, 0.0, 0.01};
  }
  return {0.01, 0.1, 0.5, 0.05};
}

double envelopeAt(const Envelope& e, double t, double held) {
  // Rises in a straight line to 1, then falls exponentially towards sustain. The time constant is
  // a quarter of decay, so after decay seconds about 2 % of the distance is left: the square voice
  // is then near 0.558, on its way to 0.55.
  auto level = [&](double u) {
    if (u < e.attack) {
      return u / e.attack;
    }
    return e.sustain + (1 - e.sustain) * std::exp(-(u - e.attack) / (e.decay / 4));
  };
  if (t < held) {
    return level(t);
  }
  const double r = t - held;
  // The release starts from the level reached when the note ends, even inside the attack, so there
  // is no jump and no click. It falls in a straight line to 0.
  return r >= e.release ? 0.0 : level(held) * (1 - r / e.release);
}

double phaseWave(Instrument i, double phase) {
  // Phases are counted in cycles, not radians, and only the fraction matters here; the caller may
  // let them grow.
  const double p = phase - std::floor(phase);
  switch (i) {
  case Instrument::Square:
    return p < 0.25 ? 0.7 : -0.3; // a 25 % pulse, centred
  case Instrument::Triangle:
  case Instrument::Bass:
    return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
  case Instrument::Pluck:
  case Instrument::Pad:
    return 2 * p - 1;
  default:
    return std::sin(2 * PI * p);
  }
}

// Adds one note into the piece, folding what rings past the end onto the loop.
void renderNote(const Score& score, const ScoreVoice& voice, const ScoreNote& note, std::vector<double>& mix,
                Noise& noise) {
  const long total = score.totalSamples();
  const long loopStart = score.loopSample();
  const long first = score.sampleOfBeat(note.startBeat);
  const double beatSeconds = 60.0 / score.tempo;
  const Envelope e = envelopeOf(voice.instrument);
  // A small gap keeps repeated notes apart.
  const double held = std::max(0.01, note.beats * beatSeconds * 0.92);
  const long length = static_cast<long>(std::ceil((held + e.release) * MUSIC_RATE)) + 1;
  // Dividing by the square root of the note count keeps chords from growing much louder than
  // single notes: four pitches are scaled by 0.5. A drum hit has no frequencies, so the count is
  // taken as at least 1, which also gives drums a phases[0].
  const double chordScale = 1.0 / std::sqrt(static_cast<double>(std::max<std::size_t>(1, note.frequencies.size())));
  std::vector<double> phases(std::max<std::size_t>(1, note.frequencies.size()), 0.0);
  double filtered = 0, previousNoise = 0;
  for (long i = 0; i < length; ++i) {
    const double t = static_cast<double>(i) / MUSIC_RATE;
    const double amplitude = envelopeAt(e, t, held);
    double value = 0;
    switch (voice.instrument) {
    case Instrument::Kick: {
      // The pitch drops from 155 Hz towards 45 Hz. As it changes with time, the phase is summed
      // sample by sample; computing it from t times the current pitch would give another sweep.
      const double hz = 45 + 110 * std::exp(-t * 30);
      phases[0] += hz / MUSIC_RATE;
      value = std::sin(2 * PI * phases[0]);
      break;
    }
    case Instrument::Snare: {
      phases[0] += 185.0 / MUSIC_RATE;
      value = 0.6 * noise.signedUnit() + 0.4 * std::sin(2 * PI * phases[0]) * std::exp(-t * 40);
      break;
    }
    case Instrument::Hat: {
      const double n = noise.signedUnit();
      value = (n - previousNoise) * 0.5; // a difference keeps only the hiss
      previousNoise = n;
      break;
    }
    default:
      for (std::size_t k = 0; k < note.frequencies.size(); ++k) {
        const double hz = note.frequencies[k];
        if (voice.instrument == Instrument::Pad) {
          // Two slightly detuned saws for width.
          phases[k] += hz / MUSIC_RATE;
          // The second saw runs 0.4 % faster and starts 0.3 of a cycle ahead. phases[k] is not
          // wrapped at 1, because the multiplied phase would then jump at each wrap; the bell's
          // 2.76 partial depends on the same.
          value += 0.5 * (phaseWave(Instrument::Pad, phases[k]) + phaseWave(Instrument::Pad, phases[k] * 1.004 + 0.3));
        } else if (voice.instrument == Instrument::Bell) {
          phases[k] += hz / MUSIC_RATE;
          value += std::sin(2 * PI * phases[k]) + 0.3 * std::sin(2 * PI * phases[k] * 2.76) * std::exp(-t * 6);
        } else if (voice.instrument == Instrument::Bass) {
          phases[k] += hz / MUSIC_RATE;
          value += 0.7 * phaseWave(Instrument::Bass, phases[k]) + 0.3 * std::sin(2 * PI * phases[k]);
        } else {
          phases[k] += hz / MUSIC_RATE;
          value += phaseWave(voice.instrument, phases[k]);
        }
      }
      value *= chordScale;
      break;
    }
    // A one-pole low-pass per instrument takes the edge off the naive waveforms.
    const double cutoff = voice.instrument == Instrument::Pad     ? 0.08
                          : voice.instrument == Instrument::Pluck ? 0.35 * std::exp(-t * 4) + 0.05
                          : voice.instrument == Instrument::Hat   ? 1.0
                                                                  : 0.5;
    // A cutoff of 1 passes the value unchanged, as for the hat; smaller factors follow more slowly
    // and sound duller. The pluck's factor falls from 0.4 towards 0.05, so its tone darkens as it
    // rings.
    filtered += cutoff * (value - filtered);
    long at = first + i;
    if (at >= total) {
      // With total 1000 and loopStart 200, sample 1100 lands on 300. The remainder lets a long
      // tail go round the loop more than once: 1900 also lands on 300.
      at = loopStart + (at - total) % (total - loopStart);
    }
    mix[static_cast<std::size_t>(at)] += filtered * amplitude * voice.volume;
  }
}

void writePages(ogg_stream_state& stream, Bytes& out, bool flush) {
  ogg_page page;
  // pageout gives a page once enough data has gathered, while flush forces out what is waiting,
  // even a short page. The page points into memory owned by the stream, so its bytes are copied
  // before the next call.
  while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
  }
}

} // namespace

// Rounds from the absolute beat instead of adding up rounded note lengths, so voices do not drift
// apart. At tempo 120, beat 4 is 2 seconds, or 2 * MUSIC_RATE samples.
long Score::sampleOfBeat(double beat) const { return std::lround(beat * 60.0 / tempo * MUSIC_RATE); }

Score parseScore(const std::string& text, const std::string& fileName) { return ScoreReader(text, fileName).read(); }

std::vector<float> renderScore(const Score& score) {
  std::vector<double> mix(static_cast<std::size_t>(score.totalSamples()), 0.0);
  // One source serves the whole piece, so the order of voices and notes decides which noise a hit
  // gets; inserting a snare changes the hits rendered after it.
  Noise noise(0x6d757369);
  for (const ScoreVoice& voice : score.voices) {
    for (const ScoreNote& note : voice.notes) {
      renderNote(score, voice, note, mix, noise);
    }
  }
  // Normalise to a fixed peak, so that every piece plays at a like loudness.
  double peak = 0;
  for (double v : mix) {
    peak = std::max(peak, std::fabs(v));
  }
  // A mix that peaks at 1.7 is halved. A silent piece has peak 0 and gets gain 0 instead of a
  // division by zero.
  const double gain = peak > 0 ? 0.85 / peak : 0;
  std::vector<float> out(mix.size());
  for (std::size_t i = 0; i < mix.size(); ++i) {
    out[i] = static_cast<float>(mix[i] * gain);
  }
  return out;
}

Bytes encodeVorbis(const std::vector<float>& samples, int rate, const std::string& title) {
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, 1, rate, 0.2f) != 0) {
    vorbis_info_clear(&info);
    throw AssetError("the Vorbis encoder refuses mono at " + std::to_string(rate) + " Hz");
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_comment_add_tag(&comment, "TITLE", title.c_str());
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 0x514d); // a fixed serial: the same input gives the same bytes

  Bytes out;
  ogg_packet header, commentHeader, codeHeader;
  // A decoder needs these three packets first and in this order: identification, comments,
  // codebooks.
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentHeader);
  ogg_stream_packetin(&stream, &codeHeader);
  writePages(stream, out, true); // the audio starts on a fresh page

  // Takes out the blocks that are ready and moves their packets into the stream. Analysis holds
  // samples back until a block is complete, so one chunk may yield no block or several; this must
  // run after each write, including the final empty one.
  auto drain = [&] {
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      // The null packet is right here because the bitrate calls that follow deliver the packets.
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
        ogg_stream_packetin(&stream, &packet);
        writePages(stream, out, false);
      }
    }
  };
  constexpr std::size_t CHUNK = 1024;
  for (std::size_t at = 0; at < samples.size(); at += CHUNK) {
    const std::size_t n = std::min(CHUNK, samples.size() - at);
    // The encoder owns this buffer, with one row per channel, so mono fills row 0. The write call
    // then tells it how many samples were really stored; the last chunk may be shorter than 1024.
    float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
    std::memcpy(buffer[0], samples.data() + at, n * sizeof(float));
    vorbis_analysis_wrote(&dsp, static_cast<int>(n));
    drain();
  }
  vorbis_analysis_wrote(&dsp, 0); // end of stream
  // The end mark releases the samples still held back, and the flush after it writes the last page
  // even when it is not full.
  drain();
  writePages(stream, out, true);

  // The order matters: the block goes before the analysis state it belongs to, and info goes last,
  // because that state refers to it.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

} // namespace QmAssets
