/*
 * Reads the chip lists and builds the collision palette that they refer to. The constructor reads
 * groups and chips, crosses them into palette entries, then loads the shadow set; loadSkin can
 * follow with a battlefield's set. Both sets go through readChipList, which turns a collision
 * position into a pointer to a palette entry. Those pointers stay good because the palette is
 * filled once, in the constructor, and not changed afterwards.
 */
#include "battle/map/ChipDatabase.h"
#include "util/text/Cp932.h"

#include "file/nml/NmlElement.h"

#include "GameLib/GameLib.h"

namespace Map2D {

namespace {

constexpr const char* collisionListPath = "arc/chip/collision.txt";

// Attribute present = bit set.
int flagBits(const NmlElement& flag) {
  int bits = 0;
  if (flag.attributeCount("wall") > 0) {
    bits |= 1;
  }
  if (flag.attributeCount("pit") > 0) {
    bits |= 2;
  }
  if (flag.attributeCount("water") > 0) {
    bits |= 4;
  }
  if (flag.attributeCount("keepOut") > 0) {
    bits |= 8;
  }
  return bits;
}

// n quarter turns about the cell centre (1, 1): (x - 1, y - 1) becomes
// (-(y - 1), x - 1) per turn.
GridSegment::Point turned(GridSegment::Point p, int quarterTurns) {
  // Brings any count into 0..3, negative ones too: -1 % 4 is -1, plus 4 is 3, so one turn back
  // becomes three forward.
  const int turns = ((quarterTurns % 4) + 4) % 4;
  for (int i = 0; i < turns; ++i) {
    const int dx = p.x - 1;
    const int dy = p.y - 1;
    // One turn takes the corner (2, 0) to (2, 2): dx = 1 and dy = -1 give (1 + 1, 1 + 1).
    p = GridSegment::Point{1 - dy, 1 + dx};
  }
  return p;
}

} // namespace

void CollisionGroup::read(const NmlElement& element) {
  element.attribute("position")->getInt2(column, row);
  const NmlAttribute* height = element.attribute("height");
  bottom = height->getFloat(0);
  top = height->getFloat(1);
  attributes = flagBits(*element.child("flag"));
}

// A polygon takes precedence: when one is present, the chip's segment children are not read. The
// lists are cleared first, so reading again replaces the old outline and shapes.
void CollisionChip::read(const NmlElement& element) {
  element.attribute("position")->getInt2(column, row);
  edges.clear();
  if (element.childCount("polygon") > 0) {
    const NmlElement* polygon = element.child("polygon");
    const int turns = polygon->attributeCount("rotate") > 0 ? polygon->attribute("rotate")->getInt(0) : 0;
    std::vector<GridSegment::Point> vertices;
    for (auto vertex = polygon->attributes("vertex"); vertex; ++vertex) {
      GridSegment::Point p;
      vertex->getInt2(p.x, p.y);
      vertices.push_back(turned(p, turns));
    }
    const std::size_t n = vertices.size();
    for (std::size_t i = 0; i < n; ++i) {
      const GridSegment::Point& a = vertices[i];
      // The modulo closes the outline: with 4 vertices, the last edge runs from vertex 3 back to
      // vertex 0. Without vertices the loop does not run, so n is never 0 here.
      const GridSegment::Point& b = vertices[(i + 1) % n];
      edges.emplace_back(a.x, a.y, b.x, b.y);
    }
  } else {
    for (auto segment = element.children("segment"); segment; ++segment) {
      edges.emplace_back();
      edges.back().read(*segment);
    }
  }
  shapes.clear();
  for (auto shape = element.children("shape"); shape; ++shape) {
    shapes.emplace_back();
    shapes.back().read(*shape);
  }
  const NmlElement* rough = element.child("roughCollision");
  leftBottom = rough->attribute("leftBottom")->getBool(0);
  rightBottom = rough->attribute("rightBottom")->getBool(0);
  leftTop = rough->attribute("leftTop")->getBool(0);
  rightTop = rough->attribute("rightTop")->getBool(0);
}

ChipDatabase::ChipDatabase() {
  NmlElement root;
  root.load(collisionListPath);
  for (auto g = root.children("group"); g; ++g) {
    mGroups.push_back(std::make_unique<CollisionGroup>());
    mGroups.back()->read(*g);
  }
  for (auto c = root.children("chip"); c; ++c) {
    mChips.push_back(std::make_unique<CollisionChip>());
    mChips.back()->read(*c);
  }
  // Groups and chips must all be read by now. Entries hold raw pointers to them, which the
  // unique_ptr vectors keep at fixed addresses. A group at (4, 0) and a chip at (1, 2) give the
  // entry (5, 2); where two pairs give the same position, the earlier group wins in findCollision.
  mEntries.reserve(mGroups.size() * mChips.size());
  for (const auto& group : mGroups) {
    for (const auto& chip : mChips) {
      mEntries.push_back(CollisionEntry{group.get(), chip.get(), group->column + chip->column, group->row + chip->row});
    }
  }

  const std::string shadowFolder = std::string("arc/chip/") + "影"_sj + "/chip";
  mShadowChips = readChipList(shadowFolder + ".txt", false);
  mShadowPicture.load(shadowFolder.c_str());
  mShadowState.setBlendMode(1);
  mShadowState.depthTest = true;
  // Shadows are hidden by nearer things but leave no depth of their own that could reject what is
  // drawn after them.
  mShadowState.depthWrite = false;
}

// The list and the picture share one path, the list with ".txt" added. Replacing the list
// invalidates pointers that findChip returned from the old one, but not the palette entries its
// chips named.
void ChipDatabase::loadSkin(const MyString& skin) {
  mSkin = skin;
  const std::string folder = "arc/chip/" + std::string(skin) + "/chip";
  mSkinChips = readChipList(folder + ".txt", true);
  mSkinPicture.load(folder.c_str());
}

ChipList ChipDatabase::readChipList(const std::string& path, bool withCollision) const {
  NmlElement root;
  root.load(path.c_str());
  ChipList list;
  for (auto c = root.children("chip"); c; ++c) {
    ChipInfo info;
    c->attribute("position")->getInt2(info.column, info.row);
    if (c->attributeCount("horizontalExpandable") > 0) {
      info.horizontalExpandable = c->attribute("horizontalExpandable")->getBool(0);
    }
    if (withCollision && c->attributeCount("collision") > 0) {
      int column = 0;
      int row = 0;
      c->attribute("collision")->getInt2(column, row);
      info.collision = findCollision(column, row);
      // The chip stays in the list with a null collision, so it can still be drawn but gives its
      // cell nothing to collide with.
      if (!info.collision) {
        GameLib::cout << path.c_str() << ": chip " << info.column << "," << info.row << " names collision " << column
                      << "," << row << ", which " << collisionListPath << " lacks" << GameLib::endl;
      }
    }
    list.push_back(info);
  }
  return list;
}

// The result points into the list, so it lasts only as long as the list is left unchanged.
const ChipInfo* ChipDatabase::findChip(const ChipList& list, int column, int row) {
  for (const ChipInfo& info : list) {
    if (info.column == column && info.row == row) {
      return &info;
    }
  }
  return nullptr;
}

const CollisionEntry* ChipDatabase::findCollision(int column, int row) const {
  for (const CollisionEntry& entry : mEntries) {
    if (entry.column == column && entry.row == row) {
      return &entry;
    }
  }
  return nullptr;
}

} // namespace Map2D
