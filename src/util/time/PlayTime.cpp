#include "util/time/PlayTime.h"

#include "file/nml/NmlElement.h"

void PlayTime::increment() {
  low += 1;
  if (low >= lowLimit) {
    high += 1;
    low = 0;
  }
}

void PlayTime::write(NmlElement& element, const char* name) const {
  NmlAttribute* attribute = element.addAttribute(name);
  attribute->addIntValue(low);
  attribute->addIntValue(high);
}

void PlayTime::read(const NmlAttribute& attribute) {
  attribute.getInt2(low, high);
}
