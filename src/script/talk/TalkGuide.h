#ifndef QM_SCRIPT_TALK_TALKGUIDE_H
#define QM_SCRIPT_TALK_TALKGUIDE_H

// A talk scene with named blocks of talk commands that a screen plays on
// cue: the shop ("arc/data/script/shopGuide.txt": ready, buy, 重複, invalid,
// doBuy) and the development screen ("arc/data/script/makeGuide.txt":
// ready, alreadyMade, invalid, success). A guide file's root children are
// its blocks, each a list of talk commands (TalkCommands.h):
//   ready{createChara{face 店主; position right,0,0;} createMessage{...}}
// The owning screen draws and updates scene() every frame like any talk
// scene.

#include "script/talk/TalkCommands.h"
#include "script/talk/TalkScene.h"
#include "util/container/Bimap.h"

#include <memory>
#include <string_view>
#include <vector>

class NmlElement;

class TalkGuide {
public:
  TalkGuide();
  ~TalkGuide();
  TalkGuide(const TalkGuide&) = delete;
  TalkGuide& operator=(const TalkGuide&) = delete;

  // Reads the guide file (strictly) and its blocks.
  void load(const char* path);
  // One block per child of the element, named by the child's name; a later
  // block of a name wins its lookup (both stay).
  void readBlocks(const NmlElement& element);
  // Queues the named block's commands on the scene (shared, not copied); a
  // name without a block queues nothing.
  void playBlock(std::string_view name);

  TalkScene& scene() { return mScene; }
  const TalkScene& scene() const { return mScene; }
  int blockCount() const { return static_cast<int>(mBlocks.size()); }
  bool hasBlock(std::string_view name) const { return mNames.find(name) != nullptr; }

private:
  TalkScene mScene;
  std::vector<std::unique_ptr<TalkStuff::CommandList>> mBlocks;
  Bimap mNames;
};

#endif
