/*
 * Keeps a tree of elements whose nodes come from one arena, created when the root gets its first
 * child or attribute and deleted with the root. Finding a node by name scans a short list and
 * otherwise uses an index per element, built when first needed. child(), attribute() and the
 * cursors mark what they find as read, and reportUnread later describes the rest. Code that adds,
 * renames or clears nodes has to keep the indexes and the count of name runs in step with the
 * lists, and must note memory taken outside the arena.
 */
#include "file/nml/NmlElement.h"

#include "util/text/StringUtil.h"
#include "GameLib/GameLib.h"

#include <vector>

namespace {

template <class Index>
auto* findList(const Index& index, std::string_view name) {
  auto it = index.find(name);
  return it == index.end() ? nullptr : &it->second;
}

// Fills an index from a used list, in document order (next steps along it
// without marking anything read).
template <class Index, class T, class Next>
void fillIndex(Index& index, T* first, Next next) {
  auto last = index.end();
  for (T* node = first; node; node = next(node)) {
    // Runs of one name (a list of members) need one search.
    if (last == index.end() || last->first != node->name()) {
      last = index.find(std::string_view(node->name()));
      if (last == index.end()) {
        last = index.emplace(node->name(), typename Index::mapped_type()).first;
      }
    }
    // Appending in document order makes each list's first entry the earliest node of that name,
    // the same one a scan finds.
    last->second.append(node);
  }
}

const MyString noSourceName;

// What a string holds without memory of its own.
const std::size_t inlineCapacity = MyString().capacity();

} // namespace

NmlElement::NmlElement() : mName("root") {}

NmlElement::NmlElement(NodePoolTag) {}

NmlElement::NmlElement(NodePoolTag, NmlElement* parent, std::string_view name, std::uint32_t position)
  : mName(name), mParent(parent), mArena(parent->mArena), mPosition(position) {
  noteName();
}

// The nodes lie in the arena's chunks, so the lists are emptied before the arena is deleted: by a
// walk that runs destructors when some node holds heap memory, otherwise by just forgetting the
// nodes.
NmlElement::~NmlElement() {
  if (mOwnsArena) {
    if (mArena->nodesHoldHeap()) {
      // Every node below goes with the arena: none is kept for reuse.
      mArena->beginDismantling();
      clear();
    } else {
      // No node below holds anything outside the arena: it goes whole.
      mChildren.forgetAll();
      mAttributes.forgetAll();
    }
    delete mArena;
  } else {
    clear();
  }
}

void NmlElement::noteHeap() const {
  if (mArena) {
    mArena->noteNodeHoldsHeap();
  }
}

void NmlElement::noteName() const {
  // A name longer than the string's own buffer is on the heap.
  if (mName.capacity() > inlineCapacity) {
    noteHeap();
  }
}

// Built before the name changes, the parent's index keeps this element under its former name, and
// lookups by name use the index from then on. That also retires the shortcut for children of one
// name, which a rename could make wrong.
void NmlElement::setName(std::string_view name) {
  if (mParent) {
    mParent->childIndex();
  }
  mName.assign(name);
  noteName();
}

void NmlElement::initEmpty() {
  if (mParent) {
    mParent->childIndex();
  }
  clear();
  mName.clear();
  mParent = nullptr;
  mSourceName.reset();
}

// The indexes go before the nodes they point to. The run count must fall to 0 with the children,
// because a count of 1 makes firstChildNamed read the first child without a null test.
void NmlElement::clear() {
  mChildNameRuns = 0;
  mChildIndex.reset();
  mAttributeIndex.reset();
  mChildren.destroyAll(mArena);
  // While dismantling, attributes that hold no heap memory need no destructor and go with the
  // arena. Children are still destroyed one by one, since a node deeper down may hold some.
  if (!mAttributesHoldHeap && mArena && mArena->isDismantling()) {
    mAttributes.forgetAll();
  } else {
    mAttributes.destroyAll(mArena);
  }
  mAttributesHoldHeap = false;
}

NmlArena& NmlElement::arena() {
  if (mArena == nullptr) {
    mArena = new NmlArena;
    mOwnsArena = true;
  }
  return *mArena;
}

const NmlElement* NmlElement::documentRoot() const {
  const NmlElement* e = this;
  while (e->mParent) {
    e = e->mParent;
  }
  return e;
}

const MyString& NmlElement::sourceName() const {
  const NmlElement* root = documentRoot();
  return root->mSourceName ? *root->mSourceName : noSourceName;
}

void NmlElement::setSourceName(std::string_view name) {
  if (mSourceName) {
    mSourceName->assign(name);
  } else {
    mSourceName = std::make_unique<MyString>(name);
    noteHeap();
  }
}

