#ifndef GAMELIB_FILEIO_OUTFILE_H
#define GAMELIB_FILEIO_OUTFILE_H

// An asynchronous file write, served by the kit's loader thread in order with
// the reads. The bytes are copied at create. The write never destroys the old
// file: missing folders are created, the bytes go to a temporary file in the
// target's folder, which is flushed to disk and then renamed over the target,
// keeping the old file's permission bits (a new file: 0644 under the umask).
// A name that leaves the game folder (absolute, or with a ".." part) fails,
// unless it is in the player folder (setPlayerFolder, Manager.h).
//
// OutFile is a shared handle like InFile: copyable, usable from any thread,
// and it may be dropped before the write is done (the write still happens).

#include <cstddef>
#include <memory>

namespace GameLib::FileIO {

class OutFile {
public:
  static OutFile create(const char* name, const char* data, std::size_t size);

  OutFile() = default;

  // True once the loader is done with the write (written or failed).
  bool isFinished() const;
  // True when the finished write failed; the old file, if any, is unchanged.
  bool isError() const;

  void release();
  bool isEmpty() const { return !mState; }
  explicit operator bool() const { return static_cast<bool>(mState); }
  bool operator==(const OutFile& other) const { return mState == other.mState; }

  struct State;

private:
  explicit OutFile(std::shared_ptr<State> state) : mState(std::move(state)) {}
  friend struct OutFileAccess;
  std::shared_ptr<State> mState;
};

} // namespace GameLib::FileIO

#endif
