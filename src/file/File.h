#ifndef QM_FILE_FILE_H
#define QM_FILE_FILE_H

// The game's file layer over the kit's asynchronous requests: File wraps one
// read request (from the ResourceManager file cache or direct), can wait for
// it and decode it (file/codec/FileCodec.h); plain and encoded writes; the
// settings file's reader.

#include "GameLib/FileIO/InFile.h"
#include "GameLib/Threading/Mutex.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class File {
public:
  struct Options {
    bool wait = true;
    bool decode = false;   // needs wait
    bool fromCache = true; // the ResourceManager file cache, else a direct request
  };

  File();
  ~File();
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  void open(const char* name, Options options);
  void open(const char* name) { open(name, Options{}); }
  void release();
  bool isFinished() const;

  // The decoded text (with its NUL, counted by size) when the file was
  // decoded with a matching trailer; else the loaded bytes as the kit holds
  // them (with a NUL after size bytes, not counted).
  const char* data() const;
  int size() const;
  // True when open with decode found a valid encoded file.
  bool isDecoded() const;

  // A byte of data(); a position at or past size() halts naming the file.
  unsigned char byteAt(int position) const;
  // The little-endian unsigned number of 1 to 4 bytes at offset.
  unsigned readIntLE(int offset, int byteCount) const;

  const std::string& name() const { return mName; }

private:
  void releaseLocked();

  GameLib::FileIO::InFile mRequest;
  std::vector<char> mDecoded;
  mutable GameLib::Threading::Mutex mLock;
  bool mFromCache = false;
  std::string mName;
};

// Largest config.ini read; a longer one counts as damaged.
constexpr std::size_t maxConfigIniSize = 1u << 20;

// Writes a text plain (its bytes exactly, no NUL) or encoded, through the
// kit's safe writer, and waits until it is written. Returns false when the
// write failed (the old file is then kept) or an encoded text is too long.
bool writeFile(bool encode, std::string_view text, const char* fileName);

// Reads the settings file (config.ini, at the path given) whole, when it is
// a regular file of at most maxConfigIniSize bytes. A missing file, or a
// folder, FIFO or device in its place, is absent (nothing is read from it).
enum class ConfigIniRead { read, absent, tooLarge };
ConfigIniRead readConfigIni(const std::string& path, std::string& text);
// Whether a file can be opened for reading. Never blocks: a FIFO in the
// name's place exists.
bool fileExists(const char* name);

#endif
