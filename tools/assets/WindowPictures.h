#ifndef QUILLMARSH_TOOLS_ASSETS_WINDOWPICTURES_H
#define QUILLMARSH_TOOLS_ASSETS_WINDOWPICTURES_H

// The generated pictures of the windows and the HUD that Textures.cpp does
// not paint itself (the digit sheet of arc/system/number.txt).

#include "Image.h"

#include <optional>
#include <string>
#include <vector>

namespace QmAssets {

std::vector<std::string> windowPicturePaths();

// The picture written at that path, or nothing when it is not one of these.
std::optional<Image> paintWindowPicture(const std::string& path);

} // namespace QmAssets

#endif
