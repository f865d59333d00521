/*
 * Loads a list file and, recursively, the lists it includes, then presents their members as one
 * numbered sequence. Each nested list is a ListFile owned by its parent. The chain of paths being
 * loaded is passed down by reference and serves to detect cycles and excessive depth. Totals are
 * settled as each load ends, so a lookup only walks down the includes.
 */
#include "file/list/ListFile.h"

#include "GameLib/FileIO/InFile.h"
#include "GameLib/GameLib.h"

#include <algorithm>

namespace {

// The folder of a list file: up to and including its last '/' (a cp932 trail
// byte is never '/'); a path without one has an empty folder.
std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string describeChain(const std::vector<std::string>& chain, const std::string& last) {
  std::string text;
  for (const std::string& p : chain) {
    text += p + " -> ";
  }
  return text + last;
}

const char* firstValue(const NmlElement& element, const char* key) {
  const NmlAttribute* attribute = element.attribute(key);
  const NmlValue* value = attribute->value(0);
  if (!value) {
    const std::string message = attribute->describe() + ": the path of the list to include is missing";
    HALT(message.c_str());
  }
  return value->c_str();
}

} // namespace

ListFile::ListFile() = default;
ListFile::~ListFile() = default;

void ListFile::load(const char* path) {
  std::vector<std::string> chain;
  load(path, chain);
}

void ListFile::load(const char* path, std::vector<std::string>& chain) {
  mPath = path;
  mIncludes.clear();
  mMembers.clear();
  NmlElement::clear();
  NmlElement::load(path);

  // The chain holds only files still being loaded, as each is popped once its includes are done.
  // Two sibling includes may therefore name the same file, whose members then count twice.
  chain.push_back(mPath);
  for (auto include = children("include"); include; ++include) {
    std::string includePath;
    if (include->attributeCount("path") > 0) {
      includePath = firstValue(*include, "path");
    } else {
      includePath = folderOf(mPath) + firstValue(*include, "file");
    }
    // Paths are compared as text; a loop that spells its files differently each time is stopped by
    // the depth limit instead.
    if (std::find(chain.begin(), chain.end(), includePath) != chain.end()) {
      const std::string message =
          include->describe() + ": the list includes itself: " + describeChain(chain, includePath);
      HALT(message.c_str());
    }
    // The chain counts the root too: below 32 nested includes its size is 33, and one more include
    // halts.
    if (static_cast<int>(chain.size()) > includeDepthMax) {
      const std::string message = include->describe() + ": list includes nest deeper than " +
                                  std::to_string(includeDepthMax) + ": " + describeChain(chain, includePath);
      HALT(message.c_str());
    }
    auto list = std::make_unique<ListFile>();
    {
      GameLib::FileIO::RequestOrigin scope(include->describe());
      list->load(includePath.c_str(), chain);
    }
    mIncludes.push_back(std::move(list));
  }
  chain.pop_back();

  for (auto member = children("member"); member; ++member) {
    mMembers.push_back(member.value());
  }
  mCount = static_cast<int>(mMembers.size());
  for (const auto& list : mIncludes) {
    mCount += list->count();
  }
}

int ListFile::count() const { return mCount; }

const NmlElement* ListFile::member(int index) const {
  if (index < 0 || index >= mCount) {
    return nullptr;
  }
  if (index < static_cast<int>(mMembers.size())) {
    return mMembers[static_cast<std::size_t>(index)];
  }
  // With 2 own members and includes of 3 and 1, index 5 becomes 3 here, then 0 past the first
  // include, and picks the second's only member.
  index -= static_cast<int>(mMembers.size());
  for (const auto& list : mIncludes) {
    if (index < list->count()) {
      return list->member(index);
    }
    index -= list->count();
  }
  return nullptr;
}

const char* ListFile::memberName(const NmlElement& member) {
  if (member.attributeCount("name") == 0) {
    return nullptr;
  }
  const NmlValue* value = member.attribute("name")->value(0);
  return value ? value->c_str() : nullptr;
}

void ListFile::reportUnread() const {
  // Qualified because the plain name would call this method again without end.
  NmlElement::reportUnread();
  for (const auto& list : mIncludes) {
    list->reportUnread();
  }
}