// Each kept source has its own range of positions: after a first source of 10 bytes the second
// starts at 11, so position 15 is byte 4 of the second. The place is empty for nmlNoPosition,
// without an arena, or when no source holds the position.
NmlPlace NmlElement::placeOf(std::uint32_t position) const {
  const NmlElement* root = documentRoot();
  std::string_view source;
  std::size_t offset = 0;
  std::size_t index = 0;
  if (position == nmlNoPosition || root->mArena == nullptr ||
      !root->mArena->findSource(position, source, offset, &index)) {
    return NmlPlace();
  }
  std::vector<std::uint32_t>& lineStarts = root->mArena->lineStarts(index);
  if (lineStarts.empty()) {
    lineStarts = nmlLineStarts(source);
  }
  return nmlPlaceAt(source, offset, lineStarts);
}

NmlPlace NmlElement::place() const { return placeOf(mPosition); }

bool NmlElement::isFromUtf8Text() const {
  const NmlElement* root = documentRoot();
  if (root->mArena == nullptr) {
    return false;
  }
  for (std::size_t i = 0; i < root->mArena->sourceCount(); ++i) {
    if (StringUtil::looksLikeUtf8(root->mArena->source(i))) {
      return true;
    }
  }
  return false;
}

namespace {

// The first value of an element's "name" (found without marking it read).
const NmlValue* firstValueOf(const NmlAttribute* name) {
  return name && name->valueCount() > 0 ? name->value(0) : nullptr;
}

} // namespace

MyString nmlLocation(std::string_view file, NmlPlace place) {
  MyString text(file);
  if (place.line > 0) {
    if (!text.empty()) {
      text += ", ";
    }
    text += "line " + std::to_string(place.line) + ", column " + std::to_string(place.column);
  }
  return text;
}

MyString NmlElement::location() const { return nmlLocation(sourceName(), place()); }

// For an enemy named bat in a stage named s1 this gives: enemy "bat" (element "root/stage/enemy")
// of stage "s1". The root, or an element without a name value, starts with the path form instead.
MyString NmlElement::identity() const {
  // Names from the root down; the depth is bounded by the parser's limit.
  std::vector<const NmlElement*> path;
  for (const NmlElement* e = this; e; e = e->mParent) {
    path.push_back(e);
  }
  MyString pathText;
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    if (it != path.rbegin()) {
      pathText += '/';
    }
    pathText += (*it)->mName;
  }
  MyString text;
  const NmlValue* name = mParent ? firstValueOf(firstAttributeNamed("name")) : nullptr;
  if (name) {
    text = mName + " \"" + name->text + "\" (element \"" + pathText + "\")";
  } else {
    text = "element \"" + pathText + "\"";
  }
  // The record it lies in: the outermost named element below the root.
  for (auto it = path.rbegin() + 1; it < path.rend() - 1; ++it) {
    // The range leaves out the root and this element. For the root itself the start already lies
    // past the end, so the loop tests with < and not with !=.
    if (const NmlValue* recordName = firstValueOf((*it)->firstAttributeNamed("name"))) {
      text += " of " + (*it)->mName + " \"" + recordName->text + "\"";
      break;
    }
  }
  return text;
}

MyString NmlElement::describe() const {
  const MyString where = location();
  return where.empty() ? identity() : where + ": " + identity();
}

// child() and attribute() use the node they looked for right after this call, so they count on
// halt not returning.
void NmlElement::haltAbsent(const char* what, std::string_view name) const {
  const MyString message =
      describe() + " has no " + what + " \"" + MyString(name) + "\"" + (isFromUtf8Text() ? nmlUtf8Note : "");
  GameLib::halt(__FILE__, __LINE__, message.c_str());
}

// Built from the current children at the first call; from then on newChild adds each new one, and
// clear() drops the index whole.
const NmlElement::ChildIndex& NmlElement::childIndex() const {
  if (!mChildIndex) {
    mChildIndex = std::make_unique<ChildIndex>();
    noteHeap();
    fillIndex(*mChildIndex, mChildren.firstUsed(), [](const NmlElement* node) { return node->poolNext; });
  }
  return *mChildIndex;
}

const NmlElement::AttributeIndex& NmlElement::attributeIndex() const {
  if (!mAttributeIndex) {
    mAttributeIndex = std::make_unique<AttributeIndex>();
    noteHeap();
    fillIndex(*mAttributeIndex, mAttributes.firstUsed(), [](const NmlAttribute* node) { return node->poolNext; });
  }
  return *mAttributeIndex;
}

