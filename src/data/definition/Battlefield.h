#ifndef QM_DATA_DEFINITION_BATTLEFIELD_H
#define QM_DATA_DEFINITION_BATTLEFIELD_H

// One member of the battlefield list "arc/data/battlefield/list.txt":
//   member{ name;
//           fmf;          required: the map "arc/data/battlefield/" + fmf + ".fmf"
//           skin;         required: the chip set "arc/chip/" + skin + "/"
//           background; } optional: a scene file drawn behind the map ("" = none)

#include "util/container/MyString.h"

class NmlElement;

class Battlefield {
public:
  void read(const NmlElement& member);

  // "arc/data/battlefield/" + fmf; the map file is this + ".fmf".
  const MyString& mapPath() const { return mMapPath; }
  const MyString& skin() const { return mSkin; }
  const MyString& background() const { return mBackground; }
  bool hasBackground() const { return !mBackground.empty(); }

private:
  MyString mMapPath;
  MyString mSkin;
  MyString mBackground;
};

#endif
