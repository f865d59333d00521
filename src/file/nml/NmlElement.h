#ifndef QM_FILE_NML_NMLELEMENT_H
#define QM_FILE_NML_NMLELEMENT_H

// The nml document tree.
//
// nml text is a sequence of statements in cp932: an attribute is a name, a
// blank, values separated by ',' and a ';' ("hp 10,20;"); an element is a
// name, '{', statements and '}' ("member{name ネロ;}"). "//" between
// statements starts a comment up to the end of its line. There are no escapes:
// ';', '{' and '}' always act, also between double quotes, and a byte of 0x80
// or above takes the next byte with it as one character that never acts.
//
// An element owns its children and attributes through two node pools (their
// used lists are the document order); all nodes of a tree are cut from one
// arena that the document root owns. The name indexes, which let the readers
// find "the first child named x" of a large element quickly, are built by
// the first query that needs them; an element of a few nodes is searched in
// document order instead. The index keeps each node under the name it had
// when it was added (renaming a held node builds its holder's index first).
// A query may so build an index, reading value nodes makes them, and the
// number readers note where the value they read ends (see NmlAttribute): a
// tree is read by one thread at a time.
// The document root is an element named "root" without a parent.
//
// Required and optional lookups are different calls: child and attribute
// halt (naming the file, the line, the element and the key) when the name is
// absent; childCount and attributeCount tell first whether an optional one
// exists.
//
// Every parsed node knows where its statement begins, so messages name the
// line and column. Every query also marks what it finds as read (a child or
// attribute found by name, the first of a name counted, all of a name under
// a cursor or chain, all of an element's children or attributes walked from
// the first), so that what no reader ever looked at can be reported
// (forEachUnread): a misspelt key in a definition list.

#include "file/nml/Nml.h"
#include "file/nml/NmlNodePool.h"
#include "file/nml/NmlValue.h"
#include "util/container/MyString.h"
#include "util/container/PtrList.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

namespace GameLib::Math {
class Vector2;
class Vector3;
} // namespace GameLib::Math

class NmlElement;

// The deepest nesting of elements a parse accepts; deeper text is a syntax
// error (a halt when strict, a failure when lenient), never a deep recursion.
constexpr int nmlMaxDepth = 256;

// Where and why a parse failed.
struct NmlSyntaxError {
  int line = 0;             // from 1
  int column = 0;           // from 1, in characters (a two-byte one counts once)
  int byte = 0;             // offset into the text
  const char* check = "";   // the parser's check text
  const char* problem = ""; // what is wrong, in plain words
  // The text is UTF-8 (a byte-order mark, or non-ASCII characters that are
  // all well-formed UTF-8): most likely saved in the wrong encoding.
  bool utf8Text = false;
};

// "FILE, line L, column C: PROBLEM (check: CHECK, byte B)"; without a file
// name it begins with "line". For a UTF-8 text it adds that data files are
// cp932 (nmlUtf8Note).
std::string describeSyntaxError(const NmlSyntaxError& error, std::string_view fileName);
// "; the file is UTF-8 text, but data files are cp932 ...": what a message
// about a UTF-8 data file adds.
extern const char* const nmlUtf8Note;

// A line and a column, both from 1 (0: unknown); columns count characters
// by the parser's rule (a byte of 0x80 or above takes the next one with it).
struct NmlPlace {
  int line = 0;
  int column = 0;
};
// The place of byte offset in text.
NmlPlace nmlPlaceAt(std::string_view text, std::size_t offset);
// The offsets the lines of text start at (0 first), and the same place
// found from them: a document asks for many places, and each then counts
// only its own line.
std::vector<std::uint32_t> nmlLineStarts(std::string_view text);
NmlPlace nmlPlaceAt(std::string_view text, std::size_t offset, const std::vector<std::uint32_t>& lineStarts);
// "FILE, line L, column C" with the parts that are known ("FILE" alone,
// "line L, column C" alone, or "").
MyString nmlLocation(std::string_view file, NmlPlace place);

// The position of a node that did not come from a parsed text.
constexpr std::uint32_t nmlNoPosition = UINT32_MAX;

// An iterator over the children (or attributes) of one name, in document
// order: for (auto c = element.children("member"); c; ++c) { c->... }.
template <class T>
class NmlCursor {
public:
  using Node = typename PtrList<std::remove_const_t<T>>::Node;

