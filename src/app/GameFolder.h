#ifndef QM_APP_GAMEFOLDER_H
#define QM_APP_GAMEFOLDER_H

// The game folder: the archives the game searches after its loose files,
// and the check that a folder holds a game at all, made before the kit opens
// a window.

#include <string>

namespace GameFolder {

// The archive slots, in search order after the loose files.
constexpr int archiveCount = 3;
extern const char* const archiveNames[archiveCount];

// Empty when the folder holds the game's data: a loose "arc" folder, or an
// archive that opens and holds entries under "arc\". Otherwise one line
// saying what is missing (and which archive is damaged).
std::string problemWith(const std::string& folder);

} // namespace GameFolder

#endif
