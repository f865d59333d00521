#ifndef QM_DATA_RECORD_BAG_H
#define QM_DATA_RECORD_BAG_H

// The owned articles with their counts, and the library of every article
// ever obtained; both in article-list order.
//
// Save form (element "bag"): child "item" with one attribute per entry
// (article name, count), child "library" with one attribute per collected
// article (name only). Names the article list lacks are skipped on reading.

#include <map>

class Article;
class NmlElement;

class Bag {
public:
  // n = 0 does nothing; else the count (0 when absent) is raised by n, and
  // an entry whose count becomes 0 is removed.
  void addCount(const Article& article, int n);
  // addCount, and the article enters the library.
  void add(int n, const Article& article);
  void remove(const Article& article) { addCount(article, -1); }
  void collect(const Article& article);

  int count(const Article& article) const;
  int size() const { return static_cast<int>(mItems.size()); }
  const Article& articleAt(int i) const;
  int countAt(int i) const;
  bool isCollected(const Article& article) const;
  int libraryCount() const { return static_cast<int>(mLibrary.size()); }

  void clear();
  // The share of the list's slave articles that are in the library; 0 when
  // the list has none.
  float slaveCollectionRate() const;

  void write(NmlElement& element) const;
  void read(const NmlElement& element);
  // True when "item" and "library" exist and every count is 1 or more.
  static bool isReadable(const NmlElement& element);

private:
  struct Entry {
    const Article* article;
    int count;
  };
  // Keyed by the article's position in the article list.
  std::map<int, Entry> mItems;
  std::map<int, const Article*> mLibrary;
};

#endif