  NmlCursor() = default;
  explicit NmlCursor(const Node* node) : mNode(node) {}

  explicit operator bool() const { return mNode != nullptr; }
  bool isValid() const { return mNode != nullptr; }
  T* value() const { return mNode ? mNode->value : nullptr; }
  T& operator*() const { return *mNode->value; }
  T* operator->() const { return mNode->value; }
  NmlCursor& operator++() {
    mNode = mNode->next;
    ++mIndex;
    return *this;
  }
  // How many steps were taken from the first of the name (from 0).
  int index() const { return mIndex; }
  const Node* node() const { return mNode; }

private:
  const Node* mNode = nullptr;
  int mIndex = 0;
};

// A parsed attribute keeps the text of its values as one piece until the
// value nodes are asked for (value, values, addValue); the readers (getInt,
// getFloat, getBool, the vectors, valueCount, write) read that text directly.
// For a whole document that text lies in the document's own copy of the
// source. getInt and getFloat read a plain decimal in place and go on from
// where the last value read ended, so reading the values in order cuts the
// text once.
class NmlAttribute {
public:
  explicit NmlAttribute(NodePoolTag) {}
  NmlAttribute() = default;
  ~NmlAttribute() {
    dropRawText();
    destroyValues();
  }
  NmlAttribute(const NmlAttribute&) = delete;
  NmlAttribute& operator=(const NmlAttribute&) = delete;

  const MyString& name() const { return mName; }
  const NmlValueList& values() const;
  NmlValueList& values();
  // The element holding this attribute (null for a free-standing one).
  NmlElement* owner() const { return mOwner; }
  // The next attribute of the owner in document order (any name), or null;
  // it is marked read (the caller walks the attributes).
  NmlAttribute* nextInDocument() const {
    if (poolNext) {
      poolNext->mRead = true;
    }
    return poolNext;
  }

  // Fills the attribute from the text of one statement (without its ';'):
  // the name up to the first blank, then the values. Renaming an attribute
  // that an element holds does not move it in the element's name index.
  void setFromText(std::string_view text);
  // Replaces the values by the pieces of text split at ',', each trimmed
  // and unquoted.
  void setValues(std::string_view text);
  // Appends "name v1,v2;" (no quoting).
  void write(MyString& out) const;

  int valueCount() const { return mRawText ? mRawCount : mValues ? mValues->count() : 0; }
  // The value at i (a negative i reads value 0), or null when i is not
  // below the count.
  const NmlValue* value(int i) const;

  // Value i as a number or a boolean (see Nml.h). A negative i reads value
  // 0; i at or beyond the count halts naming the file, element and key.
  int getInt(int i = 0) const {
    int result = 0;
    return readNextPlainNumber(i, &result, nullptr) ? result : readInt(i);
  }
  float getFloat(int i = 0) const {
    float result = 0.f;
    return readNextPlainNumber(i, nullptr, &result) ? result : readFloat(i);
  }
  bool getBool(int i = 0) const;
  // Exactly 2 (3) values: the components; exactly 1: every component set to
  // it; any other count: the vector is left unchanged.
  void getVector2(GameLib::Math::Vector2& out) const;
  void getVector3(GameLib::Math::Vector3& out) const;
  // Values 0 and 1 as integers; both must exist (else a halt).
  void getInt2(int& first, int& second) const;

  void addValue(std::string_view text);
  void addIntValue(int value);
  // Empties the name (or sets it) and deletes all values.
  void reset();
  void reset(std::string_view newName);

  // For messages: where the statement begins and what it is, as
  // "FILE, line L, column C: attribute "x" of element "root/a""
  // (NmlElement::describe), with a note when its text runs over a line
  // break (its ';' is likely missing and the next line joined it).
  MyString describe() const;
  // Where the statement begins (unknown for a node not parsed from a text).
  NmlPlace place() const;
  // "FILE, line L, column C" of the statement (its element's line when its
  // own is unknown; "" when nothing is known).
  MyString location() const;

  // Whether a query found this attribute (see NmlElement).
  bool wasRead() const { return mRead; }
  void markRead() const { mRead = true; }

private:
  friend class NmlElement;
  friend class NmlParser;
  friend class NodePool<NmlAttribute>;
  friend MyString describeNeverRead(const NmlAttribute& attribute);

