/*
 * Keeps article counts and the library of collected articles in two maps keyed by list position.
 * Changes go through addCount and collect, which resolve that key by name; the indexed getters
 * walk the map in key order. Using up an article removes its count entry but leaves the library
 * alone.
 */
#include "data/record/Bag.h"

#include "data/SystemData.h"
#include "file/nml/NmlElement.h"
#include "util/service/Services.h"

#include "GameLib/GameLib.h"

#include <climits>
#include <iterator>

namespace {

int listPosition(const Article& article) {
  Database<Article>& articles = Services::require<SystemData>().article;
  const int index = articles.indexOf(article.name().c_str());
  if (index < 0) {
    const MyString message =
        articles.path() + ": the bag holds an article \"" + article.name() + "\" that the list lacks";
    HALT(message.c_str());
  }
  return index;
}

// Here i counts the entries held, not list positions: with articles 2 and 7 in the bag, i = 1
// gives article 7. Map iterators cannot jump, so each call steps from the beginning.
template <class Map>
auto nth(const Map& map, int i) {
  if (i < 0 || i >= static_cast<int>(map.size())) {
    HALT("bag index outside its entries");
  }
  return std::next(map.begin(), i);
}

} // namespace

void Bag::addCount(const Article& article, int n) {
  if (n == 0) {
    return;
  }
  const int key = listPosition(article);
  auto found = mItems.find(key);
  if (found == mItems.end()) {
    found = mItems.emplace(key, Entry{&article, 0}).first;
  }
  // Summed in 64 bits and clamped, so adding 1 to a count of INT_MAX leaves INT_MAX instead of
  // overflowing.
  const long long total = static_cast<long long>(found->second.count) + n;
  found->second.count = total > INT_MAX ? INT_MAX : total < INT_MIN ? INT_MIN : static_cast<int>(total);
  if (found->second.count == 0) {
    mItems.erase(found);
  }
}

// With n = 0 the count stays as it was, yet the article still enters the library.
void Bag::add(int n, const Article& article) {
  addCount(article, n);
  collect(article);
}

void Bag::collect(const Article& article) { mLibrary[listPosition(article)] = &article; }

// Compares addresses, not names, so the argument must be the same object that was added; a copy
// counts as 0.
int Bag::count(const Article& article) const {
  for (const auto& [key, entry] : mItems) {
    if (entry.article == &article) {
      return entry.count;
    }
  }
  return 0;
}

const Article& Bag::articleAt(int i) const { return *nth(mItems, i)->second.article; }

int Bag::countAt(int i) const { return nth(mItems, i)->second.count; }

bool Bag::isCollected(const Article& article) const {
  for (const auto& [key, collected] : mLibrary) {
    if (collected == &article) {
      return true;
    }
  }
  return false;
}

void Bag::clear() {
  mItems.clear();
  mLibrary.clear();
}

float Bag::slaveCollectionRate() const {
  Database<Article>& articles = Services::require<SystemData>().article;
  int slaves = 0;
  int collected = 0;
  for (int i = 0; i < articles.count(); ++i) {
    const Article& article = articles.at(i);
    if (article.slave()) {
      ++slaves;
      if (isCollected(article)) {
        ++collected;
      }
    }
  }
  // The casts keep the fraction: 3 collected of 4 gives 0.75, where integer division would give 0.
  return slaves == 0 ? 0.f : static_cast<float>(collected) / static_cast<float>(slaves);
}

void Bag::write(NmlElement& element) const {
  NmlElement* items = element.addChild("item");
  for (const auto& [key, entry] : mItems) {
    items->addIntAttribute(entry.article->name(), entry.count);
  }
  NmlElement* library = element.addChild("library");
  for (const auto& [key, article] : mLibrary) {
    library->addAttribute(article->name());
  }
}

// read uses both children without testing for them, so this check belongs before it. Article names
// are not examined here; read drops the unknown ones.
bool Bag::isReadable(const NmlElement& element) {
  if (element.childCount("item") == 0 || element.childCount("library") == 0) {
    return false;
  }
  for (const NmlAttribute* a = element.child("item")->firstAttribute(); a; a = a->nextInDocument()) {
    if (a->valueCount() < 1 || a->getInt(0) < 1) {
      return false;
    }
  }
  return true;
}

void Bag::read(const NmlElement& element) {
  clear();
  Database<Article>& articles = Services::require<SystemData>().article;
  // Filters out unknown names before add or collect, whose listPosition would halt on them.
  auto lookUp = [&articles](const NmlAttribute& a) {
    const Article* article = articles.get(a.name().c_str());
    if (!article) {
      GameLib::cout << "save file: bag article \"" << a.name() << "\" is not in " << articles.path()
                    << "; it is dropped" << GameLib::endl;
    }
    return article;
  };
  for (const NmlAttribute* a = element.child("item")->firstAttribute(); a; a = a->nextInDocument()) {
    if (const Article* article = lookUp(*a)) {
      // add also collects, so a held article is in the library even if the saved library omits it.
      // A name listed twice, with 2 and 3, ends up with 5.
      add(a->getInt(0), *article);
    }
  }
  for (const NmlAttribute* a = element.child("library")->firstAttribute(); a; a = a->nextInDocument()) {
    if (const Article* article = lookUp(*a)) {
      collect(*article);
    }
  }
}
