#ifndef QM_SOUND_BGM_H
#define QM_SOUND_BGM_H

// The global music player: the streamed player (OggBGM), or the silent
// DummyBGM when the "BGM" setting is 0.

class BGM {
public:
  // Creates the global player by the "BGM" setting; a second call does nothing.
  static void create();
  static void destroy();
  static BGM* instance();

  virtual ~BGM() = default;
  // Master volume, 0 to 1.
  virtual void setVolume(float volume) = 0;
  float volume() const { return mVolume; }

protected:
  float mVolume = 0.f;
};

// Plays nothing; used when music is switched off.
class DummyBGM : public BGM {
public:
  void setVolume(float volume) override;
};

#endif
