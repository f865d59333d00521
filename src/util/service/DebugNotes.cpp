/*
 * The set insertion reports whether the line is new, and only then is it printed; without a
 * running service nothing is remembered.
 */
#include "util/service/DebugNotes.h"

#include "util/service/Services.h"

#include "GameLib/GameLib.h"

void DebugNotes::writeOnce(const std::string& line) {
  if (mWritten.insert(line).second) {
    GameLib::cout << line << GameLib::endl;
  }
}

void writeDebugOnce(const std::string& line) {
  if (DebugNotes* notes = Services::find<DebugNotes>()) {
    notes->writeOnce(line);
    return;
  }
  GameLib::cout << line << GameLib::endl;
}
