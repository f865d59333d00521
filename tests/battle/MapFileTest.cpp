/*
 * Checks how the bytes of an .fmf map become cells: FmfBytes builds an image in memory and viewOf
 * reads it. Well-formed images are asked for columns, rows and indices at both cell widths, while
 * malformed ones and cells out of range must halt with a message that the tests search. The last
 * test opens a file on disk instead of a buffer.
 */
#include "battle/map/MapFile.h"

#include "battle/MapTestSupport.h"
#include "support/HaltCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Map2D::MapFileView;
using MapTest::FmfBytes;

// The non-const reference refuses a temporary, so the buffer still belongs to the caller while the
// returned view is in use.
MapFileView viewOf(std::vector<unsigned char>& bytes) {
  MapFileView view;
  view.read(bytes.data(), bytes.size(), "t.fmf");
  return view;
}

TEST(MapFileView, CellValuesSplitIntoColumnAndRowInBothWidths) {
  FmfBytes narrow(3, 2);
  // In 8-bit cells the low four bits are the column and the high four the row: 0x2A gives 10 and
  // 2. The empty value 255 is not split that way, or its row would be 15.
  narrow.set(0, 1, 0, 0x2A).set(6, 2, 1, 0x13);
  const MapFileView a = viewOf(narrow.bytes());
  EXPECT_EQ(a.width(), 3);
  EXPECT_EQ(a.height(), 2);
  EXPECT_EQ(a.columnAt(0, 1, 0), 10);
  EXPECT_EQ(a.rowAt(0, 1, 0), 2);
  EXPECT_EQ(a.chipAt(0, 0, 0), 255u); // empty
  EXPECT_EQ(a.columnAt(0, 0, 0), 255);
  EXPECT_EQ(a.rowAt(0, 0, 0), 0);
  EXPECT_EQ(a.indexAt(2, 1), 1 * 8 + 3);
  EXPECT_EQ(a.indexAt(0, 0), -1);

  FmfBytes wide(2, 2, 16);
  // With 16 bits the low byte is the column and the high byte the row, so 0x0305 gives 5 and 3.
  // The index comes from layer 6 as row * 8 + column, here 10.
  wide.set(3, 1, 1, 0x0305).set(6, 0, 0, 0x0102);
  const MapFileView b = viewOf(wide.bytes());
  EXPECT_EQ(b.bitsPerCell(), 16);
  EXPECT_EQ(b.columnAt(3, 1, 1), 5);
  EXPECT_EQ(b.rowAt(3, 1, 1), 3);
  EXPECT_EQ(b.indexAt(0, 0), 1 * 8 + 2);
  EXPECT_EQ(b.chipAt(2, 0, 0), 255u);
}

TEST(MapFileView, AlwaysReadsSevenLayersWhateverTheLayerByte) {
  // The header declares 3 layers, yet the index must still be found in layer 6.
  FmfBytes file(2, 1, 8, 3);
  file.set(6, 1, 0, 0x05);
  EXPECT_EQ(viewOf(file.bytes()).indexAt(1, 0), 5);
}

// A header alone, without layers.
std::vector<unsigned char> headerOnly(std::uint32_t width, std::uint32_t height, int bits) {
  std::vector<unsigned char> bytes = FmfBytes(0, 0, bits).bytes();
  for (int i = 0; i < 4; ++i) {
    bytes[static_cast<std::size_t>(8 + i)] = static_cast<unsigned char>(width >> (8 * i));
    bytes[static_cast<std::size_t>(12 + i)] = static_cast<unsigned char>(height >> (8 * i));
  }
  return bytes;
}

TEST(MapFileView, ShortTruncatedOrInconsistentFilesHaltNamingThem) {
  // 7 layers of 4 x 3 two-byte cells plus the 20 header bytes make 188, so this is the largest
  // size that is still too short.
  std::vector<unsigned char> oneShort = FmfBytes(4, 3, 16).bytes();
  oneShort.pop_back();
  std::vector<unsigned char> twelveBits = FmfBytes(2, 2, 8).bytes();
  twelveBits[19] = 12;
  struct Case {
    std::vector<unsigned char> bytes;
    const char* expected;
  } cases[] = {
      {std::vector<unsigned char>(19, 0), "shorter than its 20-byte header"},
      {twelveBits, "bits per cell 12"},
      {oneShort, "needs 188 bytes; the file has 187"},
      {headerOnly(65536, 65536, 16), "needs 60129542164 bytes; the file has 20"},
      {headerOnly(65537, 1, 8), "at most 65536 a side"},
      {headerOnly(0xFFFFFFFFu, 0xFFFFFFFFu, 16), "at most 65536 a side"},
  };
  for (Case& c : cases) {
    const std::string message = QmTest::haltMessageOf([&] { viewOf(c.bytes); });
    EXPECT_NE(message.find("t.fmf"), std::string::npos) << message;
    EXPECT_NE(message.find(c.expected), std::string::npos) << message;
  }
}

TEST(MapFileView, ACellOutsideTheMapHalts) {
  FmfBytes file(2, 2);
  const MapFileView view = viewOf(file.bytes());
  // A 2 x 2 map has columns 0 and 1, and layers run from 0 to 6; both calls ask for the first
  // value past the end.
  EXPECT_NE(QmTest::haltMessageOf([&] { view.chipAt(0, 2, 0); }).find("no cell (2, 0)"), std::string::npos);
  EXPECT_NE(QmTest::haltMessageOf([&] { view.chipAt(7, 0, 0); }).find("layer 7"), std::string::npos);
}

class MapFileTest : public MapTest::MapFixture {};

TEST_F(MapFileTest, OpenAppendsTheExtensionAndReadsThroughTheFileCache) {
  FmfBytes file(2, 1);
  file.set(4, 0, 0, 0x10);
  MapTest::writeFile("arc/data/battlefield/m.fmf", file.text());
  Map2D::MapFile map;
  map.open("arc/data/battlefield/m");
  EXPECT_EQ(map.name(), "arc/data/battlefield/m.fmf");
  EXPECT_EQ(map.rowAt(4, 0, 0), 1);
}

} // namespace
