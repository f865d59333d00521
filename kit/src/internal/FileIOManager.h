#ifndef GAMELIB_INTERNAL_FILEIOMANAGER_H
#define GAMELIB_INTERNAL_FILEIOMANAGER_H

// How the framework starts and stops the file manager, and what the kit's own
// loaders (textures, waves) use to decode a file on the loader thread.

#include "GameLib/FileIO/InFile.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace GameLib::Internal {

// Builds the slot list (see GameLib/FileIO/Manager.h) and starts the loader
// thread; a manager already running (a lazy one) is stopped first.
void startFileIO(const std::vector<std::string>& archiveNames, int loadMode);
// Finishes the queued writes, cancels the queued reads and joins the loader
// thread. A later request starts a loose-files-only manager again.
void stopFileIO();

// Runs on the loader thread after the file was read, before the request
// counts as finished, with the file's bytes (NUL after them). It must not
// call game code or take a game lock; it may halt on bad data.
using LoadedFileDecoder = std::function<void(const char* data, std::size_t size)>;
// InFile::create, with a decoder for the bytes.
FileIO::InFile createDecodedInFile(const char* name, LoadedFileDecoder decoder);

} // namespace GameLib::Internal

#endif
