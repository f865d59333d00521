#include "GameLib/Input/VirtualPad.h"

#include "GameLib/GameLib.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace GameLib::Input::Testing {

namespace {
constexpr Uint32 padSubsystems = SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER;
// Inside a pad's setEachFrame function, that is inside SDL's update of the
// pads (main thread only).
int eachFrameDepth = 0;
} // namespace

struct VirtualPad::Impl : std::enable_shared_from_this<Impl> {
  std::string name;
  SDL_Joystick* joystick = nullptr; // our own reference, for SDL's setters
  SDL_JoystickID instance = -1;
  std::function<void(VirtualPad&)> eachFrame;
  bool inEachFrame = false;

  ~Impl() { detach(); }

  // The pad while SDL still has it: SDL_Quit (at the end of a run) frees
  // every joystick, so the handle is only used while SDL lists it as open.
  SDL_Joystick* live() const {
    if (!joystick || SDL_WasInit(SDL_INIT_JOYSTICK) == 0) {
      return nullptr;
    }
    return SDL_JoystickFromInstanceID(instance) == joystick ? joystick : nullptr;
  }

  void detach() {
    // SDL frees a detached pad's data while its update still uses it.
    if (eachFrameDepth > 0) {
      HALT("VirtualPad::detach inside a setEachFrame function, while SDL updates the pads: unplug the pad "
           "elsewhere (in the game's update)");
    }
    if (SDL_Joystick* j = live()) {
      SDL_JoystickClose(j);
      for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == instance) {
          SDL_JoystickDetachVirtual(i);
          break;
        }
      }
      SDL_QuitSubSystem(padSubsystems);
    }
    joystick = nullptr;
  }

  // SDL's update of the pad, where it asks for its state.
  static void SDLCALL update(void* userdata) {
    Impl* impl = static_cast<Impl*>(userdata);
    if (!impl->eachFrame || impl->inEachFrame) {
      return;
    }
    struct Inside {
      Impl* impl;
      explicit Inside(Impl* i) : impl(i) {
        impl->inEachFrame = true;
        ++eachFrameDepth;
      }
      ~Inside() {
        impl->inEachFrame = false;
        --eachFrameDepth;
      }
    } inside(impl);
    VirtualPad pad;
    pad.mImpl = impl->shared_from_this();
    // An exception can't pass through SDL's C code on its way out.
    try {
      impl->eachFrame(pad);
    } catch (...) {
      std::fputs("VirtualPad: a setEachFrame function threw; it runs inside SDL's update of the pads\n", stderr);
      std::abort();
    }
  }
};

VirtualPad VirtualPad::attach(Layout layout, const char* name, int buttons, int axes, int hats) {
  STRONG_ASSERT(name != nullptr && buttons >= 0 && axes >= 0 && hats >= 0);
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (SDL_InitSubSystem(padSubsystems) != 0) {
    HALT((std::string("VirtualPad: SDL's joysticks do not start: ") + SDL_GetError()).c_str());
  }
  auto impl = std::make_shared<Impl>();
  impl->name = name;
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  if (layout == Layout::GAME_CONTROLLER) {
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  } else {
    desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
    desc.naxes = static_cast<Uint16>(axes);
    desc.nbuttons = static_cast<Uint16>(buttons);
    desc.nhats = static_cast<Uint16>(hats);
  }
  desc.name = impl->name.c_str();
  desc.userdata = impl.get();
  desc.Update = &Impl::update;
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  SDL_Joystick* joystick = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
  if (!joystick) {
    const std::string message = std::string("VirtualPad: SDL refuses the pad: ") + SDL_GetError();
    if (index >= 0) {
      SDL_JoystickDetachVirtual(index);
    }
    SDL_QuitSubSystem(padSubsystems);
    HALT(message.c_str());
  }
  impl->joystick = joystick;
  impl->instance = SDL_JoystickInstanceID(joystick);
  VirtualPad pad;
  pad.mImpl = std::move(impl);
  return pad;
}

void VirtualPad::setButton(int button, bool down) {
  if (SDL_Joystick* j = mImpl ? mImpl->live() : nullptr) {
    SDL_JoystickSetVirtualButton(j, button, down ? SDL_PRESSED : SDL_RELEASED);
  }
}

void VirtualPad::setHat(int hat, unsigned bits) {
  if (SDL_Joystick* j = mImpl ? mImpl->live() : nullptr) {
    SDL_JoystickSetVirtualHat(j, hat, static_cast<Uint8>(bits));
  }
}

void VirtualPad::setAxis(int axis, int value) {
  if (SDL_Joystick* j = mImpl ? mImpl->live() : nullptr) {
    SDL_JoystickSetVirtualAxis(j, axis, static_cast<Sint16>(value < -32768 ? -32768 : value > 32767 ? 32767 : value));
  }
}

void VirtualPad::setEachFrame(std::function<void(VirtualPad&)> eachFrame) {
  if (mImpl) {
    mImpl->eachFrame = std::move(eachFrame);
  }
}

void VirtualPad::detach() {
  if (mImpl) {
    mImpl->detach();
  }
}

bool VirtualPad::isAttached() const { return mImpl && mImpl->live() != nullptr; }

} // namespace GameLib::Input::Testing
