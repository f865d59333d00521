#ifndef QUILLMARSH_TOOLS_ASSETS_TITLEPICTURES_H
#define QUILLMARSH_TOOLS_ASSETS_TITLEPICTURES_H

// The generated pictures of the title screen and its opening demo: the
// banner, the dusk backdrop, the menu labels and the reed band (see the
// README's table).

#include "Image.h"

#include <optional>
#include <string>
#include <vector>

namespace QmAssets {

std::vector<std::string> titlePicturePaths();

// The picture written at that path, or nothing when it is not one of these.
std::optional<Image> paintTitlePicture(const std::string& path);

} // namespace QmAssets

#endif
