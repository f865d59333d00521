#ifndef QM_FILE_PLAYERFILES_H
#define QM_FILE_PLAYERFILES_H

// Where the files the player's machine writes go: config.ini, savedata/ and
// snapshot/. They stay in the game folder (the working folder) when it can
// be written; otherwise, as for a game installed for all users, they go to
// the player's data folder, $XDG_DATA_HOME/quillmarsh (by default
// ~/.local/share/quillmarsh), which the kit's files are told of.

#include <string>

namespace PlayerFiles {

// Chooses the folder, once at start, in the game folder.
void choose();

// The folder for a game folder that cannot be written: $XDG_DATA_HOME
// when it is an absolute path, else $HOME/.local/share, with "/quillmarsh";
// empty when neither variable gives one.
std::string dataFolder();

// Uses folder for the player's files (empty: the game folder) and tells
// the kit's files: by choose, and by tests, which put "" back.
void setFolder(const std::string& folder);
// The folder in use; empty while it is the game folder.
const std::string& folder();

// The name to open a player file by ("config.ini", "savedata/3.sav"): the
// name itself in the game folder, else in the player's data folder.
std::string path(const std::string& name);

} // namespace PlayerFiles

#endif
