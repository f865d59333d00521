#ifndef QM_DATA_ARCHIVE_ARCHIVE_H
#define QM_DATA_ARCHIVE_ARCHIVE_H

// One slot of the kit's file search list: an archive file, or the direct slot
// of loose files.
//
// Archive file (every number unsigned 32-bit little-endian):
//   last 8 bytes     blockSize, tableBlock
//   tableBlock * blockSize:
//                    count
//                    count times: block, storedSize, fullSize, inPlaceSize,
//                                 nameLength, then nameLength bytes of name
//   block * blockSize: storedSize bytes of entry data
// A name is the entry's path with '\' as separator, compressed and scrambled
// on its own (see Compressor); decoded it holds at most 1023 bytes. Entry
// data whose storedSize differs from fullSize is compressed and scrambled;
// otherwise it is the file's plain bytes.
//
// A damaged archive (too small, a table or count that does not fit, a name
// too long) writes one debug line and stays in the list empty, so the game
// goes on with the other slots. A damaged entry (data past the end of the
// file, sizes its stored bytes cannot hold, a short read, a failed
// decompression) leaves the other entries readable: reading it halts naming
// the archive and the entry.

#include "GameLib/Base/HashMap.h"
#include "GameLib/FileIO/Slot.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class Archive : public GameLib::FileIO::Slot {
public:
  struct Entry {
    std::uint32_t block = 0;
    std::uint32_t storedSize = 0;
    std::uint32_t fullSize = 0;
    std::uint32_t inPlaceSize = 0;
    std::string name; // as stored, '\' separated, cp932
  };

  static constexpr std::size_t nameMax = 1023;
  // The stored form of a 1023-byte name at worst.
  static constexpr std::size_t storedNameMax = 1031;

  // Null makes the direct slot; a name opens and indexes that archive.
  explicit Archive(const char* fileName);
  ~Archive() override;
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  GameLib::FileIO::SlotFile open(const char* name) override;
  void getFileSize(const GameLib::FileIO::SlotFile& file, std::size_t* storedSize, std::size_t* fullSize) override;
  std::vector<unsigned char> allocate(std::size_t fullSize, int entryIndex) override;
  bool read(std::vector<unsigned char>& buffer, std::size_t storedSize, const GameLib::FileIO::SlotFile& file) override;
  void close(const GameLib::FileIO::SlotFile& file) override;
  // "missing", "unreadable (...)" or "damaged (...)" after a failed open.
  std::string problem() const override { return mProblem; }

  bool isDirect() const { return mDirect; }
  // False after a failed open: the slot finds nothing.
  bool isOpen() const { return mStream != nullptr; }
  // Why the open failed (the debug line it wrote); empty when open.
  const std::string& openError() const { return mOpenError; }
  const std::string& fileName() const { return mFileName; }
  int entryCount() const { return static_cast<int>(mEntries.size()); }
  const Entry& entry(int index) const;
  // Index of a name as stored ('\' separated), or -1.
  int findEntry(const std::string& storedName) const;

  // Reads a whole entry (tools and tests); halts on a read error like the loader.
  std::vector<unsigned char> readEntry(int index);
  // Reads a whole entry without halting (tools): false, with what is wrong
  // with it in problem, for a damaged entry.
  bool readEntry(int index, std::vector<unsigned char>& content, std::string* problem);

  // The slot factory the kit's file manager calls for each configured
  // archive (and with null for the loose-file slot). Call before the loader
  // starts, i.e. from the configure callback.
  static std::unique_ptr<GameLib::FileIO::Slot> createSlot(const char* archiveName);
  static void installFactory();

private:
  void fail(const char* reason);
  // Null when the entry's data lies inside the file and its sizes are ones
  // its stored bytes can have; else what is wrong.
  const char* sizeProblem(const Entry& e) const;
  // Halts on a sizeProblem.
  void checkEntryFits(const Entry& e) const;
  // Reads and decodes the entry into buffer; null on success, else what is
  // wrong.
  const char* readInto(std::vector<unsigned char>& buffer, const Entry& e);
  [[noreturn]] void readError(const Entry& e, const char* reason) const;
  bool readU32(std::uint32_t* value);

  struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  // Closed with the archive, also when a halt leaves the constructor (the
  // halt hooks of the tests, the fuzz targets and qmtool throw).
  std::unique_ptr<std::FILE, CloseFile> mStream;
  std::string mFileName;
  std::string mOpenError;
  std::string mProblem;
  bool mDirect = false;
  std::unique_ptr<GameLib::FileIO::Slot> mLooseFiles; // the direct slot's reader
  std::uint64_t mFileSize = 0;
  std::uint32_t mBlockSize = 0;
  std::vector<Entry> mEntries;
  GameLib::Base::HashMap<std::string, int> mIndex; // first entry of a name wins
};

#endif
