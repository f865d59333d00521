#ifndef GAMELIB_FILEIO_FILEIOINTERNAL_H
#define GAMELIB_FILEIO_FILEIOINTERNAL_H

// What the file loader's sources share: the request records behind the InFile
// and OutFile handles, the queue they go to, and the path rules.

#include "internal/FileIOManager.h"
#include "GameLib/FileIO/InFile.h"
#include "GameLib/FileIO/OutFile.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace GameLib::FileIO {

enum RequestStatus : int { requestPending = 0, requestDone = 1, requestFailed = 2 };

struct InFile::State {
  std::string name;
  std::string origin; // RequestOrigin::current when created
  bool haltOnError = true;
  std::size_t sizeLimit = static_cast<std::size_t>(-1); // larger files fail like missing ones
  Internal::LoadedFileDecoder decoder;
  // Written by the loader before status leaves requestPending, read-only after.
  std::vector<unsigned char> buffer;
  std::size_t size = 0;
  std::atomic<int> status{requestPending};
};

struct OutFile::State {
  std::string name;
  std::vector<char> bytes;
  std::atomic<int> status{requestPending};
};

// Queues a request with the running file manager, starting a loose-files-only
// one when none runs.
void submitRead(std::shared_ptr<InFile::State> request);
void submitWrite(std::shared_ptr<OutFile::State> request);

// True for a name that would leave the game folder: absolute, or with a ".."
// component. '/' and '\' both separate components, but a '\' that is the
// trail byte of a cp932 character (lead byte 0x80 or above) does not.
bool leavesGameFolder(const char* name);

// The length of the player folder and its '/' at the start of a name in it
// (setPlayerFolder, Manager.h); 0 for any other name.
std::size_t playerFolderPrefix(const char* name);

// The UTF-8 form of a cp932 name; false when the bytes are not valid cp932.
bool convertCp932ToUtf8(const char* name, std::string* utf8);

// Writes the bytes to the file by the safe route of OutFile.h; false (with a
// debug line naming the file) when anything fails.
bool writeFileSafely(const std::string& name, const char* data, std::size_t size);

} // namespace GameLib::FileIO

#endif
