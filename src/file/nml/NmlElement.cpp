/*
 * Builds, searches and tears down the element tree of an nml document. The nodes come from one
 * arena, made when an element without one gets its first child or attribute and handed down to
 * each child. Lookups by name scan short lists and use a per-element index for longer ones; once
 * built, the index answers every lookup by name in that element until clear, so later nodes have
 * to be entered in it. Heap memory taken by a node is reported through noteHeap, and the
 * destructor uses that to choose between walking the tree and dropping the arena whole.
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

// Fills an index from a used list, in document order.
template <class Index, class T>
void fillIndex(Index& index, T* first) {
  auto last = index.end();
  for (T* node = first; node; node = node->nextInDocument()) {
    // Runs of one name (a list of members) need one search.
    if (last == index.end() || last->first != node->name()) {
      last = index.find(std::string_view(node->name()));
      if (last == index.end()) {
        last = index.emplace(node->name(), typename Index::mapped_type()).first;
      }
    }
    last->second.append(node);
  }
}

const MyString noSourceName;

// What a string holds without memory of its own.
const std::size_t inlineCapacity = MyString().capacity();

} // namespace

NmlElement::NmlElement() : mName("root") {}

NmlElement::NmlElement(NodePoolTag) {}

// The arena is copied from the parent, which must have one by now; newChild sees to that by
// calling arena() for the allocation.
NmlElement::NmlElement(NodePoolTag, NmlElement* parent, std::string_view name)
  : mName(name), mParent(parent), mArena(parent->mArena) {
  noteName();
}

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
    // Comes last, because the nodes lie in the arena's memory: the lists must have been emptied or
    // forgotten before it goes.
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

// The parent's index is built while the old name still stands, so the element stays findable under
// that name. From then on the parent answers from the index and no longer consults mChildNameRuns,
// which a rename would make untrue.
void NmlElement::setName(std::string_view name) {
  if (mParent) {
    mParent->childIndex();
  }
  mName.assign(name);
  noteName();
}

// Unlike clear, this also drops the name, the source name and the link to the parent, so describe
// and sourceName treat the element as a root from now on.
void NmlElement::initEmpty() {
  if (mParent) {
    mParent->childIndex();
  }
  clear();
  mName.clear();
  mParent = nullptr;
  mSourceName.reset();
}

void NmlElement::clear() {
  mChildNameRuns = 0;
  // The indexes point at the nodes, so they go before the nodes do.
  mChildIndex.reset();
  mAttributeIndex.reset();
  mChildren.destroyAll(mArena);
  // In an arena being dismantled, attributes without heap memory need no destructor call. In a
  // living tree they are destroyed one by one, which returns their memory for reuse.
  if (!mAttributesHoldHeap && mArena && mArena->isDismantling()) {
    mAttributes.forgetAll();
  } else {
    mAttributes.destroyAll(mArena);
  }
  mAttributesHoldHeap = false;
}

// The element that makes the arena owns it and deletes it; elements below only borrow the pointer.
// An element that never gets a child or attribute needs none.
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

// Only the root's name counts: one set on an element further down is not reported while that
// element has a parent.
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

// An element member under root, read from a.txt, gives: element "root/member" of file "a.txt". The
// names are gathered upwards and written in reverse.
MyString NmlElement::describe() const {
  // Names from the root down; the depth is bounded by the parser's limit.
  std::vector<const MyString*> names;
  for (const NmlElement* e = this; e; e = e->mParent) {
    names.push_back(&e->mName);
  }
  MyString text = "element \"";
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    if (it != names.rbegin()) {
      text += '/';
    }
    text += **it;
  }
  text += '"';
  const MyString& file = sourceName();
  if (!file.empty()) {
    text += " of file \"";
    text += file;
    text += '"';
  }
  return text;
}

void NmlElement::haltAbsent(const char* what, std::string_view name) const {
  const MyString message = "nml: " + describe() + " has no " + what + " \"" + MyString(name) + "\"";
  GameLib::halt(__FILE__, __LINE__, message.c_str());
}

// Made at first need from the names as they are at that moment, then kept until clear. Building it
// takes heap memory, so the document can no longer be dropped without a walk.
const NmlElement::ChildIndex& NmlElement::childIndex() const {
  if (!mChildIndex) {
    mChildIndex = std::make_unique<ChildIndex>();
    noteHeap();
    fillIndex(*mChildIndex, firstChild());
  }
  return *mChildIndex;
}

const NmlElement::AttributeIndex& NmlElement::attributeIndex() const {
  if (!mAttributeIndex) {
    mAttributeIndex = std::make_unique<AttributeIndex>();
    noteHeap();
    fillIndex(*mAttributeIndex, firstAttribute());
  }
  return *mAttributeIndex;
}

const NmlElement* NmlElement::firstChildNamed(std::string_view name) const {
  // One run means that all children were added under the same name, so the first child answers for
  // the whole list: among 1000 children named member, a search for include ends after one
  // comparison.
  if (!mChildIndex && mChildNameRuns == 1) {
    return firstChild()->mName == name ? firstChild() : nullptr;
  }
  if (!mChildIndex && mChildren.usedCount() <= scanLimit) {
    for (const NmlElement* c = firstChild(); c; c = c->nextInDocument()) {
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
    for (const NmlAttribute* a = firstAttribute(); a; a = a->nextInDocument()) {
      if (a->mName == name) {
        return a;
      }
    }
    return nullptr;
  }
  const AttributeList* list = findList(attributeIndex(), name);
  return list && list->first() ? list->first()->value : nullptr;
}

int NmlElement::childCount(std::string_view name) const {
  if (!mChildIndex && mChildNameRuns == 1) {
    // In a single run either all children match or none does.
    return firstChild()->mName == name ? totalChildCount() : 0;
  }
  if (!mChildIndex && mChildren.usedCount() <= scanLimit) {
    int count = 0;
    for (const NmlElement* c = firstChild(); c; c = c->nextInDocument()) {
      count += c->mName == name ? 1 : 0;
    }
    return count;
  }
  const ElementList* list = findList(childIndex(), name);
  return list ? list->count() : 0;
}

int NmlElement::attributeCount(std::string_view name) const {
  if (!mAttributeIndex && mAttributes.usedCount() <= scanLimit) {
    int count = 0;
    for (const NmlAttribute* a = firstAttribute(); a; a = a->nextInDocument()) {
      count += a->mName == name ? 1 : 0;
    }
    return count;
  }
  const AttributeList* list = findList(attributeIndex(), name);
  return list ? list->count() : 0;
}

// A missing name halts instead of giving null, so where a child is optional, ask childCount first.
NmlElement* NmlElement::child(std::string_view name) {
  const NmlElement* found = firstChildNamed(name);
  if (found == nullptr) {
    haltAbsent("child", name);
  }
  return const_cast<NmlElement*>(found);
}

const NmlElement* NmlElement::child(std::string_view name) const { return const_cast<NmlElement*>(this)->child(name); }

NmlAttribute* NmlElement::attribute(std::string_view name) {
  const NmlAttribute* found = firstAttributeNamed(name);
  if (found == nullptr) {
    haltAbsent("attribute", name);
  }
  return const_cast<NmlAttribute*>(found);
}

const NmlAttribute* NmlElement::attribute(std::string_view name) const {
  return const_cast<NmlElement*>(this)->attribute(name);
}

// Goes through the index however few the children are, because the cursor walks the index's own
// list for that name. It must not be used after clear, which drops that list. A name without
// children gives an empty cursor and does not halt.
NmlCursor<NmlElement> NmlElement::children(std::string_view name) {
  const ElementList* list = findList(childIndex(), name);
  return NmlCursor<NmlElement>(list ? list->first() : nullptr);
}

NmlCursor<const NmlElement> NmlElement::children(std::string_view name) const {
  const ElementList* list = findList(childIndex(), name);
  return NmlCursor<const NmlElement>(list ? list->first() : nullptr);
}

NmlCursor<NmlAttribute> NmlElement::attributes(std::string_view name) {
  const AttributeList* list = findList(attributeIndex(), name);
  return NmlCursor<NmlAttribute>(list ? list->first() : nullptr);
}

NmlCursor<const NmlAttribute> NmlElement::attributes(std::string_view name) const {
  const AttributeList* list = findList(attributeIndex(), name);
  return NmlCursor<const NmlAttribute>(list ? list->first() : nullptr);
}

const NmlElement::ElementList* NmlElement::findChildren(std::string_view name) const {
  return findList(childIndex(), name);
}

const NmlElement::AttributeList* NmlElement::findAttributes(std::string_view name) const {
  return findList(attributeIndex(), name);
}

NmlElement* NmlElement::newChild(std::string_view name) {
  // Read before allocate, which makes the new child the last one. Adding a, a, b, a counts 3 runs,
  // since a name that returns later starts a new one.
  const NmlElement* previous = mChildren.lastUsed();
  if (previous == nullptr || previous->mName != name) {
    ++mChildNameRuns;
  }
  NmlElement* child = mChildren.allocate(arena(), this, name);
  // Only an existing index is extended; one built later finds this child in the list.
  if (mChildIndex) {
    auto it = mChildIndex->find(name);
    if (it == mChildIndex->end()) {
      it = mChildIndex->emplace(child->mName, ElementList()).first;
    }
    it->second.append(child);
  }
  return child;
}

// The attribute is not in the index yet. Once its name is final, indexAttribute has to follow, or
// lookups through an existing index miss it.
NmlAttribute* NmlElement::newAttribute(std::string_view name) { return mAttributes.allocate(arena(), this, name); }

// Without an index there is nothing to do, since building one takes in every attribute. For the
// same reason the index must not be built between newAttribute and this call: the attribute would
// then be listed twice.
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

// The text becomes one value even if it contains a ',', because addValue does not split it.
NmlAttribute* NmlElement::addTextAttribute(std::string_view name, std::string_view text) {
  NmlAttribute* attribute = addAttribute(name);
  attribute->addValue(text);
  return attribute;
}
