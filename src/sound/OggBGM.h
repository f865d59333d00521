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
// under its mutex, or read what the job published after its last update;
// the job takes the mutex only for that exchange and decodes with it
// released, so a frame never waits for the decoder. The job alone touches
// the tracks, their files and their players, and sleeps 1 ms between
// updates.
//
// A track whose .ogg is missing, is not Ogg Vorbis or stops decoding writes
// one debug line and stays silent; the next request replaces it as usual. A
// loop point outside its track is an error of the table and halts.

#include "sound/BGM.h"

#include <memory>
#include <vector>

class OggBGM : public BGM {
public:
  explicit OggBGM(const char* tablePath = BGM::listPath);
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

  class Thread;

private:
  std::unique_ptr<Thread> mThread;
};

#endif
