#ifndef QUILLMARSH_TOOLS_ASSETS_SOUNDS_H
#define QUILLMARSH_TOOLS_ASSETS_SOUNDS_H

#include "AssetFiles.h"

#include <string>
#include <vector>

namespace QmAssets {

constexpr int SOUND_RATE = 22050;

// The generated sound effects by their path in the game folder (UTF-8).
std::vector<std::string> soundPaths();

// The mono samples (-1..1) of the effect written at that path; throws
// AssetError for an unknown path.
std::vector<float> synthesiseSound(const std::string& path);

// A RIFF WAVE file: PCM, 16-bit, mono, at the given rate.
Bytes encodeWave(const std::vector<float>& samples, int rate);

} // namespace QmAssets

#endif
