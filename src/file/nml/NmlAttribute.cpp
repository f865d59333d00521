#include "file/nml/NmlElement.h"

#include "file/nml/Nml.h"
#include "util/text/StringUtil.h"
#include "GameLib/GameLib.h"
#include "GameLib/Math/Vector2.h"
#include "GameLib/Math/Vector3.h"

#include <cstring>

namespace {

// setValues' rule: the pieces of text split at each ',' (outside two-byte
// characters), each trimmed and unquoted; a text that ends with ',' has no
// empty last piece. f returns false to stop.
template <class F>
void forEachPiece(std::string_view text, F&& f) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      i += (i + 1 < text.size()) ? 2 : 1;
      continue;
    }
    if (c == ',') {
      if (!f(StringUtil::unquoteView(StringUtil::trimView(text.substr(start, i - start))))) {
        return;
      }
      start = i + 1;
    }
    ++i;
  }
  if (start < text.size()) {
    f(StringUtil::unquoteView(StringUtil::trimView(text.substr(start))));
  }
}

// What a string holds without memory of its own.
const std::size_t inlineCapacity = MyString().capacity();

} // namespace

void NmlAttribute::markHoldsHeap() const {
  if (mOwner) {
    mOwner->mAttributesHoldHeap = true;
  }
}

void NmlAttribute::noteName() const {
  // A name longer than the string's own buffer is on the heap.
  if (mName.capacity() > inlineCapacity) {
    markHoldsHeap();
  }
}

void NmlAttribute::setRawText(std::string_view text, int count) {
  // Only a new attribute gets a text: it has no values yet.
  NmlArena* arena = mValues.mArena;
  char* copy = arena ? arena->takeText(text.size()) : static_cast<char*>(::operator new(text.size()));
  if (!arena || !arena->isRecycledSize(text.size())) {
    markHoldsHeap();
  }
  std::memcpy(copy, text.data(), text.size());
  mRawText = copy;
  mRawLength = static_cast<unsigned>(text.size());
  mRawCount = count;
}

void NmlAttribute::dropRawText() const {
  if (mRawText == nullptr) {
    return;
  }
  if (mValues.mArena) {
    mValues.mArena->giveText(mRawText, mRawLength);
  } else {
    ::operator delete(mRawText);
  }
  mRawText = nullptr;
}

void NmlAttribute::makeValues() const {
  if (mRawText == nullptr) {
    return;
  }
  markHoldsHeap();
  forEachPiece(std::string_view(mRawText, mRawLength), [this](std::string_view piece) {
    mValues.add(piece);
    return true;
  });
  dropRawText();
}

const NmlValueList& NmlAttribute::values() const {
  makeValues();
  markHoldsHeap();
  return mValues;
}

NmlValueList& NmlAttribute::values() {
  makeValues();
  markHoldsHeap();
  return mValues;
}

std::string_view NmlAttribute::textAt(int i) const {
  if (mRawText == nullptr) {
    return mValues.at(i)->text;
  }
  std::string_view found;
  int index = 0;
  forEachPiece(std::string_view(mRawText, mRawLength), [&](std::string_view piece) {
    if (index++ == i) {
      found = piece;
      return false;
    }
    return true;
  });
  return found;
}

void NmlAttribute::keepIndexedName() {
  if (mOwner) {
    mOwner->attributeIndex();
  }
}

void NmlAttribute::setFromText(std::string_view text) {
  keepIndexedName();
  fill(text);
}

void NmlAttribute::fill(std::string_view text) {
  dropRawText();
  mName.clear();
  mValues.clear();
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
  mValues.clear();
  markHoldsHeap();
  forEachPiece(text, [this](std::string_view piece) {
    mValues.add(piece);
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
    for (const NmlValue* v = mValues.first(); v; v = v->next) {
      writeValue(v->text);
    }
  }
  out += ';';
}

const NmlValue* NmlAttribute::value(int i) const {
  makeValues();
  return mValues.at(i < 0 ? 0 : i);
}

MyString NmlAttribute::describe() const {
  MyString text = "attribute \"" + mName + "\"";
  if (mOwner) {
    text += " of " + mOwner->describe();
  }
  return text;
}

std::string_view NmlAttribute::textForRead(int i, const char* reader) const {
  const int index = i < 0 ? 0 : i;
  if (index >= valueCount()) {
    const MyString message = MyString("nml: ") + reader + " reads value " + std::to_string(index) + " of " +
                             describe() + ", which has " + std::to_string(valueCount()) + " values";
    GameLib::halt(__FILE__, __LINE__, message.c_str());
  }
  return textAt(index);
}

int NmlAttribute::getInt(int i) const { return Nml::toInt(textForRead(i, "getInt")); }

float NmlAttribute::getFloat(int i) const { return Nml::toFloat(textForRead(i, "getFloat")); }

bool NmlAttribute::getBool(int i) const { return Nml::toBool(textForRead(i, "getBool")); }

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
  first = Nml::toInt(textForRead(0, "getInt2"));
  second = Nml::toInt(textForRead(1, "getInt2"));
}

void NmlAttribute::addValue(std::string_view text) {
  makeValues();
  markHoldsHeap();
  mValues.add(text);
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
  mValues.clear();
}

void NmlAttribute::reset(std::string_view newName) {
  keepIndexedName();
  dropRawText();
  mName.assign(newName);
  noteName();
  mValues.clear();
}
