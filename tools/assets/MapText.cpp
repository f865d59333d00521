/*
 * Turns a map's text into a MapDocument and a MapDocument into .fmf bytes. The reader goes line by
 * line in one of two modes: keyword lines, or raw cell rows between "rows" and "end". Order
 * matters: the header lines come before the first layer, a layer before its keys and rows, and a
 * key before the rows that use it. The first problem throws an AssetError with the current line
 * number, so no partial map is returned.
 */
#include "MapText.h"

#include <map>
#include <sstream>

namespace QmAssets {
namespace {

class MapTextReader {
public:
  MapTextReader(const std::string& text, const std::string& fileName) : mText(text), mFileName(fileName) {}

  MapDocument read() {
    std::istringstream lines(mText);
    std::string line;
    while (std::getline(lines, line)) {
      ++mLineNumber;
      // A '\r' left in place would make a row one cell too long and keep "end" from matching.
      if (!line.empty() && line.back() == '\r') {
        line.pop_back();
      }
      // Rows are handled before comments are cut, since "//" in a row is two cells whose key is
      // '/'.
      if (mReadingRows) {
        readRowOrEnd(line);
        continue;
      }
      const std::string content = withoutComment(line);
      std::istringstream words(content);
      std::string keyword;
      if (!(words >> keyword)) {
        continue;
      }
      // Key values depend on bits and cell storage on size, so these settings are fixed once a
      // layer has started.
      const bool header = keyword == "size" || keyword == "chipSize" || keyword == "bits";
      if (header && mLayer >= 0) {
        fail(keyword + " must come before the first layer");
      }
      if (keyword == "size") {
        mMap.width = number(words, "size", 1, 4096);
        mMap.height = number(words, "size", 1, 4096);
      } else if (keyword == "chipSize") {
        mMap.chipWidth = number(words, "chipSize", 1, 255);
        mMap.chipHeight = number(words, "chipSize", 1, 255);
      } else if (keyword == "bits") {
        mMap.bitsPerCell = number(words, "bits", 8, 16);
        if (mMap.bitsPerCell != 8 && mMap.bitsPerCell != 16) {
          fail("bits must be 8 or 16");
        }
      } else if (keyword == "layer") {
        startLayer(number(words, "layer", 0, MAP_LAYERS - 1));
      } else if (keyword == "key") {
        readKey(words);
      } else if (keyword == "rows") {
        if (mLayer < 0) {
          fail("rows before any layer");
        }
        if (mMap.width == 0) {
          fail("rows before size");
        }
        // A layer may be selected again later, and its keys are still there, but its rows can be
        // given once.
        if (mRowsSeen[mLayer]) {
          fail("layer " + std::to_string(mLayer) + " has its rows already");
        }
        mRowsSeen[mLayer] = true;
        mReadingRows = true;
        mRow = 0;
      } else {
        fail("unknown keyword \"" + keyword + "\"");
      }
      expectEnd(words, keyword);
    }
    if (mReadingRows) {
      fail("the rows of layer " + std::to_string(mLayer) + " have no \"end\"");
    }
    if (mMap.width == 0) {
      fail("no size");
    }
    // Layers that already have cells keep them; a layer without rows is filled with 255, so the
    // encoder finds seven layers of full size.
    mMap.layers.resize(MAP_LAYERS);
    for (auto& cells : mMap.layers) {
      if (cells.empty()) {
        cells.assign(static_cast<std::size_t>(mMap.width) * mMap.height, EMPTY_CELL);
      }
    }
    return mMap;
  }

private:
  [[noreturn]] void fail(const std::string& reason) const {
    throw AssetError(mFileName + ":" + std::to_string(mLineNumber) + ": " + reason);
  }

  static std::string withoutComment(const std::string& line) {
    const std::size_t comment = line.find("//");
    return comment == std::string::npos ? line : line.substr(0, comment);
  }

  unsigned number(std::istringstream& words, const std::string& keyword, unsigned low, unsigned high) {
    std::string word;
    if (!(words >> word)) {
      fail(keyword + ": a number is missing");
    }
    std::size_t used = 0;
    unsigned long value = 0;
    try {
      // stoul stops at the first non-digit and accepts a minus sign, wrapping the value. Comparing
      // used with the word's length refuses "12x", and the test for '-' refuses "-1". An exception
      // sets used to 0, which cannot equal the length of a word just read, so it ends in the same
      // message.
      value = std::stoul(word, &used, 10);
    } catch (const std::exception&) {
      used = 0;
    }
    if (used != word.size() || word[0] == '-') {
      fail(keyword + ": \"" + word + "\" is not a number");
    }
    if (value < low || value > high) {
      fail(keyword + ": " + word + " is outside " + std::to_string(low) + " to " + std::to_string(high));
    }
    return static_cast<unsigned>(value);
  }

  void expectEnd(std::istringstream& words, const std::string& keyword) {
    std::string extra;
    if (words >> extra) {
      fail(keyword + ": unexpected \"" + extra + "\"");
    }
  }

