#ifndef GAMELIB_FILEIO_SLOT_H
#define GAMELIB_FILEIO_SLOT_H

// One slot of the file manager's search list: the loose-file slot or one
// archive. The loader thread asks the slots in order for a requested name
// and reads from the first that has it, in this order: open, getFileSize,
// allocate, read, close. The archive reader is the game's own; it plugs in
// through setArchiveFactory before the loader starts.

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace GameLib::FileIO {

// What a slot's open yields: a stream (null when the slot lacks the name)
// and, for an archive, the entry's index (-1 for a loose file).
struct SlotFile {
  std::FILE* stream = nullptr;
  int entryIndex = -1;
};

class Slot {
public:
  virtual ~Slot() = default;
  virtual SlotFile open(const char* name) = 0;
  // Bytes stored in the slot and bytes of the file once read.
  virtual void getFileSize(const SlotFile& file, std::size_t* storedSize, std::size_t* fullSize) = 0;
  // A buffer big enough to read (and decompress) the entry, plus the NUL the
  // kit puts after every file's data.
  virtual std::vector<unsigned char> allocate(std::size_t fullSize, int entryIndex) = 0;
  // Reads the stored bytes and decodes them into buffer[0..fullSize).
  // Returns true on an error (short read, failed decompression).
  virtual bool read(std::vector<unsigned char>& buffer, std::size_t storedSize, const SlotFile& file) = 0;
  virtual void close(const SlotFile& file) = 0;
  // Empty for a slot that can find files; for an archive that could not be
  // opened, why ("missing", "damaged (...)"), which the message of a file
  // found in no slot names.
  virtual std::string problem() const { return {}; }
};

// Makes the slot for an archive name, or the loose-file slot for null.
using SlotFactory = std::unique_ptr<Slot> (*)(const char* archiveName);

// Installs the game's archive reader. Without one, the kit uses its own
// loose-file slot and leaves every archive slot empty (with a debug line).
void setArchiveFactory(SlotFactory factory);

// The kit's loose-file slot (also what the game's reader uses for its direct
// slot). Names are cp932; the file on disk is looked up under the UTF-8 form
// first, then under the raw bytes. A name that leaves the game folder
// (absolute, or with a ".." part) is treated as missing, unless it is in
// the player folder (setPlayerFolder, Manager.h).
std::unique_ptr<Slot> createLooseFileSlot();

// Opens a loose file for reading by the rules above; null when absent or refused.
std::FILE* openLooseFile(const char* name);

} // namespace GameLib::FileIO

#endif
