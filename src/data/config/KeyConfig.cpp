/*
 * Maps one player's nine configurable buttons to joystick codes and moves that map between
 * config.ini, the options and the input system. setDefaults fixes which button each pair stands
 * for, and the other methods change or read only the joystick code. Nothing reaches the game's
 * input until apply copies the codes into a player's map.
 */
#include "data/config/KeyConfig.h"
#include "util/service/Services.h"

#include "file/PlayerFiles.h"
#include "file/nml/Nml.h"
#include "file/nml/NmlElement.h"

#include "GameLib/GameLib.h"

namespace {
// Entry i belongs to button firstConfigurable + i. Codes may repeat: 2 serves both the second and
// the fifth button, so one press can trigger two actions.
constexpr int defaultPadButtons[InputButton::configurableCount] = {1, 2, 0, 3, 2, 5, 1, 0, 4};
// The kit's pad codes: buttons 0 to 127, then the hat's four directions.
constexpr int lastPadCode = 131;
// The buttons the options screen takes a press from.
constexpr int lastOfferedButton = InputState::lastCapturedButton;
} // namespace

// Also sets up the rule that a pair's index is its button minus firstConfigurable, on which
// padButton and setPadButton rely.
void KeyConfig::setDefaults() {
  for (int i = 0; i < InputButton::configurableCount; ++i) {
    mPairs[i].button = InputButton::firstConfigurable + i;
    mPairs[i].padButton = defaultPadButtons[i];
  }
}

void KeyConfig::read(const NmlElement& element) {
  for (Pair& pair : mPairs) {
    const char* name = buttonName(pair.button);
    // A button the file does not name keeps its current code, so a partial key1 or key2 element is
    // fine.
    if (element.attributeCount(name) == 0) {
      continue;
    }
    const NmlAttribute* attribute = element.attribute(name);
    // An attribute without a value counts as absent.
    if (attribute->valueCount() > 0) {
      // Stored before the checks below, which only print and never change the code.
      pair.padButton = attribute->getInt(0);
      const MyString location = attribute->location();
      const MyString where = location.empty() ? MyString(PlayerFiles::path("config.ini")) : location;
      if (!Nml::isWholeNumber(attribute->value(0)->text)) {
        GameLib::cout << where << ": " << element.name() << " " << name << " \"" << attribute->value(0)->text
                      << "\" is not a whole number; it reads as " << pair.padButton << GameLib::endl;
      }
      // Kept as written, but said: the pad never reports such a button, or
      // only a pad with more buttons than the options screen offers does.
      if (pair.padButton < 0 || pair.padButton > lastPadCode) {
        // Reached by codes such as -1 or 132.
        GameLib::cout << where << ": " << element.name() << " " << name << " " << pair.padButton
                      << " is no pad button (0 to " << lastPadCode << "); it never goes down" << GameLib::endl;
      } else if (pair.padButton > lastOfferedButton) {
        GameLib::cout << where << ": " << element.name() << " " << name << " " << pair.padButton
                      << " is beyond the pad buttons the options screen sets (0 to " << lastOfferedButton
                      << "); it is kept, and works only on a pad that has it" << GameLib::endl;
      }
    }
  }
}

void KeyConfig::write(NmlElement& element) const {
  for (const Pair& pair : mPairs) {
    element.addIntAttribute(buttonName(pair.button), pair.padButton);
  }
}

// Does nothing without an input service or for a player other than 0 and 1.
void KeyConfig::apply(int player) const {
  InputState* input = Services::find<InputState>();
  if (!input || (player != 0 && player != 1)) {
    return;
  }
  InputMap& map = input->player(player).map();
  for (const Pair& pair : mPairs) {
    // Indexed by the button number, not the pair's index, so map entries of buttons outside the
    // configurable range stay untouched.
    map.joystick[pair.button] = pair.padButton;
  }
}

// With the first configurable button at 4, button 4 reads pair 0 and button 12 reads pair 8; any
// other button gives -1.
int KeyConfig::padButton(int button) const {
  const int index = button - InputButton::firstConfigurable;
  return (index >= 0 && index < InputButton::configurableCount) ? mPairs[index].padButton : -1;
}

// A button outside the range is ignored, and the code is stored without a check.
void KeyConfig::setPadButton(int button, int padButton) {
  const int index = button - InputButton::firstConfigurable;
  if (index >= 0 && index < InputButton::configurableCount) {
    mPairs[index].padButton = padButton;
  }
}