// Three ways to the same answer. One run of names means all children share the first one's name,
// so a single comparison decides; a list of up to scanLimit is scanned; a longer one uses the
// index. An existing index comes before both shortcuts, because after a rename it alone has the
// former names.
const NmlElement* NmlElement::firstChildNamed(std::string_view name) const {
  if (!mChildIndex && mChildNameRuns == 1) {
    return mChildren.firstUsed()->mName == name ? mChildren.firstUsed() : nullptr;
  }
  if (!mChildIndex && mChildren.usedCount() <= scanLimit) {
    for (const NmlElement* c = mChildren.firstUsed(); c; c = c->poolNext) {
      if (c->mName == name) {
        return c;
      }
    }
    return nullptr;
  }
  const ElementList* list = findList(childIndex(), name);
  return list && list->first() ? list->first()->value : nullptr;
}

const NmlAttribute* NmlElement::firstAttributeNamed(std::string_view name) const {
  if (!mAttributeIndex && mAttributes.usedCount() <= scanLimit) {
    for (const NmlAttribute* a = mAttributes.firstUsed(); a; a = a->poolNext) {
      if (a->mName == name) {
        return a;
      }
    }
    return nullptr;
  }
  const AttributeList* list = findList(attributeIndex(), name);
  return list && list->first() ? list->first()->value : nullptr;
}

namespace {

template <class List>
const List* markedAll(const List* list) {
  // Marks the whole list at once, so nodes of this name do not count as unread even if the caller
  // stops its cursor early.
  if (list) {
    for (auto node = list->first(); node; node = node->next) {
      node->value->markRead();
    }
  }
  return list;
}

template <class T>
T* marked(T* node) {
  if (node) {
    node->markRead();
  }
  return node;
}

} // namespace

NmlElement* NmlElement::firstChild() const { return marked(mChildren.firstUsed()); }

NmlAttribute* NmlElement::firstAttribute() const { return marked(mAttributes.firstUsed()); }

// Counting marks just the first match as read, so the others can still be reported if the caller
// never visits them.
int NmlElement::childCount(std::string_view name) const {
  const NmlElement* first = mChildren.firstUsed();
  if (!mChildIndex && mChildNameRuns == 1) {
    if (first->mName != name) {
      return 0;
    }
    first->markRead();
    return totalChildCount();
  }
  if (!mChildIndex && mChildren.usedCount() <= scanLimit) {
    int count = 0;
    for (const NmlElement* c = first; c; c = c->poolNext) {
      if (c->mName == name) {
        if (count++ == 0) {
          c->markRead();
        }
      }
    }
    return count;
  }
  const ElementList* list = findList(childIndex(), name);
  if (list == nullptr || list->first() == nullptr) {
    return 0;
  }
  list->first()->value->markRead();
  return list->count();
}

int NmlElement::attributeCount(std::string_view name) const {
  if (!mAttributeIndex && mAttributes.usedCount() <= scanLimit) {
    int count = 0;
    for (const NmlAttribute* a = mAttributes.firstUsed(); a; a = a->poolNext) {
      if (a->mName == name) {
        if (count++ == 0) {
          a->markRead();
        }
      }
    }
    return count;
  }
  const AttributeList* list = findList(attributeIndex(), name);
  if (list == nullptr || list->first() == nullptr) {
    return 0;
  }
  list->first()->value->markRead();
  return list->count();
}

NmlElement* NmlElement::child(std::string_view name) {
  const NmlElement* found = firstChildNamed(name);
  if (found == nullptr) {
    haltAbsent("child", name);
  }
  found->markRead();
  return const_cast<NmlElement*>(found);
}

// The cast picks the non-const overload; without it this would call itself.
const NmlElement* NmlElement::child(std::string_view name) const { return const_cast<NmlElement*>(this)->child(name); }

NmlAttribute* NmlElement::attribute(std::string_view name) {
  const NmlAttribute* found = firstAttributeNamed(name);
  if (found == nullptr) {
    haltAbsent("attribute", name);
  }
  found->markRead();
  return const_cast<NmlAttribute*>(found);
}

const NmlAttribute* NmlElement::attribute(std::string_view name) const {
  return const_cast<NmlElement*>(this)->attribute(name);
}

NmlCursor<NmlElement> NmlElement::children(std::string_view name) {
  const ElementList* list = markedAll(findList(childIndex(), name));
  return NmlCursor<NmlElement>(list ? list->first() : nullptr);
}

NmlCursor<const NmlElement> NmlElement::children(std::string_view name) const {
  const ElementList* list = markedAll(findList(childIndex(), name));
  return NmlCursor<const NmlElement>(list ? list->first() : nullptr);
}

