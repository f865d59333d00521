#ifndef GAMELIB_GRAPHICS_SCREENCAPTURE_H
#define GAMELIB_GRAPHICS_SCREENCAPTURE_H

#include <cstdint>
#include <string>
#include <vector>

namespace GameLib::Graphics {

// Writes a 24-bit BMP of rgb (width * height pixels, 3 bytes each, top row
// first): creates the folder when missing, writes a temporary file beside
// the target and renames it over. On failure writes one debug line naming
// the file and returns false.
bool writeScreenshot(const std::string& fileName, int width, int height, const std::vector<std::uint8_t>& rgb);

// Why the last write of that file failed; empty when it succeeded or was
// never tried.
std::string screenshotFailure(const std::string& fileName);

} // namespace GameLib::Graphics

#endif
