#include "frontend/ScreenGuide.h"

#include "util/container/MyString.h"

#include "GameLib/GameLib.h"

std::unique_ptr<ScreenGuide> ScreenGuide::load(const char* path) {
  const MyString message = MyString(path) + ": talk guides cannot be played by this build yet";
  HALT(message.c_str());
}