NmlCursor<NmlAttribute> NmlElement::attributes(std::string_view name) {
  const AttributeList* list = markedAll(findList(attributeIndex(), name));
  return NmlCursor<NmlAttribute>(list ? list->first() : nullptr);
}

NmlCursor<const NmlAttribute> NmlElement::attributes(std::string_view name) const {
  const AttributeList* list = markedAll(findList(attributeIndex(), name));
  return NmlCursor<const NmlAttribute>(list ? list->first() : nullptr);
}

const NmlElement::ElementList* NmlElement::findChildren(std::string_view name) const {
  return markedAll(findList(childIndex(), name));
}

const NmlElement::AttributeList* NmlElement::findAttributes(std::string_view name) const {
  return markedAll(findList(attributeIndex(), name));
}

NmlElement* NmlElement::newChild(std::string_view name, std::uint32_t position) {
  // Read before the allocation, which makes the new child the last one. Names a, a, b, a count as
  // 3 runs.
  const NmlElement* previous = mChildren.lastUsed();
  if (previous == nullptr || previous->mName != name) {
    ++mChildNameRuns;
  }
  NmlElement* child = mChildren.allocate(arena(), this, name, position);
  if (mChildIndex) {
    auto it = mChildIndex->find(name);
    if (it == mChildIndex->end()) {
      it = mChildIndex->emplace(child->mName, ElementList()).first;
    }
    it->second.append(child);
  }
  return child;
}

// Leaves the new attribute out of an existing index; the caller passes it to indexAttribute once
// its name is set, as addAttribute does.
NmlAttribute* NmlElement::newAttribute(std::string_view name, std::uint32_t position) {
  return mAttributes.allocate(arena(), this, name, position);
}

// Call this once per attribute, and let no index be built between newAttribute and this call, or
// fillIndex and append would both list it: setFromText builds one, fill does not. Without an index
// there is nothing to do, as a later fillIndex finds the attribute in the list.
void NmlElement::indexAttribute(NmlAttribute* attribute) {
  if (!mAttributeIndex) {
    return;
  }
  auto it = mAttributeIndex->find(std::string_view(attribute->mName));
  if (it == mAttributeIndex->end()) {
    it = mAttributeIndex->emplace(attribute->mName, AttributeList()).first;
  }
  it->second.append(attribute);
}

NmlElement* NmlElement::addChild(std::string_view name) { return newChild(name); }

NmlAttribute* NmlElement::addAttribute(std::string_view name) {
  NmlAttribute* attribute = newAttribute(name);
  indexAttribute(attribute);
  return attribute;
}

NmlAttribute* NmlElement::addIntAttribute(std::string_view name, int value) {
  NmlAttribute* attribute = addAttribute(name);
  attribute->addIntValue(value);
  return attribute;
}

NmlAttribute* NmlElement::addTextAttribute(std::string_view name, std::string_view text) {
  NmlAttribute* attribute = addAttribute(name);
  attribute->addValue(text);
  return attribute;
}

// Looks for the likely reason among the attributes before this one: if one of the same name was
// read, this is a duplicate that a lookup of the first match passes over; otherwise the key itself
// is suspected. Later duplicates are not considered.
MyString describeNeverRead(const NmlAttribute& attribute) {
  MyString text = attribute.describe() + ": never read, so it changes nothing";
  if (const NmlElement* owner = attribute.owner()) {
    for (const NmlAttribute* a = owner->mAttributes.firstUsed(); a && a != &attribute; a = a->poolNext) {
      if (a->name() == attribute.name() && a->wasRead()) {
        return text + " (only the first \"" + attribute.name() + "\" here is read)";
      }
    }
  }
  return text + " (a misspelt key, or one that does not apply here)";
}

MyString describeNeverRead(const NmlElement& element) {
  MyString text = element.describe() + ": never read, nor anything in it";
  if (const NmlElement* parent = element.parent()) {
    for (const NmlElement* c = parent->mChildren.firstUsed(); c && c != &element; c = c->poolNext) {
      if (c->name() == element.name() && c->wasRead()) {
        return text + " (only the first \"" + element.name() + "\" here is read)";
      }
    }
  }
  return text + " (a misspelt name, or one that does not apply here)";
}

void NmlElement::reportUnread() const {
  // Each message walks up to the root and may search the sources, so none is built when the debug
  // stream is not heard.
  if (!GameLib::isDebugStreamHeard()) {
    return;
  }
  forEachUnread([](const NmlElement& e) { GameLib::cout << describeNeverRead(e) << GameLib::endl; },
                [](const NmlAttribute& a) { GameLib::cout << describeNeverRead(a) << GameLib::endl; });
}