  void startLayer(unsigned layer) {
    if (mMap.width == 0) {
      fail("layer before size");
    }
    // Makes room for readRowOrEnd to index the layer; its cells stay empty until the first row
    // arrives.
    mMap.layers.resize(MAP_LAYERS);
    mLayer = static_cast<int>(layer);
  }

  // key CHAR COLUMN ROW: the character stands for that palette cell in the current layer.
  void readKey(std::istringstream& words) {
    if (mLayer < 0) {
      fail("key before any layer");
    }
    std::string character;
    // A key must be one byte, because a row counts one byte per cell; a multi-byte character would
    // shift the cells after it.
    if (!(words >> character) || character.size() != 1) {
      fail("key: one ASCII character is expected");
    }
    const char c = character[0];
    if (c == '.') {
      fail("key: '.' always means an empty cell");
    }
    // With 8 bits, column and row share a byte, four bits each: column 3, row 2 gives 2 * 16 + 3 =
    // 35. With 16 bits they take a byte each, and the same cell gives 2 * 256 + 3 = 515.
    const unsigned limit = mMap.bitsPerCell == 8 ? 15 : 255;
    const unsigned column = number(words, "key column", 0, limit);
    const unsigned row = number(words, "key row", 0, limit);
    const unsigned value = mMap.bitsPerCell == 8 ? (row << 4 | column) : (row << 8 | column);
    // 255 is column 15, row 15 with 8 bits, and column 255, row 0 with 16 bits.
    if (value == EMPTY_CELL) {
      fail("key: this column and row give 255, the empty value");
    }
    // emplace keeps the first definition and reports the second, so a repeated character is an
    // error instead of a silent change.
    if (!mKeys[mLayer].emplace(c, value).second) {
      fail(std::string("key: '") + c + "' is defined twice in layer " + std::to_string(mLayer));
    }
  }

  void readRowOrEnd(const std::string& line) {
    // The match is exact, with no blanks around it, and comes before the row checks, so on a map
    // three cells wide "end" still closes the rows.
    if (line == "end") {
      if (mRow != mMap.height) {
        fail("layer " + std::to_string(mLayer) + " has " + std::to_string(mRow) + " rows, " +
             std::to_string(mMap.height) + " expected");
      }
      mReadingRows = false;
      return;
    }
    if (mRow >= mMap.height) {
      fail("layer " + std::to_string(mLayer) + " has more than " + std::to_string(mMap.height) + " rows");
    }
    if (line.size() != mMap.width) {
      fail("row of " + std::to_string(line.size()) + " cells, " + std::to_string(mMap.width) + " expected");
    }
    auto& cells = mMap.layers[mLayer];
    // Filling with 255 first lets the loop skip '.' and leave that cell empty.
    if (cells.empty()) {
      cells.assign(static_cast<std::size_t>(mMap.width) * mMap.height, EMPTY_CELL);
    }
    for (unsigned x = 0; x < mMap.width; ++x) {
      const char c = line[x];
      if (c == '.') {
        continue;
      }
      const auto found = mKeys[mLayer].find(c);
      if (found == mKeys[mLayer].end()) {
        fail(std::string("'") + c + "' (column " + std::to_string(x + 1) + ") has no key in layer " +
             std::to_string(mLayer));
      }
      // Cells lie row after row: with width 10, row 2 and x 3 go to index 23.
      cells[static_cast<std::size_t>(mRow) * mMap.width + x] = found->second;
    }
    ++mRow;
  }

  const std::string& mText;
  const std::string& mFileName;
  MapDocument mMap;
  std::map<char, unsigned> mKeys[MAP_LAYERS];
  bool mRowsSeen[MAP_LAYERS] = {};
  int mLineNumber = 0;
  int mLayer = -1;
  bool mReadingRows = false;
  unsigned mRow = 0;
};

} // namespace

MapDocument parseMapText(const std::string& text, const std::string& fileName) {
  return MapTextReader(text, fileName).read();
}

Bytes encodeFmf(const MapDocument& map) {
  const std::size_t bytesPerCell = map.bitsPerCell / 8;
  // A 20 by 15 map has 7 * 300 = 2100 body bytes with 8 bits and 4200 with 16. The header carries
  // this number, so the layers must hold exactly width * height cells.
  const std::size_t body = MAP_LAYERS * static_cast<std::size_t>(map.width) * map.height * bytesPerCell;
  Bytes out;
  out.reserve(20 + body);
  appendText(out, "FMF_");
  appendU32(out, static_cast<std::uint32_t>(body));
  appendU32(out, map.width);
  appendU32(out, map.height);
  appendU8(out, map.chipWidth);
  appendU8(out, map.chipHeight);
  appendU8(out, MAP_LAYERS);
  appendU8(out, map.bitsPerCell);
  for (int layer = 0; layer < MAP_LAYERS; ++layer) {
    // at() throws when the document has fewer than seven layers. An empty cell becomes FF with 8
    // bits and FF 00 with 16.
    for (unsigned value : map.layers.at(layer)) {
      if (bytesPerCell == 1) {
        appendU8(out, value);
      } else {
        appendU16(out, value);
      }
    }
  }
  return out;
}

} // namespace QmAssets
