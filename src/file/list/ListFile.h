#ifndef QM_FILE_LIST_LISTFILE_H
#define QM_FILE_LIST_LISTFILE_H

// An nml list file: "member" records, and "include" elements that pull in
// further list files, children of the root in any order:
//   include { path "arc/data/more.txt"; }   a full path
//   include { file "more.txt"; }            relative to this file's folder
//   member { name "..."; ...the record's own keys... }
// Members are numbered across the file and its includes: own members first,
// then each include in document order. Includes nest up to includeDepthMax
// deep; a file already on the include chain is a cycle; both halt naming the
// chain.

#include "file/nml/NmlElement.h"

#include <memory>
#include <string>
#include <vector>

class ListFile : public NmlElement {
public:
  static constexpr int includeDepthMax = 32;

  ListFile();
  ~ListFile();
  ListFile(const ListFile&) = delete;
  ListFile& operator=(const ListFile&) = delete;

  void load(const char* path);
  // Own members plus, recursively, those of all includes.
  int count() const;
  // The i-th member across the file and its includes; null past the end.
  const NmlElement* member(int index) const;
  // A member's "name" (its first value), or null when it has none.
  static const char* memberName(const NmlElement& member);
  // Once the records are read: one debug line for each key of this file and
  // its includes that no reader read (see NmlElement::reportUnread).
  void reportUnread() const;

  const std::string& path() const { return mPath; }

private:
  void load(const char* path, std::vector<std::string>& chain);

  std::string mPath;
  std::vector<std::unique_ptr<ListFile>> mIncludes;
  std::vector<const NmlElement*> mMembers;
  int mCount = 0;
};

#endif
