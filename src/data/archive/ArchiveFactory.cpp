/*
 * Makes the GameLib file manager build its slots as Archive objects.
 */
#include "data/archive/Archive.h"

std::unique_ptr<GameLib::FileIO::Slot> Archive::createSlot(const char* archiveName) {
  return std::make_unique<Archive>(archiveName);
}

void Archive::installFactory() { GameLib::FileIO::setArchiveFactory(&Archive::createSlot); }
