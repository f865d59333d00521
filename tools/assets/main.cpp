// qmassets: writes the sample game's binary assets from code and text.
//
//   qmassets texture PATH OUT    a TGA picture (PATH as the game folder names it)
//   qmassets sound PATH OUT      a PCM wave effect
//   qmassets map TEXT OUT        an .fmf map from its text description
//   qmassets music TEXT OUT      an Ogg Vorbis loop from its score
//   qmassets list                the PATHs that texture and sound know
//
// The build runs it once per file; every output is written to a temporary
// file first and renamed into place.
#include "AssetFiles.h"
#include "Image.h"
#include "MapText.h"
#include "Music.h"
#include "Sounds.h"
#include "Textures.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

using namespace QmAssets;

int usage() {
  std::fprintf(stderr, "usage: qmassets texture PATH OUT | sound PATH OUT | map TEXT OUT | music TEXT OUT | list\n");
  return 2;
}

int run(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "list") == 0) {
    for (const std::string& p : texturePaths()) {
      std::printf("texture %s\n", p.c_str());
    }
    for (const std::string& p : soundPaths()) {
      std::printf("sound %s\n", p.c_str());
    }
    return 0;
  }
  if (argc != 4) {
    return usage();
  }
  const std::string command = argv[1];
  const std::string input = argv[2];
  const std::filesystem::path output = argv[3];
  if (command == "texture") {
    writeFileAtomically(output, encodeTga(paintTexture(input)));
  } else if (command == "sound") {
    writeFileAtomically(output, encodeWave(synthesiseSound(input), SOUND_RATE));
  } else if (command == "map") {
    writeFileAtomically(output, encodeFmf(parseMapText(readTextFile(input), input)));
  } else if (command == "music") {
    const Score score = parseScore(readTextFile(input), input);
    writeFileAtomically(output,
                        encodeVorbis(renderScore(score), MUSIC_RATE, std::filesystem::path(input).stem().string()));
  } else {
    return usage();
  }
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "qmassets: %s\n", error.what());
    return 1;
  }
}
