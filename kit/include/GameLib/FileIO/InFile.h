#ifndef GAMELIB_FILEIO_INFILE_H
#define GAMELIB_FILEIO_INFILE_H

// An asynchronous file read. InFile::create queues the request and returns at
// once; the kit's single loader thread serves requests in the order they were
// made, looking the name up in the file manager's slots (loose files and
// archives). Poll isFinished, then read data and size.
//
// InFile is a shared handle: copies refer to the same request, the counts are
// atomic, and a handle may be dropped (or created and polled) on any thread,
// also while its file is still loading. A default-constructed handle is empty.

#include <cstddef>
#include <memory>
#include <string>

namespace GameLib::FileIO {

// Says who asks for the files whose reads are created on this thread while
// it lives ("arc/data/shell.txt, line 12, column 3: texture ..."): a read
// that cannot be served names it after the file ("..., asked for by ...").
// Scopes nest; the innermost one counts.
class RequestOrigin {
public:
  explicit RequestOrigin(std::string text);
  ~RequestOrigin();
  RequestOrigin(const RequestOrigin&) = delete;
  RequestOrigin& operator=(const RequestOrigin&) = delete;

  // The innermost scope's text on this thread ("" outside every scope).
  static const std::string& current();

private:
  std::string mText;
  const RequestOrigin* mOuter;
};

class InFile {
public:
  // Queues a read of the file; a file found in no slot, a read error or a
  // file of 2 GiB or more halts the program from the loader thread.
  static InFile create(const char* name);
  // Like create, but those failures finish the request with isError set
  // instead of halting (for files the caller may do without).
  static InFile createOptional(const char* name);
  // The same for a file from outside (the player's): one of more than
  // sizeLimit bytes is not read and fails in the same way.
  static InFile createOptional(const char* name, std::size_t sizeLimit);

  InFile() = default;

  // True once the loader is done with the request (read or failed).
  bool isFinished() const;
  // True when the finished request has no data: the file was missing (only
  // from createOptional), could not be read, or was cancelled by the end of
  // the loader. Its data is then "" and its size 0.
  bool isError() const;
  // The file's bytes, followed by one NUL byte that size does not count.
  // Only valid once isFinished is true; asking earlier halts.
  const char* data() const;
  int size() const;

  // Drops this handle's reference (the handle becomes empty).
  void release();
  bool isEmpty() const { return !mState; }
  // Who asked for the file (RequestOrigin::current when the read was
  // created; "" for none).
  const std::string& origin() const;
  explicit operator bool() const { return static_cast<bool>(mState); }
  // Two handles are equal when they share one request (or are both empty).
  bool operator==(const InFile& other) const { return mState == other.mState; }

  struct State;

private:
  explicit InFile(std::shared_ptr<State> state) : mState(std::move(state)) {}
  friend struct InFileAccess;
  std::shared_ptr<State> mState;
};

} // namespace GameLib::FileIO

#endif
