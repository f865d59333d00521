/*
 * Keeps an attribute's values in one of two forms: raw text, cut into pieces as they are read, or
 * a list of value nodes. A non-null mRawText means the raw form is in force. The text readers work
 * in either form through textAt, while value(), values() and addValue first turn the text into the
 * list with makeValues, and nothing here turns a list back into text. Whatever takes memory
 * outside the owner's arena must call markHoldsHeap, or the tree may go without the walk that
 * frees it.
 */
#include "file/nml/NmlElement.h"

#include "file/nml/Nml.h"
#include "util/text/StringUtil.h"
#include "GameLib/GameLib.h"
#include "GameLib/Math/Vector2.h"
#include "GameLib/Math/Vector3.h"

#include <cstring>

namespace {

// A piece trimmed and unquoted; most pieces need neither, which is seen
// from their first and last bytes.
inline std::string_view cleanPiece(std::string_view piece) {
  if (piece.empty() || (piece.front() != ' ' && piece.front() != '"' && piece.back() != ' ')) {
    return piece;
  }
  return StringUtil::unquoteView(StringUtil::trimView(piece));
}

// The piece of text that starts at offset (below text.size()), up to the
// next ',' outside two-byte characters, trimmed and unquoted; returns where
// the next piece starts (text.size() when none does).
inline std::size_t pieceAt(std::string_view text, std::size_t offset, std::string_view& piece) {
  std::size_t i = offset;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      // A byte from 0x80 up counts as the first of a pair, so its partner is never tested as a
      // separator. When it is the last byte the step is 1, so that i ends at text.size() and not
      // past it.
      i += (i + 1 < text.size()) ? 2 : 1;
      continue;
    }
    if (c == ',') {
      piece = cleanPiece(text.substr(offset, i - offset));
      // For "1, 2" the first call gives "1" and returns 2; the second trims " 2" to "2" and
      // returns 4, the size, which ends the loop in forEachPiece.
      return i + 1;
    }
    ++i;
  }
  piece = cleanPiece(text.substr(offset));
  return text.size();
}

// setValues' rule: the pieces of text split at each ',' (outside two-byte
// characters), each trimmed and unquoted; a text that ends with ',' has no
// empty last piece. f returns false to stop.
template <class F>
void forEachPiece(std::string_view text, F&& f) {
  std::string_view piece;
  for (std::size_t offset = 0; offset < text.size();) {
    offset = pieceAt(text, offset, piece);
    if (!f(piece)) {
      return;
    }
  }
}

} // namespace

// Sets two flags: the owner's makes clear() destroy its attributes one by one even while the arena
// is dismantled, and the arena's makes the root walk its nodes at all.
void NmlAttribute::markHoldsHeap() const {
  if (mOwner) {
    mOwner->mAttributesHoldHeap = true;
    mOwner->noteHeap();
  }
}

NmlArena* NmlAttribute::storage() const { return mOwner ? mOwner->mArena : nullptr; }

NmlValueList& NmlAttribute::valueList() const {
  if (mValues == nullptr) {
    NmlArena* arena = storage();
    void* memory = arena ? arena->take(sizeof(NmlValueList)) : ::operator new(sizeof(NmlValueList));
    mValues = new (memory) NmlValueList(arena);
  }
  return *mValues;
}

void NmlAttribute::destroyValues() {
  if (mValues == nullptr) {
    return;
  }
  // Read before the destructor runs, since the pointer lives inside the list being destroyed.
  NmlArena* arena = mValues->mArena;
  mValues->~NmlValueList();
  if (arena) {
    arena->give(mValues, sizeof(NmlValueList));
  } else {
    ::operator delete(mValues);
  }
  mValues = nullptr;
}

void NmlAttribute::setRawText(std::string_view text, int count, bool single) {
  // Only a new attribute gets a text: it has no values yet.
  NmlArena* arena = storage();
  char* copy = arena ? arena->takeText(text.size()) : static_cast<char*>(::operator new(text.size()));
  if (!arena || !arena->isRecycledSize(text.size())) {
    markHoldsHeap();
  }
  std::memcpy(copy, text.data(), text.size());
  mRawText = copy;
  mRawLength = static_cast<unsigned>(text.size()) & 0x7fffffffu;
  mRawCount = count;
  mRawSingle = single ? 1 : 0;
  mRawShared = 0;
  mNextPieceIndex = 0;
  mNextPieceOffset = 0;
}

// Ends the raw form. giveText chooses between arena and heap by length, so mRawLength must still
// be the length the text was taken with. Views from textAt into an unshared text are invalid
// afterwards.
void NmlAttribute::dropRawText() const {
  if (mRawText == nullptr) {
    return;
  }
  if (mRawShared) {
    // The document's source copy goes with the arena.
  } else if (NmlArena* arena = storage()) {
    arena->giveText(mRawText, mRawLength);
  } else {
    ::operator delete(mRawText);
  }
  mRawText = nullptr;
}

