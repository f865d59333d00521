#ifndef GAMELIB_FILEIO_MANAGER_H
#define GAMELIB_FILEIO_MANAGER_H

// The file manager: the slot list searched for every read and the loader
// thread that serves InFile and OutFile requests. The framework starts one
// from the archive names and the load mode set in Framework::configure; a
// program that never runs the framework gets one with the loose-file slot
// only on its first request.
//
// Slot order by load mode:
//   0      the archives in configured order, then the loose-file slot
//   1      the loose-file slot, then the archives
//   other  the archives only
// Each slot comes from the factory installed by setArchiveFactory (Slot.h);
// without one, the kit's loose-file slot and, for every archive, an empty
// slot (with the debug line "can't open archive: " + name).

#include "GameLib/FileIO/Slot.h"

#include <memory>
#include <string>
#include <vector>

namespace GameLib::FileIO {

// Where findFile found a name: the slot's index in the list and what its
// open returned; slotIndex -1 (and a null stream) when no slot has it.
struct FoundFile {
  int slotIndex = -1;
  SlotFile file;
};

class ManagerImpl {
public:
  // Builds the slot list, then starts the loader thread.
  ManagerImpl(const std::vector<std::string>& archiveNames, int loadMode);
  // Finishes the queued writes, cancels the queued reads (they finish with
  // isError), joins the loader thread and closes the slots.
  ~ManagerImpl();
  ManagerImpl(const ManagerImpl&) = delete;
  ManagerImpl& operator=(const ManagerImpl&) = delete;

  // Asks each slot in order to open the name; the first that yields a stream
  // wins, and the caller closes it through that slot. The loader thread is
  // the only caller while it has requests to serve (tests may call it on a
  // manager of their own).
  FoundFile findFile(const char* name);

  int slotCount() const;
  Slot& slot(int index);

  // Where a name was looked for, for the message of a file found in no slot:
  // "looked for it as a loose file in the game folder /games/q and in
  // kpw.dat; there is no kpwpatch.dat or kpwbgm.dat".
  std::string searchedPlaces() const;

  struct Loader;

private:
  std::vector<std::unique_ptr<Slot>> mSlots;
  std::vector<std::string> mSlotNames; // the archive's name; "" for the loose-file slot
  std::unique_ptr<Loader> mLoader;
  friend struct ManagerAccess;
};

// The folder the player's own files go to when the game folder cannot be
// written (an absolute path; empty, the default: none). A name that begins
// with it and '/' is taken as a file in it, as InFile, OutFile and the
// loose-file slot would take a name in the game folder: the folder part is
// used as it stands, the rest is converted and checked as usual.
void setPlayerFolder(const std::string& folder);

// Replaces the running file manager with a new one (the old one is stopped
// as the destructor above says). For tests and tools; the framework does
// the same at start.
void restartManager(const std::vector<std::string>& archiveNames, int loadMode);

} // namespace GameLib::FileIO

#endif
