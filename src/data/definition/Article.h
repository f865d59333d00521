#ifndef QM_DATA_DEFINITION_ARTICLE_H
#define QM_DATA_DEFINITION_ARTICLE_H

// An item: one member of "arc/data/article.txt". A weapon article has a
// weapon part, a creature article a slave part (what a party generator
// spawns); other articles are plain goods.
//
//   member{ name; help;                 required; help wraps at 50 columns
//           price; removable; unique;   optional (0, true, false)
//           weapon{ reload; interval; number; user ネロ|マベ;   required
//                   arts{...}... attack a|a,b,c,d,e; recoil{motion};
//                     the weapon's only rank, or for a charge weapon
//                   rank{arts{}... attack; recoil{}}... chargeEffect{arts}... }
//           or slave{ shell; generateInterval; generateNumber; unitNumberMax;
//                     nonActiveLimit } }
//
// attack takes one value for every difficulty or five, one per difficulty;
// another count leaves it 0. A slave's Shell the list lacks is null (its
// generator member creates nothing).

#include "data/definition/Arts.h"
#include "data/definition/Motion.h"
#include "util/container/MyString.h"

#include <memory>
#include <vector>

class NmlElement;
class Shell;

struct WeaponRank {
  std::vector<Arts> arts;
  int attack[5] = {0, 0, 0, 0, 0}; // by difficulty: the children's attack bonus
  Motion recoil;                   // played on the player when the rank fires

  // The members the rank's arts fire in all (the weapon panel shows the count).
  int artsMemberCount() const {
    int count = 0;
    for (const Arts& a : arts) {
      count += static_cast<int>(a.members.size());
    }
    return count;
  }

  void read(const NmlElement& element);
};

struct Weapon {
  std::vector<WeaponRank> ranks;
  int reload = 0;
  int interval = 0;
  int number = 0;                  // ammo per load; 0 = unlimited
  int user = -1;                   // 0 ネロ, 1 マベ, -1 neither
  bool charge = false;             // one rank per charge level
  std::vector<Arts> chargeEffects; // fired while charging, one per level

  void read(const NmlElement& element);
};

struct GeneratorParameter {
  const Shell* shell = nullptr; // null when the Shell list lacks the name
  int generateInterval = 0;
  int generateNumber = 0;
  int unitNumberMax = 0;
  int nonActiveLimit = 0;

  void read(const NmlElement& element);
  // The member limit of a generator of this part at a level.
  int levelNumber(int level) const;
};

class Article {
public:
  void read(const NmlElement& member);

  const MyString& name() const { return mName; }
  const MyString& help() const { return mHelp; }
  int price() const { return mPrice; }
  bool isRemovable() const { return mRemovable; }
  bool isUnique() const { return mUnique; }
  const Weapon* weapon() const { return mWeapon.get(); }
  const GeneratorParameter* slave() const { return mSlave.get(); }

private:
  std::unique_ptr<Weapon> mWeapon;
  std::unique_ptr<GeneratorParameter> mSlave;
  int mPrice = 0;
  MyString mName;
  MyString mHelp;
  bool mRemovable = true;
  bool mUnique = false;
};

#endif
