#ifndef QM_BATTLE_MAP_CHIPDATABASE_H
#define QM_BATTLE_MAP_CHIPDATABASE_H

// The chips a map's cells name: the collision chips shared by every chip
// set, the shadow chip set, and the battlefield's chip set ("skin").
//
// "arc/chip/collision.txt":
//   group{position c,r; height bottom,top; flag{wall; pit; water; keepOut;}}
//     a group's base column and row in the collision palette, its heights
//     and attribute bits (1 wall, 2 pit, 4 water, 8 keepOut; present = set);
//   chip{position c,r;
//        polygon{vertex x,y; ... rotate n;}  or  segment{start x,y; end x,y;} ...
//        shape{...} ...
//        roughCollision{leftBottom b; rightBottom b; leftTop b; rightTop b;}}
//     an offset added to a group's base, its outline in half-cell units (0..2
//     from the cell's lower-left corner; a polygon is closed, and turned by n
//     quarter turns about the cell centre), collision shapes placed at the
//     cell centre, and the quarters of the cell that count as covered.
// Every (group, chip) pair is one entry of the palette at group position +
// chip position; a position selects the first entry that has it.
//
// A chip set's "chip.txt" (and "arc/chip/影/chip.txt" for shadows):
//   chip{position c,r; collision c,r; horizontalExpandable b;}
//     a chip of the picture (in chip units), the palette position of the
//     collision it gives its cell (not for shadows), and whether runs of it
//     are drawn as one stretched quad.

#include "render/DrawState.h"
#include "render/collision/GridGeometry.h"
#include "render/collision/Shape.h"
#include "render/container/Texture.h"
#include "util/container/MyString.h"

#include <memory>
#include <string>
#include <vector>

class NmlElement;

namespace Map2D {

struct CollisionGroup {
  int column = 0;
  int row = 0;
  float bottom = 0.f;
  float top = 0.f;
  int attributes = 0; // bits 1 wall, 2 pit, 4 water, 8 keepOut

  void read(const NmlElement& element);
};

struct CollisionChip {
  int column = 0;
  int row = 0;
  // The outline's edges in half-cell units from the cell's lower-left corner.
  std::vector<GridSegment> edges;
  // Placed at the cell centre.
  std::vector<Shape> shapes;
  bool leftBottom = false;
  bool rightBottom = false;
  bool leftTop = false;
  bool rightTop = false;

  void read(const NmlElement& element);
};

struct CollisionEntry {
  const CollisionGroup* group = nullptr;
  const CollisionChip* chip = nullptr;
  int column = 0;
  int row = 0;
};

struct ChipInfo {
  int column = 0;
  int row = 0;
  // The collision the chip gives its cell (null: none).
  const CollisionEntry* collision = nullptr;
  bool horizontalExpandable = false;
};

using ChipList = std::vector<ChipInfo>;

class ChipDatabase {
public:
  // Loads "arc/chip/collision.txt" and the shadow set (list and picture).
  ChipDatabase();
  ChipDatabase(const ChipDatabase&) = delete;
  ChipDatabase& operator=(const ChipDatabase&) = delete;

  // Loads the chip list and picture of "arc/chip/" + skin.
  void loadSkin(const MyString& skin);

  // The first chip of the list at that picture position, or null.
  static const ChipInfo* findChip(const ChipList& list, int column, int row);
  // The first palette entry at that position, or null.
  const CollisionEntry* findCollision(int column, int row) const;

  const ChipList& skinChips() const { return mSkinChips; }
  const ChipList& shadowChips() const { return mShadowChips; }
  Texture& skinPicture() { return mSkinPicture; }
  Texture& shadowPicture() { return mShadowPicture; }
  const MyString& skin() const { return mSkin; }
  const std::vector<CollisionEntry>& entries() const { return mEntries; }
  // The draw states of the chip layers, and of the shadow layer (alpha
  // blend, depth test, no depth write).
  const DrawState& chipState() const { return mChipState; }
  const DrawState& shadowState() const { return mShadowState; }

private:
  // The chips of a chip list file; withCollision reads their "collision".
  ChipList readChipList(const std::string& path, bool withCollision) const;

  std::vector<std::unique_ptr<CollisionGroup>> mGroups;
  std::vector<std::unique_ptr<CollisionChip>> mChips;
  std::vector<CollisionEntry> mEntries;
  ChipList mSkinChips;
  ChipList mShadowChips;
  Texture mSkinPicture;
  Texture mShadowPicture;
  MyString mSkin;
  DrawState mChipState;
  DrawState mShadowState;
};

} // namespace Map2D

#endif