  // A node of an element's pool.
  NmlAttribute(NodePoolTag, NmlElement* owner, std::string_view name, std::uint32_t position)
    : mName(name), mOwner(owner), mPosition(position) {
    noteName();
  }

  // The document's storage (null for a free-standing attribute).
  NmlArena* storage() const;
  // The value nodes, made empty on first use.
  NmlValueList& valueList() const;
  void destroyValues();

  // The text of value i (a negative i reads value 0); halts when i is not
  // below the count.
  std::string_view textForRead(int i) const;
  // The text of value i, which must exist.
  std::string_view textAt(int i) const;
  // Where piece i of the kept text starts (its length when there is none).
  std::size_t pieceStart(int i) const;
  // Value i of the kept text as a number, when it is a plain decimal
  // (Nml::readPlainDecimal) read in place; false otherwise.
  bool readPlainNumber(int i, int* intOut, float* floatOut) const;
  // The same for the common case inline: the value after the last one read.
  bool readNextPlainNumber(int i, int* intOut, float* floatOut) const {
    if (mRawText == nullptr || i != mNextPieceIndex || i >= mRawCount) {
      return readPlainNumber(i, intOut, floatOut);
    }
    const char* end = mRawText + mRawLength;
    const char* after = Nml::readPlainDecimal(mRawText + mNextPieceOffset, end, intOut, floatOut);
    if (after == nullptr) {
      return false;
    }
    mNextPieceIndex = i + 1;
    mNextPieceOffset = static_cast<unsigned>(after - mRawText) + (after < end ? 1u : 0u);
    return true;
  }
  // getInt and getFloat of any other value.
  int readInt(int i) const;
  float readFloat(int i) const;
  // setFromText without the care for the owner's index (a new attribute).
  void fill(std::string_view text);
  // Before a held attribute changes its name.
  void keepIndexedName();
  // Keeps a copy of the values text of a statement (after the blanks that
  // follow the name), which holds count values (one, without a comma, when
  // single); for a new attribute.
  void setRawText(std::string_view text, int count, bool single);
  // The same for a text that lives as long as the document (its source copy
  // in the arena, NmlArena::keep): kept without a copy.
  void shareRawText(std::string_view text, int count, bool single) {
    mRawText = const_cast<char*>(text.data());
    mRawLength = static_cast<unsigned>(text.size()) & 0x7fffffffu;
    mRawCount = count;
    mRawSingle = single ? 1 : 0;
    mRawShared = 1;
  }
  // Splits the kept text into value nodes.
  void makeValues() const;
  void dropRawText() const;
  // Tells the owner that this attribute may hold memory outside the arena
  // (a long name or text, value nodes whose texts anyone may lengthen).
  void markHoldsHeap() const;
  // markHoldsHeap when the name is longer than the string's own buffer.
  void noteName() const {
    if (mName.capacity() > MyString().capacity()) {
      markHoldsHeap();
    }
  }

  // A document holds hundreds of thousands of attributes: the members are
  // packed (88 bytes).
  MyString mName;
  // The value nodes (null until made).
  mutable NmlValueList* mValues = nullptr;
  NmlElement* mOwner = nullptr;

  NmlAttribute* poolNext = nullptr;

  // The values text not yet split (null when the values are the nodes).
  mutable char* mRawText = nullptr;
  unsigned mRawLength : 31 = 0;
  unsigned mRawSingle : 1 = 0; // the kept text is one piece (no comma)
  int mRawCount = 0;
  // Where in the kept text the piece after the last one read starts.
  mutable int mNextPieceIndex = 0;
  mutable unsigned mNextPieceOffset : 31 = 0;
  unsigned mRawShared : 1 = 0; // the kept text is in the document's source copy
  // Where the statement begins in the document's sources (NmlArena).
  std::uint32_t mPosition = nmlNoPosition;
  mutable bool mRead = false;
};

class NmlElement {
public:
  using ElementList = PtrList<NmlElement>;
  using AttributeList = PtrList<NmlAttribute>;

  // An empty document root: name "root", no parent.
  NmlElement();
  // A pooled node before use: empty name, no parent.
  explicit NmlElement(NodePoolTag);
  ~NmlElement();
  NmlElement(const NmlElement&) = delete;
  NmlElement& operator=(const NmlElement&) = delete;

