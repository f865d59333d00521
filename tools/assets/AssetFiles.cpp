/*
 * Reads text inputs whole, writes finished assets and builds their bytes in little-endian order;
 * failures of reading or writing become an AssetError that starts with the path.
 */
#include "AssetFiles.h"

#include "GameLib/FileIO/SafeWrite.h"

#include <cstring>
#include <fstream>
#include <sstream>

namespace QmAssets {

std::string readTextFile(const std::filesystem::path& path) {
  // Binary mode keeps the bytes as they are, so a line of a CRLF file still ends in '\r' for the
  // parser to handle.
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
  std::string what;
  int error = 0;
  if (!GameLib::FileIO::writeFileAtomically(path.string(), bytes.data(), bytes.size(), &what, &error)) {
    throw AssetError(path.string() + ": " + what + (error != 0 ? std::string(": ") + std::strerror(error) : ""));
  }
}

void appendU8(Bytes& out, unsigned value) { out.push_back(static_cast<std::uint8_t>(value & 0xFF)); }

void appendU16(Bytes& out, unsigned value) {
  appendU8(out, value);
  appendU8(out, value >> 8);
}

// The low half goes first: 0x12345678 is stored as 78 56 34 12.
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
