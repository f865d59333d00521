#ifndef QM_DATA_CONFIG_KEYCONFIG_H
#define QM_DATA_CONFIG_KEYCONFIG_H

// One player's joystick buttons for the nine configurable buttons (decide to
// doubleSpeed), as stored in config.ini under "key1" and "key2".

#include "input/InputState.h"

class NmlElement;

class KeyConfig {
public:
  struct Pair {
    int button;    // InputButton 4 to 12
    int padButton; // the kit's joystick code
  };

  KeyConfig() { setDefaults(); }

  void setDefaults();
  // Takes padButton from each attribute named by a button's display name.
  void read(const NmlElement& element);
  // Nine int attributes named by the display names, in button order.
  void write(NmlElement& element) const;
  // Writes the joystick codes into that player's input map.
  void apply(int player) const;

  int padButton(int button) const;
  void setPadButton(int button, int padButton);
  const Pair& pair(int index) const { return mPairs[index]; }

private:
  Pair mPairs[InputButton::configurableCount];
};

#endif
