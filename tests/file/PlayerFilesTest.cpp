// Where the player's files go when the game folder cannot take them.

#include "file/PlayerFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets or unsets an environment variable for the life of the object.
class Variable {
public:
  Variable(const char* name, const char* value) : mName(name) {
    if (const char* old = std::getenv(name)) {
      mOld = old;
    }
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~Variable() { mOld ? setenv(mName, mOld->c_str(), 1) : unsetenv(mName); }
  Variable(const Variable&) = delete;
  Variable& operator=(const Variable&) = delete;

private:
  const char* mName;
  std::optional<std::string> mOld;
};

TEST(PlayerFilesTest, TheDataFolderFollowsXdgDataHomeThenHome) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* folder;
  };
  const Case cases[] = {
      {"/data/me", "/home/me", "/data/me/quillmarsh"},
      {nullptr, "/home/me", "/home/me/.local/share/quillmarsh"},
      {"", "/home/me", "/home/me/.local/share/quillmarsh"},
      {"relative/data", "/home/me", "/home/me/.local/share/quillmarsh"}, // ignored, as the XDG rules say
      {nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    Variable xdg("XDG_DATA_HOME", c.xdg);
    Variable home("HOME", c.home);
    EXPECT_EQ(PlayerFiles::dataFolder(), c.folder) << (c.xdg ? c.xdg : "(unset)");
  }
}

TEST(PlayerFilesTest, NamesAreInTheGameFolderOrInThePlayersFolder) {
  PlayerFiles::setFolder("");
  EXPECT_EQ(PlayerFiles::path("config.ini"), "config.ini");
  PlayerFiles::setFolder("/home/me/.local/share/quillmarsh");
  EXPECT_EQ(PlayerFiles::path("savedata/3.sav"), "/home/me/.local/share/quillmarsh/savedata/3.sav");
  PlayerFiles::setFolder("");
  // A game folder that can be written keeps the files.
  PlayerFiles::choose();
  EXPECT_EQ(PlayerFiles::folder(), "");
}

} // namespace
