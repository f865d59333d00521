#ifndef QUILLMARSH_TOOLS_ASSETS_TEXTURES_H
#define QUILLMARSH_TOOLS_ASSETS_TEXTURES_H

#include "Image.h"

#include <string>
#include <vector>

namespace QmAssets {

// The generated textures by their path in the game folder (UTF-8).
std::vector<std::string> texturePaths();

// Paints the texture written at that path; throws AssetError for an unknown path.
Image paintTexture(const std::string& path);

} // namespace QmAssets

#endif
