#ifndef QM_DATA_DEFINITION_DROPTABLE_H
#define QM_DATA_DEFINITION_DROPTABLE_H

// A drop table: what a dying enemy leaves. One roll picks a kind by the
// seven probabilities (their rest to 1 is the chance of nothing), and an
// article kind then picks an article of the row of the difficulty.
// SceneDropTable turns the scene drops collected in a won battle into
// articles of "arc/data/sceneDrop.txt".
// Members of "arc/data/drop.txt", the "drop" element of a Shell and the
// stage's drop table are read alike:
//
//   drop{ articleProbability p; moneyProbability p; healProbability p;
//         shieldProbability p; energyProbability p; chipProbability p;
//         sceneDropProbability p;      p: superLow 0.03, veryLow 0.1, low 0.3,
//                                      high 0.5, constant 1, or a percent
//         sceneDrop true|false;        nothing rolled: roll the stage's table
//         number n;                    rolls per death (1)
//         easy{ article NAME,p; ... money n; }   all five rows or none:
//         normal{...} hard{...} inferno{...} paraiso{...} }

#include "util/math/WeightTable.h"

#include <string_view>
#include <vector>

class Article;
class NmlElement;

// What one roll yields: at most one part is set; all unset is no drop.
struct DropResult {
  const Article* article = nullptr;
  int money = 0;
  bool heal = false;
  bool shield = false;
  bool energy = false;
  bool chip = false;
  bool sceneDrop = false;

  bool isEmpty() const;
};

struct DropRow {
  void read(const NmlElement& element);

  // Candidates in document order; an article the list lacks is a null
  // entry, which yields nothing when rolled.
  std::vector<const Article*> articles;
  WeightTable weights; // entry i: articles[i]
  int money = 0;
};

class DropTable {
public:
  enum Kind : int { ArticleKind, MoneyKind, HealKind, ShieldKind, EnergyKind, ChipKind, SceneDropKind, KindCount };

  DropTable();
  void read(const NmlElement& element);
  // A probability word, or a number read as a percent ("25" is 0.25).
  static float readProbability(std::string_view text);

  // One roll on the running generator for a difficulty 0 to 4 (another
  // halts): a kind by the probabilities out of a total of 1 (out of their
  // sum when that is larger); an article kind takes one of the row's
  // articles by weight, a money kind the row's money (0 is no drop).
  DropResult roll(int difficulty) const;

  DropRow rows[5]; // by difficulty, EASY to PARAISO
  bool sceneDrop = false;
  WeightTable kinds; // KindCount entries, id = the Kind
  int number = 1;
};

// The scene-drop list "arc/data/sceneDrop.txt", weighted for one level
// index (stage level + 5 x difficulty - 1, so 0 to 24):
//
//   article weight,NAME,WORD;       WORD: normal1 0-5, normal2 6-9,
//                                   normal3 8-11, hard1 10-13,
//                                   hard2 11-14, hard3 13-16
//   article weight,NAME,from,to;    a range of level indexes
//
// An entry whose range cannot be read (another count of values, an unknown
// word) takes the range of the entry before it; the first such entry has
// none and weighs 0. An article the list lacks is a null entry.
class SceneDropTable {
public:
  static constexpr const char* path = "arc/data/sceneDrop.txt";

  // Reads the list afresh.
  void build(int levelIndex);
  // How well a level index fits a range: 0 below it; within it climbing
  // over its first three levels (0.25, 0.5, 0.75, then 1; a range narrower
  // than 3 favours its upper end); past it falling over three levels
  // (0.75, 0.5, 0.25, then 0).
  static float fitness(int levelIndex, int from, int to);

  std::vector<const Article*> articles;
  WeightTable weights; // entry i: articles[i], its weight times its fitness
};

#endif
