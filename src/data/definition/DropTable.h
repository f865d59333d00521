#ifndef QM_DATA_DEFINITION_DROPTABLE_H
#define QM_DATA_DEFINITION_DROPTABLE_H

// A drop table: what a dying enemy leaves. One roll picks a kind by the
// seven probabilities (their rest to 1 is the chance of nothing), and an
// article kind then picks an article of the row of the difficulty.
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

  DropRow rows[5]; // by difficulty, EASY to PARAISO
  bool sceneDrop = false;
  WeightTable kinds; // KindCount entries, id = the Kind
  int number = 1;
};

#endif
