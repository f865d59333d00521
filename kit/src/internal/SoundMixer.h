#ifndef GAMELIB_INTERNAL_SOUNDMIXER_H
#define GAMELIB_INTERNAL_SOUNDMIXER_H

// The kit's mixer behind Sound::Player. The audio device's callback (or,
// without a device, a silent clock thread) calls soundMix; tests call it
// directly to mix without any device.

#include <cstdint>

namespace GameLib::Internal {

// Mixes frames stereo frames of every sounding player into out (interleaved
// signed 16-bit, left then right), advancing the players. Sound is summed in
// float and clamped to the 16-bit range.
void soundMix(std::int16_t* out, int frames);

// The output rate the players are resampled to: the device's rate once it
// is open, 44100 before.
int soundMixRate();
// Sets the output rate (startup, and tests without a device).
void setSoundMixRate(int rate);

// Players currently sounding (wave and streaming).
int soundPlayingCount();

// How sound runs after soundStartup.
enum class SoundOutput { None, Device, SilentClock };
SoundOutput soundOutput();

} // namespace GameLib::Internal

#endif
