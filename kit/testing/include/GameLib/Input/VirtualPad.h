#ifndef GAMELIB_INPUT_VIRTUALPAD_H
#define GAMELIB_INPUT_VIRTUALPAD_H

// For test programs: a game pad that SDL treats as plugged in (one of SDL's
// virtual joysticks), so that the kit's own pad mapping reads it exactly as
// it reads a player's pad, also while the real game runs under
// GameLib::run. Unlike GameLib/Input/Testing.h, which replaces the devices
// the kit reports, this goes through SDL and the kit's mapping.
//
// Use:
//   using GameLib::Input::Testing::VirtualPad;
//   VirtualPad pad = VirtualPad::attach(VirtualPad::Layout::GAME_CONTROLLER);
//   pad.setEachFrame([](VirtualPad& p) {
//     const unsigned frame = GameLib::Framework::frameNumber();
//     p.setButton(SDL_CONTROLLER_BUTTON_A, frame >= 30 && frame < 33); // decide on the title
//   });
//   GameLib::run(options); // the kit counts the pad at start-up
//
// - Attach before GameLib::run: the kit counts the pads once, when it
//   starts. Pads appear in the order they were attached.
// - The pad stays plugged in while a handle to it exists (copies share
//   it); the last handle's end unplugs it.
// - A state set here is what the kit samples at its next frame. The
//   function given to setEachFrame runs while the kit samples the pads (SDL
//   calls it at each joystick update: at least once per frame, possibly
//   more often), so GameLib::Framework::frameNumber is the frame being
//   sampled; it should set the pad's whole state for that frame. It runs
//   inside SDL's C code: it must not throw, nor unplug a pad.
// - GameLib::run ends SDL, and SDL's virtual pads with it: after the run
//   the pad is gone (the setters do nothing, isAttached is false). Attach
//   a new one for the next run.
// - attach starts SDL's joystick and game controller subsystems if needed
//   (detach stops them again) and lets pads report without a focused
//   window, as headless runs need (SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS).
//
// Never linked into the game: the code is in kit_testing
// (kit/testing/src), which only test programs link.

#include <functional>
#include <memory>

namespace GameLib::Input::Testing {

class VirtualPad {
public:
  enum class Layout {
    // A plain joystick: buttons, hats and axes numbered as the device
    // numbers them; the kit reports buttons 0-127, the first hat as codes
    // 128-131 and the axes in order.
    JOYSTICK,
    // SDL's game controller layout: buttons are SDL_GameControllerButton
    // numbers (SDL maps every one but the touchpad for a virtual pad), axes
    // SDL_GameControllerAxis numbers; the kit reports them in its pad order
    // (see kit/src/input/InputDevices.cpp).
    GAME_CONTROLLER,
  };

  VirtualPad() = default; // no pad
  // buttons, axes and hats are used by JOYSTICK; GAME_CONTROLLER has every
  // controller button and axis. Halts when SDL refuses the pad.
  static VirtualPad attach(Layout layout, const char* name = "Quillmarsh Test Pad", int buttons = 16, int axes = 4,
                           int hats = 1);

  // SDL's value ranges: buttons down or up; a hat's SDL_HAT_* bits; an axis
  // -32768 to 32767 (a controller's triggers rest at -32768).
  void setButton(int button, bool down);
  void setHat(int hat, unsigned bits);
  void setAxis(int axis, int value);
  // Replaces the function run at each sampling of the pads (empty: none).
  void setEachFrame(std::function<void(VirtualPad& pad)> eachFrame);

  // Unplugs the pad: the kit sees it detached from its next frame on. Halts
  // inside a setEachFrame function (SDL is updating the pads then).
  void detach();
  bool isAttached() const;

  struct Impl;

private:
  std::shared_ptr<Impl> mImpl;
};

} // namespace GameLib::Input::Testing

#endif
