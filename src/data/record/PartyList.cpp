/*
 * Keeps the party as an ordered list of article pointers and saves it as a list of names. The list
 * owns nothing, so the articles must outlive it. Reading looks each name up in the article list
 * and goes through add, which applies the size limit and the duplicate check.
 */
#include "data/record/PartyList.h"

#include "data/SystemData.h"
#include "file/nml/NmlElement.h"
#include "util/service/Services.h"

#include "GameLib/GameLib.h"

#include <algorithm>

namespace {
// For an empty party the message reads "outside 0 to -1".
[[noreturn]] void haltPosition(int position, int count) {
  const MyString message =
      "party position " + std::to_string(position) + " is outside 0 to " + std::to_string(count - 1);
  HALT(message.c_str());
}
} // namespace

void PartyList::add(const Article& article) {
  if (contains(article) || count() >= maxSize) {
    return;
  }
  mArticles.push_back(&article);
}

void PartyList::set(int position, const Article& article) {
  if (position < 0 || position >= count()) {
    haltPosition(position, count());
  }
  mArticles[position] = &article;
}

void PartyList::remove(int position) {
  if (position < 0 || position >= count()) {
    haltPosition(position, count());
  }
  mArticles.erase(mArticles.begin() + position);
}

const Article& PartyList::at(int position) const {
  if (position < 0 || position >= count()) {
    haltPosition(position, count());
  }
  return *mArticles[position];
}

// Compares addresses, not names: only the very same article object matches.
bool PartyList::contains(const Article& article) const {
  return std::find(mArticles.begin(), mArticles.end(), &article) != mArticles.end();
}

void PartyList::write(NmlElement& element) const {
  for (const Article* article : mArticles) {
    element.addAttribute(article->name());
  }
}

void PartyList::read(const NmlElement& element) {
  mArticles.clear();
  Database<Article>& articles = Services::require<SystemData>().article;
  for (const NmlAttribute* a = element.firstAttribute(); a; a = a->nextInDocument()) {
    if (const Article* article = articles.get(a->name().c_str())) {
      // A repeated name or a sixth article in the save is ignored here without a message.
      add(*article);
    } else {
      GameLib::cout << "save file: party article \"" << a->name() << "\" is not in " << articles.path()
                    << "; it is dropped" << GameLib::endl;
    }
  }
}