  // Empty name, no parent, no content.
  void initEmpty();
  // Destroys all children and attributes and empties both indexes; name and
  // parent stay.
  void clear();

  const MyString& name() const { return mName; }
  void setName(std::string_view name);
  NmlElement* parent() const { return mParent; }

  // --- Parsing and writing ---

  // Parses the NUL-terminated text from position into this element,
  // appending to what it holds. Returns the position where it stopped (the
  // closing '}' when this element has a parent, the terminating NUL
  // otherwise), or -1 on a syntax error in lenient mode. In strict mode a
  // syntax error halts with describeSyntaxError's text (the file being
  // sourceName, when given).
  int parse(const char* text, int position, bool strict, const char* sourceName = nullptr);
  // Lenient parse of a whole text; true on success. On failure error, when
  // given, says where and why.
  bool parseText(const char* text, NmlSyntaxError* error = nullptr);
  // Reads the data file at path and parses it strictly (errors halt).
  void load(const char* path);

  // Replaces out with the element's text: compact (no whitespace) or pretty
  // (CRLF lines, one TAB per level). A root writes its content only.
  static void write(MyString& out, const NmlElement& element, bool pretty);
  // Appends the element at a depth (-1: compact) and recurses.
  void writeIndented(MyString& out, int depth) const;

  // The file this document came from (kept by the root; "" when unknown).
  const MyString& sourceName() const;
  void setSourceName(std::string_view name);
  // For messages: where the element begins, then the path of names from the
  // root and the name its record goes by, the element's own "name" and that
  // of its outermost named ancestor below the root:
  //   "arc/data/shell.txt, line 12, column 1: member "ネロ" (element "root/member")"
  //   "arc/data/shell.txt, line 14, column 2: element "root/member/weak" of member "ネロ""
  // The location is "FILE" alone when the line is unknown, "line L, column
  // C" without a file, and left out (with its ": ") when neither is known.
  MyString describe() const;
  // The location alone ("" when unknown).
  MyString location() const;
  // Where the statement begins (unknown for a node not parsed from a text).
  NmlPlace place() const;
  // Whether the document was parsed from a text that is most likely UTF-8
  // (StringUtil::looksLikeUtf8): its names and values then read wrong, and
  // its messages add nmlUtf8Note.
  bool isFromUtf8Text() const;
  // The same as a position in the document's sources, which a reader may
  // keep to name the place later through placeOf (unknown: nmlNoPosition).
  std::uint32_t position() const { return mPosition; }
  NmlPlace placeOf(std::uint32_t position) const;

  // --- What no reader looked at ---

  // Whether a query found this element (see the top of this file).
  bool wasRead() const { return mRead; }
  void markRead() const { mRead = true; }
  // Calls onElement for every element below this one that was never read
  // (its content is not visited: nothing in it was read either), and
  // onAttribute for every unread attribute of this element and of the read
  // elements below it, in document order.
  template <class OnElement, class OnAttribute>
  void forEachUnread(OnElement&& onElement, OnAttribute&& onAttribute) const;
  // Writes one debug line for each node forEachUnread finds (see
  // describeNeverRead), when the debug stream is heard at all.
  void reportUnread() const;

  // --- Queries (names compare byte-wise, case-sensitive) ---

  int childCount(std::string_view name) const;
  int attributeCount(std::string_view name) const;
  // The first of the name in document order; an absent name halts.
  NmlElement* child(std::string_view name);
  const NmlElement* child(std::string_view name) const;
  NmlAttribute* attribute(std::string_view name);
  const NmlAttribute* attribute(std::string_view name) const;
  // Cursors on the first of the name (empty when there is none).
  NmlCursor<NmlElement> children(std::string_view name);
  NmlCursor<const NmlElement> children(std::string_view name) const;
  NmlCursor<NmlAttribute> attributes(std::string_view name);
  NmlCursor<const NmlAttribute> attributes(std::string_view name) const;
  // The chain of all of the name, or null.
  const ElementList* findChildren(std::string_view name) const;
  const AttributeList* findAttributes(std::string_view name) const;

  // All children or attributes in document order: first, then each one's
  // nextInDocument. Each node so found is marked read.
  NmlElement* firstChild() const;
  NmlElement* nextInDocument() const {
    if (poolNext) {
      poolNext->mRead = true;
    }
    return poolNext;
  }
  NmlAttribute* firstAttribute() const;
  int totalChildCount() const { return mChildren.usedCount(); }
  int totalAttributeCount() const { return mAttributes.usedCount(); }

