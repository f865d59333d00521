/*
 * Adapts TalkGuide to the ScreenGuide interface, so that a screen can cue blocks by name without
 * knowing the talk classes.
 */
#include "frontend/ScreenGuide.h"

#include "script/talk/TalkGuide.h"

#include <string_view>

namespace {

// A screen's guide played by the talk scenes' own guide.
class TalkScreenGuide final : public ScreenGuide {
public:
  explicit TalkScreenGuide(const char* path) { mGuide.load(path); }
  void playBlock(const char* name) override { mGuide.playBlock(std::string_view(name)); }
  bool step() override {
    mGuide.scene().draw();
    // Any nonzero result from the scene counts as finished.
    return mGuide.scene().update() != 0;
  }

private:
  TalkGuide mGuide;
};

} // namespace

std::unique_ptr<ScreenGuide> ScreenGuide::load(const char* path) { return std::make_unique<TalkScreenGuide>(path); }
