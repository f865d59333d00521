#include "FileIOInternal.h"

#include "GameLib/FileIO/SafeWrite.h"

#include "GameLib/GameLib.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

namespace GameLib::FileIO {
namespace {

void reportFailure(const std::string& name, const char* what, int error) {
  cout << "FileIO : can't write file! ( " << name << " ) " << what;
  if (error != 0) {
    cout << ": " << std::strerror(error);
  }
  cout << endl;
}

// Creates every missing folder of the path (a folder that exists is fine;
// a regular file in the way is a failure).
bool createFolders(const std::string& folder, int* error) {
  // For "a/b/c" this makes "a", "a/b" and then the whole path. Starting at 1 skips a leading '/',
  // which would give an empty prefix.
  for (std::size_t i = 1; i <= folder.size(); ++i) {
    if (i != folder.size() && folder[i] != '/') {
      continue;
    }
    const std::string prefix = folder.substr(0, i);
    if (mkdir(prefix.c_str(), 0777) == 0) {
      continue;
    }
    // Saved now, because the stat below may overwrite errno.
    const int mkdirError = errno;
    struct stat info;
    // Looking after the failed mkdir also accepts a folder that another process created in the
    // meantime.
    if (stat(prefix.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
      *error = mkdirError == EEXIST ? ENOTDIR : mkdirError;
      return false;
    }
  }
  return true;
}

bool writeAll(int descriptor, const char* data, std::size_t size) {
  // write may take less than it was given: if 6 of 10 bytes go out, the next round sends the other
  // 4. An interrupted call is repeated.
  while (size > 0) {
    const ssize_t written = write(descriptor, data, size);
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// Creates a new, empty file beside the target, named "." + base name + "."
// and six random letters or digits, open for writing. It is made with mode
// 0644 under the umask, as a plain new file would be; false when no free
// name was found or the folder refuses.
int createTemporaryFile(const std::string& folder, const std::string& baseName, std::string* path) {
  static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof letters - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = folder + "/." + baseName + ".";
    for (int i = 0; i < 6; ++i) {
      name += letters[pick(random)];
    }
    const int descriptor = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (descriptor >= 0) {
      *path = std::move(name);
      return descriptor;
    }
    if (errno != EEXIST) {
      return -1;
    }
  }
  errno = EEXIST;
  return -1;
}

// Makes the rename itself durable; a failure here loses nothing already written.
void syncFolder(const std::string& folder) {
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (descriptor >= 0) {
    fsync(descriptor);
    ::close(descriptor);
  }
}

} // namespace

bool writeFileSafely(const std::string& name, const char* data, std::size_t size) {
  const std::size_t prefix = playerFolderPrefix(name.c_str());
  const std::string rest = name.substr(prefix);
  if (rest.empty() || leavesGameFolder(rest.c_str())) {
    reportFailure(name, "refused name", 0);
    return false;
  }
  std::string path;
  if (!convertCp932ToUtf8(rest.c_str(), &path)) {
    // A name that is not valid cp932 keeps its raw bytes, the form openLooseFile tries last.
    path = rest;
  }
  path = name.substr(0, prefix) + path;
  std::string what;
  int error = 0;
  if (!writeFileAtomically(path, data, size, &what, &error)) {
    reportFailure(name, what.c_str(), error);
    return false;
  }
  return true;
}

bool writeFileAtomically(const std::string& path, const void* bytes, std::size_t size, std::string* what,
                         int* errorNumber) {
  auto failed = [&](const char* reason, int error) {
    if (what) {
      *what = reason;
    }
    if (errorNumber) {
      *errorNumber = error;
    }
    return false;
  };
  const char* data = static_cast<const char*>(bytes);
  const std::size_t slash = path.find_last_of('/');
  if (path.empty() || slash == path.size() - 1) {
    return failed("no file name", 0);
  }
  const std::string folder = slash == std::string::npos ? std::string(".") : slash == 0 ? "/" : path.substr(0, slash);
  const std::string baseName = slash == std::string::npos ? path : path.substr(slash + 1);
  int error = 0;
  if (slash != std::string::npos && !createFolders(folder, &error)) {
    return failed("can't create folder", error);
  }

  std::string temporary;
  const int descriptor = createTemporaryFile(folder, baseName, &temporary);
  if (descriptor < 0) {
    return failed("can't create temporary file", errno);
  }
  // The replacement keeps the permissions of the file it replaces, so that
  // a file its owner made private stays private.
  struct stat old;
  bool ok = true;
  if (stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    ok = fchmod(descriptor, old.st_mode & 0777) == 0;
  }
  ok = ok && writeAll(descriptor, data, size) && fsync(descriptor) == 0;
  error = ok ? 0 : errno;
  if (::close(descriptor) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    unlink(temporary.c_str());
    return failed("write failed", error);
  }
  syncFolder(folder);
  return true;
}

} // namespace GameLib::FileIO
