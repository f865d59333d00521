#ifndef GAMELIB_SOUND_PLAYER_H
#define GAMELIB_SOUND_PLAYER_H

// A voice of the kit's mixer. Two kinds:
// - a wave player (create): plays a Wave once or in a loop; many players may
//   share one wave, each with its own position and volume;
// - a streaming player (createStreaming): plays a ring buffer of PCM bytes
//   that its owner keeps filling through write, looping over the ring until
//   stopped; position tells where the play cursor is.
// Every voice is resampled to the device's rate. At most 128 wave players
// sound at once; a play beyond that is refused (the player stays silent and
// isPlaying is false).
//
// Players are reference-counted handles: copies share one voice; dropping
// the last copy stops it. A default-constructed Player is empty; calling an
// operation on an empty handle halts. One player is meant to be driven from
// one thread at a time (the main thread, or the music worker for its
// streaming player); the mixer reads it safely on the audio thread.

#include "GameLib/Sound/Wave.h"
#include "GameLib/Threading/Event.h"

#include <memory>

namespace GameLib::Sound {

class Player {
public:
  // A player for the wave (which must not be empty). The wave may still be
  // loading: a play is refused until it is ready, and always when it failed.
  static Player create(const Wave& wave);
  // A streaming player: PCM of 8 (unsigned) or 16 (signed, little-endian)
  // bits per sample, a ring of bufferBytes bytes (a whole number of sample
  // frames), frequency in Hz, 1 or 2 channels. The ring starts silent and the
  // cursor at 0. Invalid arguments halt.
  static Player createStreaming(int bitsPerSample, int bufferBytes, int frequency, int channels);

  Player();
  ~Player();
  Player(const Player&);
  Player& operator=(const Player&);
  Player(Player&&) noexcept;
  Player& operator=(Player&&) noexcept;

  // Wave player: rewinds to the start and plays once (loop false) or in a
  // loop until stopped. Streaming player: plays from the current cursor,
  // looping over the ring until stopped (loop is ignored).
  void play(bool loop = false);
  // Stops. A stopped streaming player keeps its cursor.
  void stop();
  // True from an accepted play until the end of a single play or a stop.
  bool isPlaying() const;
  // Volume in decibels: 0 is full, -100 (or below) silent; gain 10^(dB/20).
  // Values above 0 count as 0.
  void setVolume(int decibels);

  // Streaming players only (halts on a wave player):
  // the play cursor as a byte offset in the ring (a whole sample frame).
  int position() const;
  // Copies size bytes into the ring at byte offset position. Refused (false,
  // nothing written) when the range does not lie inside the ring, the size
  // is not positive or data is null.
  bool write(int position, const void* data, int size);
  // Sets event once the play cursor has moved on at least bytes bytes
  // (rounded up to whole sample frames, at least one) from where it is at
  // this call, so that the owner can sleep until the ring has room. The
  // mixer sets it on its own thread. One notice at a time: a new call
  // replaces the pending one. A stopped player's cursor does not move, so
  // its notice waits until it plays again.
  void notifyAfter(int bytes, const Threading::Event& event);

  bool isStreaming() const;

  // Drops this handle's reference; the handle becomes empty.
  void release();
  explicit operator bool() const;
  bool operator==(const Player& other) const;

  class Impl;

private:
  explicit Player(std::shared_ptr<Impl> impl);
  std::shared_ptr<Impl> mImpl;
};

} // namespace GameLib::Sound

#endif
