// Opens the audio device and feeds it from the mixer. Without a device the
// game runs silent: a clock thread mixes into a scratch buffer at the pace a
// device would, so players finish, streaming cursors advance and the music
// worker fills its ring as usual.
#include "internal/CaughtException.h"
#include "internal/Devices.h"
#include "internal/SoundMixer.h"
#include "GameLib/GameLib.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace GameLib::Internal {
namespace {

constexpr int deviceRate = 44100;
constexpr int deviceFrames = 1024; // about 23 ms per callback

struct SoundDevice {
  SoundOutput output = SoundOutput::None;
  SDL_AudioDeviceID device = 0;
  std::thread clock;
  std::mutex clockMutex;
  std::condition_variable clockWake;
  bool clockStop = false;
};

SoundDevice& soundDevice() {
  static SoundDevice instance;
  return instance;
}

void SDLCALL audioCallback(void*, Uint8* stream, int length) {
  // The device format is fixed to signed 16-bit stereo (SDL converts if the
  // hardware differs), so length is a whole number of 4-byte frames.
  soundMix(reinterpret_cast<std::int16_t*>(stream), length / 4);
}

void runSilentClock(SoundDevice* state) {
  using Clock = std::chrono::steady_clock;
  const int rate = soundMixRate();
  std::vector<std::int16_t> scratch(2 * static_cast<std::size_t>(rate / 10 + 1));
  const auto start = Clock::now();
  long long mixed = 0;
  std::unique_lock<std::mutex> lock(state->clockMutex);
  while (!state->clockStop) {
    state->clockWake.wait_for(lock, std::chrono::milliseconds(10));
    const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
    const long long due = elapsed * rate / 1000000;
    // Never more than 100 ms at once: a stalled clock skips rather than bursts.
    const long long frames = std::min<long long>(due - mixed, rate / 10);
    if (frames > 0) {
      lock.unlock();
      soundMix(scratch.data(), static_cast<int>(frames));
      lock.lock();
    }
    mixed = due;
  }
}

void startSilentClock(SoundDevice& state, const std::string& reason) {
  GameLib::cout << "Sound: no audio device (" << reason << "); running silent" << GameLib::endl;
  state.clockStop = false;
  state.clock = std::thread([&state] {
    try {
      runSilentClock(&state);
    } catch (...) {
      try {
        haltOnCaughtException(__FILE__, __LINE__, "the silent sound clock");
      } catch (...) {
        // A test's halt hook threw: the clock stops.
      }
    }
  });
  state.output = SoundOutput::SilentClock;
}

} // namespace

void soundStartup(const char* driverName) {
  SoundDevice& state = soundDevice();
  if (state.output != SoundOutput::None) {
    return;
  }
  if (driverName && *driverName) {
    // Overrides SDL_AUDIODRIVER from the environment.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driverName, SDL_HINT_OVERRIDE);
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    startSilentClock(state, SDL_GetError());
    return;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = deviceRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 2;
  wanted.samples = deviceFrames;
  wanted.callback = audioCallback;
  SDL_AudioSpec obtained{};
  const SDL_AudioDeviceID device =
      SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device == 0) {
    const std::string reason = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    startSilentClock(state, reason);
    return;
  }
  setSoundMixRate(obtained.freq);
  state.device = device;
  state.output = SoundOutput::Device;
  SDL_PauseAudioDevice(device, 0);
}

void soundShutdown() {
  SoundDevice& state = soundDevice();
  if (state.output == SoundOutput::Device) {
    SDL_CloseAudioDevice(state.device); // waits for a callback in progress
    state.device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  } else if (state.output == SoundOutput::SilentClock) {
    {
      std::lock_guard<std::mutex> lock(state.clockMutex);
      state.clockStop = true;
    }
    state.clockWake.notify_all();
    state.clock.join();
  }
  if (state.output != SoundOutput::None) {
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  }
  state.output = SoundOutput::None;
}

SoundOutput soundOutput() { return soundDevice().output; }

} // namespace GameLib::Internal
