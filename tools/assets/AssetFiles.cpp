#include "AssetFiles.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>
#include <unistd.h>

namespace QmAssets {

std::string readTextFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw AssetError(path.string() + ": cannot be read");
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    throw AssetError(path.string() + ": read error");
  }
  return text.str();
}

void writeFileAtomically(const std::filesystem::path& path, const Bytes& bytes) {
  std::error_code error;
  if (path.has_parent_path()) {
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) {
      throw AssetError(path.parent_path().string() + ": cannot create the folder: " + error.message());
    }
  }
  // The process id keeps two generators writing the same file apart.
  std::filesystem::path temporary = path;
  temporary += ".tmp" + std::to_string(static_cast<long>(getpid()));
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (!file) {
    throw AssetError(temporary.string() + ": cannot be created");
  }
  const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const bool flushed = std::fflush(file) == 0;
  const bool closed = std::fclose(file) == 0;
  if (!written || !flushed || !closed) {
    std::filesystem::remove(temporary, error);
    throw AssetError(path.string() + ": write failed");
  }
  std::filesystem::rename(temporary, path, error);
  if (error) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    throw AssetError(path.string() + ": cannot replace the file: " + error.message());
  }
}

void appendU8(Bytes& out, unsigned value) { out.push_back(static_cast<std::uint8_t>(value & 0xFF)); }

void appendU16(Bytes& out, unsigned value) {
  appendU8(out, value);
  appendU8(out, value >> 8);
}

void appendU32(Bytes& out, std::uint32_t value) {
  appendU16(out, value & 0xFFFF);
  appendU16(out, value >> 16);
}

void appendText(Bytes& out, const char* text) {
  for (const char* p = text; *p; ++p) {
    out.push_back(static_cast<std::uint8_t>(*p));
  }
}

} // namespace QmAssets
