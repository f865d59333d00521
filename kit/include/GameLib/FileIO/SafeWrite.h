#ifndef GAMELIB_FILEIO_SAFEWRITE_H
#define GAMELIB_FILEIO_SAFEWRITE_H

// The kit's one way of writing a whole file, which OutFile also takes: the
// missing folders are created, the bytes go to a temporary file in the
// target's folder, which is flushed to disk and renamed over the target, so
// the old file stays whole when anything fails. The new file has the old
// one's permission bits (a new name: 0644 under the umask). For tools, which write to
// paths of their own choosing; the game writes through OutFile.

#include <cstddef>
#include <string>

namespace GameLib::FileIO {

// Writes size bytes to path, a file-system path used as it is (absolute or
// relative to the working folder). Runs on the calling thread. On failure
// returns false, with what failed ("can't create folder", "write failed",
// ...) in what and the system's error number (0 when none) in errorNumber,
// each when given.
bool writeFileAtomically(const std::string& path, const void* data, std::size_t size, std::string* what = nullptr,
                         int* errorNumber = nullptr);

} // namespace GameLib::FileIO

#endif
