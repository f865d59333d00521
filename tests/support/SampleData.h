#ifndef QM_TESTS_SUPPORT_SAMPLEDATA_H
#define QM_TESTS_SUPPORT_SAMPLEDATA_H

// Copies the sample game's definition lists (data/game/arc/data/...) from the
// source tree into the working folder, so that a test reads the real data.

#include <filesystem>
#include <initializer_list>

namespace QmTest {

inline void copySampleLists(std::initializer_list<const char*> names = {
                                "arc/data/flag.txt", "arc/data/achievement.txt", "arc/data/article.txt",
                                "arc/data/shell.txt", "arc/data/stage/list.txt", "arc/system/sound/list.txt",
                                "arc/sound/list.txt", "arc/sound/battle.txt"}) {
  const std::filesystem::path source = std::filesystem::path(QM_SOURCE_DIR) / "data" / "game";
  for (const char* name : names) {
    const std::filesystem::path target(name);
    std::filesystem::create_directories(target.parent_path());
    std::filesystem::copy_file(source / name, target, std::filesystem::copy_options::overwrite_existing);
  }
}

// Copies the sample game's sound folders as the build assembled them (the
// lists with their generated waves) into the working folder.
inline void copySampleSounds() {
  for (const char* folder : {"arc/system/sound", "arc/sound"}) {
    std::filesystem::create_directories(folder);
    std::filesystem::copy(std::filesystem::path(QM_GAME_DIR) / folder, folder,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  }
}

} // namespace QmTest

#endif
