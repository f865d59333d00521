#ifndef QM_TESTS_SUPPORT_SAMPLEDATA_H
#define QM_TESTS_SUPPORT_SAMPLEDATA_H

// Copies the sample game's definition lists (data/game/arc/data/...) from the
// source tree into the working folder, so that a test reads the real data.

#include <filesystem>
#include <initializer_list>

namespace QmTest {

inline void copySampleLists(std::initializer_list<const char*> names = {"arc/data/flag.txt", "arc/data/achievement.txt",
                                                                        "arc/data/article.txt", "arc/data/shell.txt",
                                                                        "arc/data/stage/list.txt"}) {
  const std::filesystem::path source = std::filesystem::path(QM_SOURCE_DIR) / "data" / "game";
  for (const char* name : names) {
    const std::filesystem::path target(name);
    std::filesystem::create_directories(target.parent_path());
    std::filesystem::copy_file(source / name, target, std::filesystem::copy_options::overwrite_existing);
  }
}

// Copies the assembled sample game's window and HUD pictures (arc/system/
// and arc/picture/frontEnd/, generated textures included) from the build's
// game folder into the working folder: what SystemPictures and FrontEnd load
// at start-up.
inline void copySystemPictures() {
  const std::filesystem::path game(QM_GAME_DIR);
  for (const char* folder : {"arc/system", "arc/picture/frontEnd"}) {
    std::filesystem::create_directories(folder);
    std::filesystem::copy(game / folder, folder,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  }
}

} // namespace QmTest

#endif
