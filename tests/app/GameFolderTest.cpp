// What counts as a game folder before the window opens.

#include "app/GameFolder.h"

#include "app/AppTestSupport.h"
#include "data/DataTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

using QmTest::buildArchive;
using QmTest::makeEntry;

// Each case builds its own "game" entry on disk, then asks GameFolder::problemWith about it. An
// empty answer accepts the folder and any other text is the reason for refusing it.
TEST(GameFolderTest, ALooseArcFolderOrAnArchiveHoldingOneMakesAGameFolder) {
  struct Case {
    const char* what;
    std::function<void()> make;
    // Only the start of the message has to match, so a case may leave off the tail, as "only
    // music" does.
    const char* problem; // null: a game folder
  };
  const Case cases[] = {
      {"loose arc/", [] { std::filesystem::create_directories("game/arc"); }, nullptr},
      {"kpw.dat holding arc",
       [] { QmTest::writeDiskFile("game/kpw.dat", buildArchive({makeEntry("arc\\data\\a.txt", "a;", false)})); },
       nullptr},
      {"the patch archive holding arc",
       [] { QmTest::writeDiskFile("game/kpwpatch.dat", buildArchive({makeEntry("arc\\a.txt", "a;", true)})); },
       nullptr},
      {"empty folder", [] { std::filesystem::create_directories("game"); },
       "game is not a game folder: it has no arc/ folder and no archive holding one (--data names the game folder)"},
      {"only music",
       [] { QmTest::writeDiskFile("game/kpwbgm.dat", buildArchive({makeEntry("bgm\\a.ogg", "x", false)})); },
       "game is not a game folder"},
      {"damaged kpw.dat", [] { QmTest::writeDiskFile("game/kpw.dat", std::string(7, 'x')); },
       "game is not a game folder: it has no arc/ folder and no archive holding one; kpw.dat is damaged (archive size "
       "is illegal ( too small ): game/kpw.dat)"},
      {"a file, not a folder", [] { QmTest::writeDiskFile("game", "x"); }, "game is not a folder"},
  };
  for (const Case& c : cases) {
    // Made anew for each case, since the last one writes a plain file under the name the others
    // use for a directory.
    QmTest::FreshFolder folder;
    c.make();
    const std::string problem = GameFolder::problemWith("game");
    // The null case must leave the loop here, because rfind below can't take a null pointer.
    if (!c.problem) {
      EXPECT_EQ(problem, "") << c.what;
      continue;
    }
    // Searching backwards from position 0 can match only at the start, so 0 means the prefix fits
    // and npos that it doesn't.
    EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << c.what << ": " << problem;
    EXPECT_EQ(problem.find('\n'), std::string::npos) << c.what;
  }
}

} // namespace
