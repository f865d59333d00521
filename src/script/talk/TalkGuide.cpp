/*
 * Keeps a guide's command lists in one vector and their names in an index, from which playBlock
 * feeds the scene's queue.
 */
#include "script/talk/TalkGuide.h"

#include "file/nml/NmlElement.h"

TalkGuide::TalkGuide() = default;

TalkGuide::~TalkGuide() {
  mBlocks.clear();
  mNames.clear();
}

void TalkGuide::load(const char* path) {
  NmlElement document;
  document.load(path);
  readBlocks(document);
}

void TalkGuide::readBlocks(const NmlElement& element) {
  for (const NmlElement* child = element.firstChild(); child; child = child->nextInDocument()) {
    // Before the push, blockCount() is exactly the index the new block is about to get.
    mNames.insert(child->name(), blockCount());
    mBlocks.push_back(std::make_unique<TalkStuff::CommandList>(*child));
  }
}

void TalkGuide::playBlock(std::string_view name) {
  if (const int* index = mNames.find(name)) {
    mScene.enqueue(*mBlocks[static_cast<std::size_t>(*index)]);
  }
}
