#ifndef QM_TESTS_BATTLE_MAPTESTSUPPORT_H
#define QM_TESTS_BATTLE_MAPTESTSUPPORT_H

// Map tests: the recording backend, the resource manager, the renderer, the
// random generator and the definition lists, in a game folder of the test's
// own holding a small collision chip list and shadow set; maps drawn as
// text; .fmf files built byte by byte.

#include "support/SystemDataServices.h"
#include "battle/map/ChipDatabase.h"
#include "battle/map/Map.h"
#include "data/SystemData.h"
#include "render/SceneRenderer.h"
#include "render/resource/ResourceManager.h"
#include "support/GameServicesTest.h"
#include "util/math/RandomUtil.h"

#include "GameLib/Graphics/Manager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace MapTest {

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  if (path.has_parent_path()) {
    std::filesystem::create_directories(path.parent_path());
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// An uncompressed 2 × 2 true-colour TGA.
inline std::string tinyTga() {
  std::string bytes(18, '\0');
  bytes[2] = 2;
  bytes[12] = 2;
  bytes[14] = 2;
  bytes[16] = 24;
  bytes.append(12, static_cast<char>(200));
  return bytes;
}

// Groups at palette rows 0 to 3: wall, water, pit and keepOut, heights 0 to
// 100; chips at column 0 (a full square) and 1 (the lower-left half,
// covering the lower-left quarter).
inline const char* collisionList() {
  return "group{position 0,0;height 0,100;flag{wall;}}\n"
         "group{position 0,1;height 0,100;flag{water;}}\n"
         "group{position 0,2;height 0,100;flag{pit;}}\n"
         "group{position 0,3;height 0,100;flag{keepOut;}}\n"
         "chip{position 0,0;polygon{vertex 0,0;vertex 0,2;vertex 2,2;vertex 2,0;}"
         "roughCollision{leftBottom true;rightBottom true;leftTop true;rightTop true;}}\n"
         "chip{position 1,0;polygon{vertex 0,0;vertex 0,2;vertex 2,0;}"
         "roughCollision{leftBottom true;rightBottom false;leftTop false;rightTop false;}}\n";
}

inline void writeFixedChipFiles(const std::string& collision = collisionList()) {
  writeFile("arc/chip/collision.txt", collision);
  writeFile(std::filesystem::path(u8"arc/chip/影/chip.txt"), "chip{position 0,0;horizontalExpandable true;}\n");
  writeFile(std::filesystem::path(u8"arc/chip/影/chip.tga"), tinyTga());
}

class MapFixture : public QmTest::GameServicesTest {
protected:
  void SetUp() override {
    GameServicesTest::SetUp();
    GameLib::Graphics::Manager::useRecordingBackend(800, 600);
    services.create<ResourceManager>();
    services.create<SceneRenderer>(800, 600);
    services.create<GameRandom>(1u);
    QmTest::startSystemData(services);
    writeFixedChipFiles();
  }
};

// Cells from rows drawn top row first: '#' a wall square, '/' the wall's
// lower-left half, '~' water, '_' a pit, 'k' keepOut, '0'-'9' a numbered
// point, '.' open ground. Every cell has ground chip 0,0 in layer 0.
inline Map2D::MapCells cellsFromArt(const Map2D::ChipDatabase& chips, const std::vector<std::string>& rows) {
  const int height = static_cast<int>(rows.size());
  const int width = height > 0 ? static_cast<int>(rows[0].size()) : 0;
  Map2D::MapCells cells(width, height);
  for (int fileRow = 0; fileRow < height; ++fileRow) {
    for (int x = 0; x < width; ++x) {
      Map2D::MapCell& cell = cells(x, height - 1 - fileRow);
      cell.chips[0].present = true;
      const char c = rows[static_cast<std::size_t>(fileRow)][static_cast<std::size_t>(x)];
      switch (c) {
      case '#':
        cell.collision = chips.findCollision(0, 0);
        break;
      case '/':
        cell.collision = chips.findCollision(1, 0);
        break;
      case '~':
        cell.collision = chips.findCollision(0, 1);
        break;
      case '_':
        cell.collision = chips.findCollision(0, 2);
        break;
      case 'k':
        cell.collision = chips.findCollision(0, 3);
        break;
      default:
        if (c >= '0' && c <= '9') {
          cell.number = c - '0';
        }
        break;
      }
    }
  }
  return cells;
}

// Moves a mover 4 units a frame along Map::steer for up to `frames` frames,
// each step on a clear line for its flags; true when it came within 8
// units of the target. The positions passed are appended to trail.
inline bool walk(const Map2D::Map& map, GameLib::Math::Vector2 from, const GameLib::Math::Vector2& target, int flags,
                 std::vector<GameLib::Math::Vector2>* trail = nullptr, int frames = 1000) {
  for (int frame = 0; frame < frames; ++frame) {
    const GameLib::Math::Vector2 direction = map.steer(target, from, flags);
    if (direction.squareLength() == 0.f) {
      return false;
    }
    const float length = direction.length();
    const GameLib::Math::Vector2 next = from + direction * (length > 4.f ? 4.f / length : 1.f);
    EXPECT_TRUE(map.lineClear(from, next, flags)) << "frame " << frame;
    from = next;
    if (trail) {
      trail->push_back(from);
    }
    if ((target - from).squareLength() < 64.f) {
      return true;
    }
  }
  return false;
}

// An .fmf image: the 20-byte header, then 7 layers of empty cells.
class FmfBytes {
public:
  FmfBytes(std::uint32_t width, std::uint32_t height, int bits = 8, int layerByte = 7)
    : mWidth(width), mHeight(height), mBytesPerCell(bits / 8 > 0 ? bits / 8 : 1) {
    mBytes = {'F', 'M', 'F', '_', 0, 0, 0, 0};
    putU32(width);
    putU32(height);
    mBytes.push_back(32);
    mBytes.push_back(32);
    mBytes.push_back(static_cast<unsigned char>(layerByte));
    mBytes.push_back(static_cast<unsigned char>(bits));
    const std::size_t cells = 7ull * width * height;
    for (std::size_t i = 0; i < cells; ++i) {
      mBytes.push_back(255);
      if (mBytesPerCell == 2) {
        mBytes.push_back(0);
      }
    }
  }
  // The raw value of a cell (file row 0 is the top row).
  FmfBytes& set(int layer, unsigned x, unsigned fileRow, unsigned value) {
    const std::size_t at = 20 + ((layer * mHeight + fileRow) * mWidth + x) * mBytesPerCell;
    mBytes[at] = static_cast<unsigned char>(value & 0xFF);
    if (mBytesPerCell == 2) {
      mBytes[at + 1] = static_cast<unsigned char>(value >> 8);
    }
    return *this;
  }
  std::vector<unsigned char>& bytes() { return mBytes; }
  std::string text() const { return std::string(mBytes.begin(), mBytes.end()); }

private:
  void putU32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      mBytes.push_back(static_cast<unsigned char>(v >> (8 * i)));
    }
  }

  std::uint32_t mWidth;
  std::uint32_t mHeight;
  std::size_t mBytesPerCell;
  std::vector<unsigned char> mBytes;
};

} // namespace MapTest

#endif
