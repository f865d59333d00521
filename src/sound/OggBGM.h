#ifndef QM_SOUND_OGGBGM_H
#define QM_SOUND_OGGBGM_H

// The streamed music player. Each requested track of the table is read as a
// file, copied into memory 64 KiB at a time and decoded (OggStream) into the
// ring of a kit streaming player by a job on the kit's worker pool, looping
// at its loop point. A new request fades the sounding track out over one
// second, then the new track starts from its beginning; tracks requested
// meanwhile give way to the newest, which loads while the old one fades.
//
// Threads: the main thread's calls hand a request or the volume to the job
// under its mutex and wake it, or read what the job published after its
// last update; the job takes the mutex only for that exchange and decodes
// with it released, so a frame never waits for the decoder. The job alone
// touches the tracks, their files and their players. Between updates it
// sleeps until a request, or until the play cursor has made room for the
// next chunk in the ring (the streaming player's notice); it looks again
// every millisecond only while a file is loading or a track fades out.
//
// A track whose .ogg is missing, is not Ogg Vorbis or stops decoding writes
// one debug line and stays silent; the next request replaces it as usual. A
// loop point outside its track is an error of the table and halts.

#include "sound/BGM.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class OggBGM : public BGM {
public:
  // Milliseconds on a monotonic clock, which times the fades; called on the
  // main thread and the job's. Empty: the system's steady clock.
  using Clock = std::function<long long()>;

  explicit OggBGM(const char* tablePath = BGM::listPath, Clock clock = {});
  // Stops the job and waits for it.
  ~OggBGM() override;

  void setVolume(float volume) override;
  // The decoder's time in the first track of the job (the one sounding or
  // fading out), as of the job's last update; 0 when none is open.
  double getTime() override;
  void play(const BGMEntry* entry) override;

  // The job's tracks as of its last update: the sounding (or fading) one
  // first, the newest request last; a null entry is a track that has faded
  // out, or a stop request. For tests and debug output.
  std::vector<const BGMEntry*> tracks() const;

  // What the job does after an update.
  enum class Wait {
    none,    // the next update runs at once (a file being copied, room in the ring)
    poll,    // it looks again in a millisecond (a file loading, a fade)
    room,    // it sleeps until the ring has room for a chunk, or a request
    request, // it sleeps until a request
  };
  struct Status {
    std::uint64_t updates = 0;         // updates run so far
    Wait wait = Wait::none;            // after the last of them
    std::uint64_t requestsPending = 0; // requests made that no published update has taken yet
  };
  // As of the job's last update. For tests and debug output.
  Status status() const;

  class Thread;

private:
  std::unique_ptr<Thread> mThread;
};

#endif
