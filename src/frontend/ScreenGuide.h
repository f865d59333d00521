#ifndef QM_FRONTEND_SCREENGUIDE_H
#define QM_FRONTEND_SCREENGUIDE_H

// The talk that comments on a screen's choices: the shop's keeper and the
// development screen's guide. A guide file's root holds named blocks of talk
// commands ("ready", "buy", "doBuy", "invalid", ...); the screen plays a
// block by name on cue and steps the talk once per frame.

#include <memory>

class ScreenGuide {
public:
  ScreenGuide() = default;
  virtual ~ScreenGuide() = default;
  ScreenGuide(const ScreenGuide&) = delete;
  ScreenGuide& operator=(const ScreenGuide&) = delete;

  // Queues the commands of the block of that name; a name the file lacks
  // queues nothing.
  virtual void playBlock(const char* name) = 0;
  // One frame of the talk: draws it, then updates it. True when nothing is
  // left to play.
  virtual bool step() = 0;

  // The guide of a guide file ("arc/data/script/shopGuide.txt", ...): the
  // talk scenes' own guide.
  static std::unique_ptr<ScreenGuide> load(const char* path);
};

#endif
