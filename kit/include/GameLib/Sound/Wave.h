#ifndef GAMELIB_SOUND_WAVE_H
#define GAMELIB_SOUND_WAVE_H

// A sound loaded from a RIFF WAVE file (PCM, 8 or 16 bits, mono or stereo,
// any rate) through the kit's file loader: loose files first, then the
// archives. Loading is asynchronous; poll isReady. A file that is missing or
// does not decode becomes ready with an error (and one debug line naming it).
//
// Waves are reference-counted handles: copies share one sound, the last one
// frees it (from any thread, also while it is still loading). A
// default-constructed Wave is empty.

#include <memory>

namespace GameLib::Sound {

class Player;

class Wave {
public:
  // Starts loading the named file (cp932 name, as the file loader takes it).
  static Wave create(const char* fileName);

  Wave();
  ~Wave();
  Wave(const Wave&);
  Wave& operator=(const Wave&);
  Wave(Wave&&) noexcept;
  Wave& operator=(Wave&&) noexcept;

  // Loading has finished, successfully or not.
  bool isReady() const;
  // Ready and failed: the file was missing or is not a wave we decode.
  bool isError() const;

  // Drops this handle's reference; the handle becomes empty.
  void release();
  // True when the handle holds a wave.
  explicit operator bool() const;
  bool operator==(const Wave& other) const;

  class Impl;

private:
  friend class Player;
  explicit Wave(std::shared_ptr<Impl> impl);
  std::shared_ptr<Impl> mImpl;
};

} // namespace GameLib::Sound

#endif
