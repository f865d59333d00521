#include "file/PlayerFiles.h"

#include "GameLib/FileIO/Manager.h"
#include "GameLib/GameLib.h"

#include <unistd.h>

#include <cstdlib>

namespace PlayerFiles {
namespace {

// Written at start-up only, by choose in the configure callback before the
// window opens (each run chooses afresh), and only read afterwards; a test
// that sets another folder puts the game folder back.
std::string gFolder;

// Unset, empty and relative values all come back as an empty string, so callers need a single
// test.
std::string absoluteVariable(const char* name) {
  const char* value = std::getenv(name);
  return (value && value[0] == '/') ? std::string(value) : std::string();
}

} // namespace

std::string dataFolder() {
  // A relative XDG_DATA_HOME is to be ignored, as the XDG rules say.
  const std::string xdg = absoluteVariable("XDG_DATA_HOME");
  if (!xdg.empty()) {
    return xdg + "/quillmarsh";
  }
  const std::string home = absoluteVariable("HOME");
  return home.empty() ? std::string() : home + "/.local/share/quillmarsh";
}

void choose() {
  if (access(".", W_OK) == 0) {
    setFolder("");
    return;
  }
  const std::string data = dataFolder();
  if (data.empty()) {
    GameLib::cout << "the game folder cannot be written and neither XDG_DATA_HOME nor HOME is set; settings, saves and "
                     "screenshots cannot be kept"
                  << GameLib::endl;
  } else {
    GameLib::cout << "the game folder cannot be written; settings, saves and screenshots go to " << data
                  << GameLib::endl;
  }
  // When data is empty this falls back to the game folder, so later writes there can fail.
  setFolder(data);
}

void setFolder(const std::string& folder) {
  gFolder = folder;
  GameLib::FileIO::setPlayerFolder(folder);
}

const std::string& folder() { return gFolder; }

std::string path(const std::string& name) { return gFolder.empty() ? name : gFolder + "/" + name; }

} // namespace PlayerFiles
