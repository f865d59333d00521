#ifndef QM_TESTS_SUPPORT_SAMPLEDATA_H
#define QM_TESTS_SUPPORT_SAMPLEDATA_H

// Copies the sample game's definition lists (data/game/arc/data/...) from the
// source tree into the working folder, so that a test reads the real data;
// and files or whole folders of the assembled game folder (with the
// generated pictures) for tests that load containers.

#include <filesystem>
#include <initializer_list>

namespace QmTest {

inline void copySampleLists(std::initializer_list<const char*> names = {
                                "arc/data/flag.txt", "arc/data/achievement.txt", "arc/data/article.txt",
                                "arc/data/shell.txt", "arc/data/motion.txt", "arc/data/drop.txt",
                                "arc/data/stage/list.txt", "arc/system/sound/list.txt", "arc/sound/list.txt",
                                "arc/sound/battle.txt"}) {
  const std::filesystem::path source = std::filesystem::path(QM_SOURCE_DIR) / "data" / "game";
  for (const char* name : names) {
    const std::filesystem::path target(name);
    std::filesystem::create_directories(target.parent_path());
    std::filesystem::copy_file(source / name, target, std::filesystem::copy_options::overwrite_existing);
  }
}

// Files or folders (recursively) of the assembled game folder.
inline void copyGameFiles(std::initializer_list<const char*> names) {
  const std::filesystem::path source(QM_GAME_DIR);
  for (const char* name : names) {
    const std::filesystem::path target(name);
    if (target.has_parent_path()) {
      std::filesystem::create_directories(target.parent_path());
    }
    std::filesystem::copy(source / name, target,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  }
}

// The window and HUD pictures (arc/system/ and arc/picture/frontEnd/,
// generated textures included): what SystemPictures and FrontEnd load at
// start-up.
inline void copySystemPictures() { copyGameFiles({"arc/system", "arc/picture/frontEnd"}); }

// What the Shells' models name (the folding containers on the white
// texture), with the system pictures and the faces of the talk scenes.
inline void copySamplePictures() {
  copyGameFiles({"arc/system", "arc/picture/frontEnd", "arc/picture/white.tga", "arc/picture/foldingContainer",
                 "arc/face"});
}

// The sample game's sound folders as the build assembled them (the lists
// with their generated waves).
inline void copySampleSounds() { copyGameFiles({"arc/system/sound", "arc/sound"}); }

} // namespace QmTest

#endif
