/*
 * Encodes an RGB picture as a BMP in memory, hands the bytes to the atomic file writer, and
 * remembers under each file name why its last write failed. Both failure paths go through one
 * helper that logs and records, while a success erases the record, so a later query sees only the
 * latest outcome. The records sit in one map, and each access to it holds the same mutex.
 */
#include "graphics/ScreenCapture.h"

#include "GameLib/FileIO/SafeWrite.h"

#include "GameLib/GameLib.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>

namespace GameLib::Graphics {
namespace {

// stb hands over the encoded bytes piece by piece, so each piece is appended to the vector passed
// as context.
void appendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

std::mutex& failuresMutex() {
  static std::mutex m;
  return m;
}

std::map<std::string, std::string>& failures() {
  static std::map<std::string, std::string> byName;
  return byName;
}

// Returns false so that a caller can log, record and leave in one statement. The console line
// comes before the lock, which then covers just the map.
bool fail(const std::string& fileName, const char* reason) {
  GameLib::cout << "Graphics : can't write screenshot " << fileName << " (" << reason << ")" << GameLib::endl;
  std::lock_guard<std::mutex> lock(failuresMutex());
  failures()[fileName] = reason;
  return false;
}

bool succeed(const std::string& fileName) {
  std::lock_guard<std::mutex> lock(failuresMutex());
  failures().erase(fileName);
  return true;
}

} // namespace

bool writeScreenshot(const std::string& fileName, int width, int height, const std::vector<std::uint8_t>& rgb) {
  std::vector<std::uint8_t> encoded;
  if (width < 1 || height < 1 || !stbi_write_bmp_to_func(appendBytes, &encoded, width, height, 3, rgb.data())) {
    return fail(fileName, "encoding failed");
  }
  // The kit's one file writer: a temporary file in the folder, flushed and
  // renamed over the old picture, the folder made when missing.
  std::string what;
  if (!FileIO::writeFileAtomically(fileName, encoded.data(), encoded.size(), &what)) {
    return fail(fileName, what.c_str());
  }
  return succeed(fileName);
}

std::string screenshotFailure(const std::string& fileName) {
  std::lock_guard<std::mutex> lock(failuresMutex());
  const auto found = failures().find(fileName);
  return found == failures().end() ? std::string() : found->second;
}

} // namespace GameLib::Graphics
