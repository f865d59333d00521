/*
 * Decides whether a folder can be played from: loose data settles it at once, otherwise each named
 * archive is opened in turn until one holds a data entry. Damaged archives met on the way are
 * noted, and the notes are reported when nothing usable turns up.
 */
#include "app/GameFolder.h"

#include "data/archive/Archive.h"

#include <filesystem>
#include <system_error>

namespace GameFolder {

const char* const archiveNames[archiveCount] = {"kpwpatch.dat", "kpw.dat", "kpwbgm.dat"};

namespace {

bool holdsDataEntries(const Archive& archive) {
  for (int i = 0; i < archive.entryCount(); ++i) {
    // Matches at position 0 alone: "arc\a" counts, "x\arc\a" does not.
    if (archive.entry(i).name.rfind("arc\\", 0) == 0) {
      return true;
    }
  }
  return false;
}

} // namespace

std::string problemWith(const std::string& folder) {
  namespace fs = std::filesystem;
  // With an error code the checks do not throw on file errors; an unreadable path counts as
  // absent.
  std::error_code error;
  const fs::path root(folder.empty() ? "." : folder);
  if (!fs::is_directory(root, error)) {
    return root.string() + " is not a folder";
  }
  if (fs::is_directory(root / "arc", error)) {
    return {};
  }
  std::string damaged;
  for (const char* name : archiveNames) {
    const fs::path path = root / name;
    if (!fs::exists(path, error)) {
      continue;
    }
    const Archive archive(path.c_str());
    if (!archive.isOpen()) {
      damaged += std::string("; ") + name + " is damaged (" + archive.openError() + ")";
    } else if (holdsDataEntries(archive)) {
      return {};
    }
  }
  return root.string() + " is not a game folder: it has no arc/ folder and no archive holding one" + damaged +
         " (--data names the game folder)";
}

} // namespace GameFolder
