/*
 * Maps the configurable buttons of one player to joystick codes. The map starts from defaults, is
 * overlaid by read() with what the file holds, and has no effect on input until apply() copies it
 * into the player's input map. Pair i belongs to button firstConfigurable + i, and the lookups by
 * button depend on that order.
 */
#include "data/config/KeyConfig.h"
#include "util/service/Services.h"

#include "file/PlayerFiles.h"
#include "file/nml/NmlElement.h"

#include "GameLib/GameLib.h"

namespace {
// In button order. A pad button may serve two buttons: code 1 stands at both index 0 and index 6.
constexpr int defaultPadButtons[InputButton::configurableCount] = {1, 2, 0, 3, 2, 5, 1, 0, 4};
// The kit's pad codes: buttons 0 to 127, then the hat's four directions.
constexpr int lastPadCode = 131;
} // namespace

void KeyConfig::setDefaults() {
  for (int i = 0; i < InputButton::configurableCount; ++i) {
    mPairs[i].button = InputButton::firstConfigurable + i;
    mPairs[i].padButton = defaultPadButtons[i];
  }
}

// Buttons the element does not name keep their present code, so defaults must be set beforehand.
void KeyConfig::read(const NmlElement& element) {
  for (Pair& pair : mPairs) {
    const char* name = buttonName(pair.button);
    if (element.attributeCount(name) == 0) {
      continue;
    }
    const NmlAttribute* attribute = element.attribute(name);
    // An attribute without a value counts as absent.
    if (attribute->valueCount() > 0) {
      pair.padButton = attribute->getInt(0);
      // Kept as written, but said: the pad never reports such a button.
      if (pair.padButton < 0 || pair.padButton > lastPadCode) {
        GameLib::cout << PlayerFiles::path("config.ini") << ": " << element.name() << " " << name << " "
                      << pair.padButton << " is no pad button (0 to " << lastPadCode << "); it never goes down"
                      << GameLib::endl;
      }
    }
  }
}

void KeyConfig::write(NmlElement& element) const {
  for (const Pair& pair : mPairs) {
    element.addIntAttribute(buttonName(pair.button), pair.padButton);
  }
}

// Does nothing when there is no input service or the player is neither 0 nor 1. Later changes to
// the pairs need another call.
void KeyConfig::apply(int player) const {
  InputState* input = Services::find<InputState>();
  if (!input || (player != 0 && player != 1)) {
    return;
  }
  InputMap& map = input->player(player).map();
  for (const Pair& pair : mPairs) {
    map.joystick[pair.button] = pair.padButton;
  }
}

// Gives -1 for a button outside the configurable range. A stored code can also be negative, since
// read() keeps what the file says.
int KeyConfig::padButton(int button) const {
  const int index = button - InputButton::firstConfigurable;
  return (index >= 0 && index < InputButton::configurableCount) ? mPairs[index].padButton : -1;
}

// Ignores buttons outside the configurable range, but stores the pad code unchecked.
void KeyConfig::setPadButton(int button, int padButton) {
  const int index = button - InputButton::firstConfigurable;
  if (index >= 0 && index < InputButton::configurableCount) {
    mPairs[index].padButton = padButton;
  }
}
