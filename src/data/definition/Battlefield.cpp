/*
 * Turns one battlefield record into a map path without its extension, a skin name and an optional
 * background.
 */
#include "data/definition/Battlefield.h"

#include "file/nml/NmlElement.h"
#include "file/nml/RecordReading.h"

void Battlefield::read(const NmlElement& member) {
  mMapPath = "arc/data/battlefield/" + RecordReading::requiredText(member, "fmf");
  mSkin = RecordReading::requiredText(member, "skin");
  mBackground = RecordReading::optionalText(member, "background");
}