  // --- Building (writers of config.ini and save files) ---

  NmlElement* addChild(std::string_view name);
  NmlAttribute* addAttribute(std::string_view name);
  NmlAttribute* addIntAttribute(std::string_view name, int value);
  NmlAttribute* addTextAttribute(std::string_view name, std::string_view text);

private:
  friend class NodePool<NmlElement>;
  friend class NmlParser;
  friend class NmlAttribute;
  friend MyString describeNeverRead(const NmlAttribute& attribute);
  friend MyString describeNeverRead(const NmlElement& element);

  using ChildIndex = std::map<MyString, ElementList, std::less<>>;
  using AttributeIndex = std::map<MyString, AttributeList, std::less<>>;

  // Elements of at most this many children (attributes) are searched in
  // document order until an index is needed.
  static constexpr int scanLimit = 16;

  // A node of an element's pool.
  NmlElement(NodePoolTag, NmlElement* parent, std::string_view name, std::uint32_t position);

  NmlArena& arena();
  NmlElement* newChild(std::string_view name, std::uint32_t position = nmlNoPosition);
  NmlAttribute* newAttribute(std::string_view name, std::uint32_t position = nmlNoPosition);
  void indexAttribute(NmlAttribute* attribute);
  const ChildIndex& childIndex() const;
  const AttributeIndex& attributeIndex() const;
  // The first of a name, or null; neither marks anything read.
  const NmlElement* firstChildNamed(std::string_view name) const;
  const NmlAttribute* firstAttributeNamed(std::string_view name) const;
  const NmlElement* documentRoot() const;
  // describe without the location.
  MyString identity() const;
  [[noreturn]] void haltAbsent(const char* what, std::string_view name) const;
  // Tells the arena that this node holds memory outside it (see
  // NmlArena::noteNodeHoldsHeap); noteName does when the name does.
  void noteHeap() const;
  void noteName() const;

  MyString mName;
  NmlElement* mParent = nullptr;
  // The document's storage: owned by the element that made it (a root),
  // shared by every node below it. Made by the first node added.
  NmlArena* mArena = nullptr;
  NodePool<NmlElement> mChildren;
  NodePool<NmlAttribute> mAttributes;
  // How many runs of equal names the children form in document order (a
  // list of members is one run), for the queries made without an index.
  int mChildNameRuns = 0;
  // Set when an attribute may hold memory outside the arena; until then the
  // attributes need no destruction when the whole arena goes.
  bool mAttributesHoldHeap = false;
  mutable std::unique_ptr<ChildIndex> mChildIndex;
  mutable std::unique_ptr<AttributeIndex> mAttributeIndex;
  std::unique_ptr<MyString> mSourceName;

  NmlElement* poolNext = nullptr;
  // Where the statement begins in the document's sources (NmlArena).
  std::uint32_t mPosition = nmlNoPosition;
  bool mOwnsArena = false;
  mutable bool mRead = false;
};

// The line said of a node no reader read: where and what it is, and that it
// changes nothing; for a repeated attribute, that only the first of its name
// is read.
MyString describeNeverRead(const NmlAttribute& attribute);
MyString describeNeverRead(const NmlElement& element);

template <class OnElement, class OnAttribute>
void NmlElement::forEachUnread(OnElement&& onElement, OnAttribute&& onAttribute) const {
  // Depth first, each element's attributes before its children, on an
  // explicit stack: documents nest up to nmlMaxDepth.
  std::vector<const NmlElement*> pending{this};
  std::vector<const NmlElement*> children;
  while (!pending.empty()) {
    const NmlElement* element = pending.back();
    pending.pop_back();
    if (element != this && !element->wasRead()) {
      onElement(*element);
      continue;
    }
    for (const NmlAttribute* a = element->mAttributes.firstUsed(); a; a = a->poolNext) {
      if (!a->wasRead()) {
        onAttribute(*a);
      }
    }
    children.clear();
    for (const NmlElement* c = element->mChildren.firstUsed(); c; c = c->poolNext) {
      children.push_back(c);
    }
    pending.insert(pending.end(), children.rbegin(), children.rend());
  }
}

#endif