// Moves the raw text into value nodes. The text is dropped last because the pieces are views into
// it. Without raw text this does nothing and creates no list.
void NmlAttribute::makeValues() const {
  if (mRawText == nullptr) {
    return;
  }
  markHoldsHeap();
  forEachPiece(std::string_view(mRawText, mRawLength), [this](std::string_view piece) {
    valueList().add(piece);
    return true;
  });
  dropRawText();
}

const NmlValueList& NmlAttribute::values() const {
  makeValues();
  markHoldsHeap();
  return valueList();
}

NmlValueList& NmlAttribute::values() {
  makeValues();
  markHoldsHeap();
  return valueList();
}

// Offset where piece i starts, or the text's length when there is no such piece. With "10,20,30"
// and piece 0 just read, the saved pair is index 1, offset 3; asking for piece 2 skips one piece
// from there and gives 6. An i before the saved index starts again from 0.
std::size_t NmlAttribute::pieceStart(int i) const {
  if (i == mNextPieceIndex) {
    return mNextPieceOffset;
  }
  if (mRawSingle) {
    return i == 0 ? 0 : mRawLength;
  }
  // Readers take the values in order: go on from the piece after the last
  // one read when i is past it.
  const std::string_view text(mRawText, mRawLength);
  int index = 0;
  std::size_t offset = 0;
  if (i > mNextPieceIndex) {
    index = mNextPieceIndex;
    offset = mNextPieceOffset;
  }
  std::string_view piece;
  for (; index < i && offset < text.size(); ++index) {
    offset = pieceAt(text, offset, piece);
  }
  return offset;
}

// Returns a view into the raw text or into a value node, not a copy. An i past the last raw piece
// gives an empty view; in the list form the node is used directly, so i must be below the count.
std::string_view NmlAttribute::textAt(int i) const {
  if (mRawText == nullptr) {
    return valueList().at(i)->text;
  }
  const std::string_view text(mRawText, mRawLength);
  if (mRawSingle) {
    return i == 0 ? cleanPiece(text) : std::string_view();
  }
  std::size_t offset = pieceStart(i);
  if (offset >= text.size()) {
    return std::string_view();
  }
  std::string_view piece;
  offset = pieceAt(text, offset, piece);
  mNextPieceIndex = i + 1;
  mNextPieceOffset = static_cast<unsigned>(offset);
  return piece;
}

bool NmlAttribute::readPlainNumber(int i, int* intOut, float* floatOut) const {
  const int index = i < 0 ? 0 : i;
  if (mRawText == nullptr || index >= mRawCount) {
    return false;
  }
  const std::size_t offset = pieceStart(index);
  const char* end = mRawText + mRawLength;
  const char* after = Nml::readPlainDecimal(mRawText + offset, end, intOut, floatOut);
  if (after == nullptr) {
    return false;
  }
  mNextPieceIndex = index + 1;
  // after stands at the ',' or at the end: in "12,7" the 12 ends at offset 2 and the next piece
  // starts at 3, while after the 7 the offset stays at 4, the length.
  mNextPieceOffset = static_cast<unsigned>(after - mRawText) + (after < end ? 1 : 0);
  return true;
}

// Makes the owner build its index while the old name still stands. Lookups go by the index once it
// exists, so the attribute is still found under its former name after a rename.
void NmlAttribute::keepIndexedName() {
  if (mOwner) {
    mOwner->attributeIndex();
  }
}

void NmlAttribute::setFromText(std::string_view text) {
  keepIndexedName();
  fill(text);
}

// "size 10, 20" gives the name size and the values 10 and 20; a name followed by blanks alone gets
// no values. text must not point into this attribute's own text or values, which are dropped
// first.
void NmlAttribute::fill(std::string_view text) {
  dropRawText();
  mName.clear();
  destroyValues();
  // The name ends at the first blank, found character by character so that
  // the second byte of a two-byte character never counts.
  std::size_t blank = std::string_view::npos;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      i += (i + 1 < text.size()) ? 2 : 1;
      continue;
    }
    if (c == ' ') {
      blank = i;
      break;
    }
    ++i;
  }
  std::string_view name = text;
  if (blank != std::string_view::npos) {
    name = text.substr(0, blank);
    std::size_t rest = blank;
    while (rest < text.size() && text[rest] == ' ') {
      ++rest;
    }
    if (rest < text.size()) {
      setValues(text.substr(rest));
    }
  }
  mName.assign(StringUtil::unquoteView(StringUtil::trimView(name)));
  noteName();
}

void NmlAttribute::setValues(std::string_view text) {
  // StringUtil::split's rule, each piece trimmed and unquoted on the way.
  dropRawText();
  destroyValues();
  markHoldsHeap();
  NmlValueList& list = valueList();
  forEachPiece(text, [&list](std::string_view piece) {
    list.add(piece);
    return true;
  });
}

