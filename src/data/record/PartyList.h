#ifndef QM_DATA_RECORD_PARTYLIST_H
#define QM_DATA_RECORD_PARTYLIST_H

// The party: at most 5 distinct articles (creatures in practice), in order.
// Save form (element "party"): one attribute per article, named by it.

#include <vector>

class Article;
class NmlElement;

class PartyList {
public:
  static constexpr int maxSize = 5;

  // Appends unless the article is already in or the party is full.
  void add(const Article& article);
  // Replaces the article at a position (0 .. count-1).
  void set(int position, const Article& article);
  // Removes the article at a position; others move up.
  void remove(int position);
  void clear() { mArticles.clear(); }

  int count() const { return static_cast<int>(mArticles.size()); }
  const Article& at(int position) const;
  bool contains(const Article& article) const;

  void write(NmlElement& element) const;
  // Names the article list lacks are skipped.
  void read(const NmlElement& element);

private:
  std::vector<const Article*> mArticles;
};

#endif
