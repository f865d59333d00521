#ifndef QUILLMARSH_TOOLS_ASSETS_ASSETFILES_H
#define QUILLMARSH_TOOLS_ASSETS_ASSETFILES_H

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace QmAssets {

using Bytes = std::vector<std::uint8_t>;

// A generator failure: a malformed text input (the message starts with
// "file:line:") or a file that cannot be read or written.
struct AssetError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The whole file as text; throws AssetError naming the file when it cannot be read.
std::string readTextFile(const std::filesystem::path& path);

// Writes bytes through the kit's safe writer (a temporary file beside path,
// flushed, then renamed over it), so that an interrupted build never leaves
// a half-written asset that looks up to date. Creates the folder when
// missing; throws AssetError on failure.
void writeFileAtomically(const std::filesystem::path& path, const Bytes& bytes);

// Little-endian appenders for the binary formats.
void appendU8(Bytes& out, unsigned value);
void appendU16(Bytes& out, unsigned value);
void appendU32(Bytes& out, std::uint32_t value);
void appendText(Bytes& out, const char* text); // without its terminating zero

} // namespace QmAssets

#endif