void NmlAttribute::write(MyString& out) const {
  out += mName;
  bool first = true;
  const auto writeValue = [&](std::string_view text) {
    out += first ? ' ' : ',';
    out += text;
    first = false;
    return true;
  };
  if (mRawText) {
    forEachPiece(std::string_view(mRawText, mRawLength), writeValue);
  } else {
    for (const NmlValue* v = mValues ? mValues->first() : nullptr; v; v = v->next) {
      writeValue(v->text);
    }
  }
  out += ';';
}

const NmlValue* NmlAttribute::value(int i) const {
  makeValues();
  return mValues ? mValues->at(i < 0 ? 0 : i) : nullptr;
}

NmlPlace NmlAttribute::place() const { return mOwner ? mOwner->placeOf(mPosition) : NmlPlace(); }

// An attribute that has no line of its own is placed where its owner is.
MyString NmlAttribute::location() const {
  if (!mOwner) {
    return MyString();
  }
  const NmlPlace own = place();
  return nmlLocation(mOwner->sourceName(), own.line > 0 ? own : mOwner->place());
}

MyString NmlAttribute::describe() const {
  MyString text;
  if (mOwner) {
    text = location();
    if (!text.empty()) {
      text += ": ";
    }
  }
  text += "attribute \"" + mName + "\"";
  if (mOwner) {
    text += " of " + mOwner->identity();
  }
  // A statement whose ';' is missing takes the next line into its value:
  // say so, since the value then reads as something the author never wrote.
  bool overLineBreak = mName.find('\n') != MyString::npos;
  if (mRawText) {
    overLineBreak = overLineBreak || std::string_view(mRawText, mRawLength).find('\n') != std::string_view::npos;
  } else if (mValues) {
    for (const NmlValue* v = mValues->first(); v && !overLineBreak; v = v->next) {
      overLineBreak = v->text.find('\n') != MyString::npos;
    }
  }
  if (overLineBreak) {
    text += " (its statement runs over a line break: is a ';' missing?)";
  }
  return text;
}

// A negative i counts as 0. Index 2 on an attribute with one value halts with "has 1 value; at
// least 3 are needed".
std::string_view NmlAttribute::textForRead(int i) const {
  const int index = i < 0 ? 0 : i;
  if (index >= valueCount()) {
    const int count = valueCount();
    const MyString message = describe() + " has " + std::to_string(count) + (count == 1 ? " value" : " values") +
                             "; at least " + std::to_string(index + 1) + " are needed" +
                             (mOwner && mOwner->isFromUtf8Text() ? nmlUtf8Note : "");
    GameLib::halt(__FILE__, __LINE__, message.c_str());
  }
  return textAt(index);
}

int NmlAttribute::readInt(int i) const { return Nml::toInt(textForRead(i)); }

float NmlAttribute::readFloat(int i) const { return Nml::toFloat(textForRead(i)); }

bool NmlAttribute::getBool(int i) const { return Nml::toBool(textForRead(i)); }

// One value fills both parts. With any count but 1 or 2, out keeps what the caller put there and
// nothing halts.
void NmlAttribute::getVector2(GameLib::Math::Vector2& out) const {
  const int count = valueCount();
  if (count == 2) {
    out.x = Nml::toFloat(textAt(0));
    out.y = Nml::toFloat(textAt(1));
  } else if (count == 1) {
    out.x = out.y = Nml::toFloat(textAt(0));
  }
}

void NmlAttribute::getVector3(GameLib::Math::Vector3& out) const {
  const int count = valueCount();
  if (count == 3) {
    out.x = Nml::toFloat(textAt(0));
    out.y = Nml::toFloat(textAt(1));
    out.z = Nml::toFloat(textAt(2));
  } else if (count == 1) {
    out.x = out.y = out.z = Nml::toFloat(textAt(0));
  }
}

void NmlAttribute::getInt2(int& first, int& second) const {
  first = Nml::toInt(textForRead(0));
  second = Nml::toInt(textForRead(1));
}

// The raw text has to become a list first, since textAt ignores the list while raw text is set.
// text goes in as one value, even with a comma in it.
void NmlAttribute::addValue(std::string_view text) {
  makeValues();
  markHoldsHeap();
  valueList().add(text);
}

void NmlAttribute::addIntValue(int value) {
  MyString text;
  StringUtil::formatInt(false, 0, text, value);
  addValue(text);
}

void NmlAttribute::reset() {
  keepIndexedName();
  dropRawText();
  mName.clear();
  destroyValues();
}

void NmlAttribute::reset(std::string_view newName) {
  keepIndexedName();
  dropRawText();
  mName.assign(newName);
  noteName();
  destroyValues();
}
