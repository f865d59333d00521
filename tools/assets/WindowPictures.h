#ifndef QUILLMARSH_TOOLS_ASSETS_WINDOWPICTURES_H
#define QUILLMARSH_TOOLS_ASSETS_WINDOWPICTURES_H

// The generated pictures of the windows and the HUD that Textures.cpp does
// not paint itself (the digit sheet of arc/system/number.txt).

#include "Image.h"

#include <vector>

namespace QmAssets {

const std::vector<PaintedPicture>& windowPictures();

} // namespace QmAssets

#endif
