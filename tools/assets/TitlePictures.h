#ifndef QUILLMARSH_TOOLS_ASSETS_TITLEPICTURES_H
#define QUILLMARSH_TOOLS_ASSETS_TITLEPICTURES_H

// The generated pictures of the title screen and its opening demo: the
// banner, the dusk backdrop, the menu labels and the reed band (see the
// README's table).

#include "Image.h"

#include <vector>

namespace QmAssets {

const std::vector<PaintedPicture>& titlePictures();

} // namespace QmAssets

#endif
