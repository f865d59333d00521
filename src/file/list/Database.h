#ifndef QM_FILE_LIST_DATABASE_H
#define QM_FILE_LIST_DATABASE_H

// A list of definition records read from one list file (see ListFile): one
// record per member, in member order, indexed by the member's "name". When
// two members share a name the later one wins the lookup by name, while the
// earlier index still reports that name. The list loads on first access and
// stays loaded until setPath changes the path. Records are allocated once per
// load and never moved, so a reader that looks up a list still loading (lists
// refer to each other) gets a stable record.
//
// Each record is filled by a reader: the one given to the constructor, or
// else the record's own read(const NmlElement&) member. What no reader read
// (a misspelt key) is said on the debug stream once the records are read.

#include "file/list/ListFile.h"
#include "util/container/Bimap.h"

#include "GameLib/GameLib.h"

#include <memory>
#include <string>

class NmlElement;

// The name index of a Database, apart from its record type.
class DatabaseNameIndex {
public:
  void rebuild(const ListFile& list);
  void clear();
  // The index of a name (the last member of that name), or -1.
  int find(const char* name) const;
  // The name of an index, or null for a member without one.
  const char* nameOf(int index) const;

private:
  Bimap mNames;
};

// Halts naming the list and the index (Database::at out of range).
[[noreturn]] void haltDatabaseIndex(const std::string& path, int index, int count);

template <class T>
class Database {
public:
  using Reader = void (*)(T& record, const NmlElement& member);

  explicit Database(const char* defaultPath = "", Reader reader = nullptr) : mPath(defaultPath), mReader(reader) {}
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // A different path marks the list unloaded; the same path changes nothing.
  void setPath(const char* path) {
    if (mPath != path) {
      mPath = path;
      mLoaded = false;
    }
  }
  const std::string& path() const { return mPath; }
  bool isLoaded() const { return mLoaded; }

  // Loads now from a path (which becomes the list's path).
  void load(const char* path) {
    mPath = path;
    mLoaded = true;
    ListFile list;
    list.load(mPath.c_str());
    const int n = list.count();
    mRecords.reset();
    mCount = 0;
    mIndex.clear();
    if (n > 0) {
      mRecords.reset(new T[n]);
      mCount = n;
    }
    mIndex.rebuild(list);
    for (int i = 0; i < n; ++i) {
      readRecord(mRecords[i], *list.member(i));
    }
    list.reportUnread();
  }
  void loadDefault() { load(std::string(mPath).c_str()); }

  // The record of a name, or null when the list has none.
  const T* get(const char* name) const { return const_cast<Database*>(this)->get(name); }
  T* get(const char* name) {
    ensureLoaded();
    const int i = mIndex.find(name);
    return i < 0 ? nullptr : &mRecords[i];
  }
  const T& at(int index) const { return const_cast<Database*>(this)->at(index); }
  T& at(int index) {
    ensureLoaded();
    if (index < 0 || index >= mCount) {
      haltDatabaseIndex(mPath, index, mCount);
    }
    return mRecords[index];
  }
  int count() const {
    const_cast<Database*>(this)->ensureLoaded();
    return mCount;
  }
  // The index of a name, or -1.
  int indexOf(const char* name) const {
    const_cast<Database*>(this)->ensureLoaded();
    return mIndex.find(name);
  }
  // The name of a record, or null when its member had none.
  const char* nameOf(int index) const {
    const_cast<Database*>(this)->ensureLoaded();
    return mIndex.nameOf(index);
  }

  // Frees the records; the next access loads again.
  void clear() {
    mRecords.reset();
    mCount = 0;
    mIndex.clear();
    mLoaded = false;
  }

private:
  void ensureLoaded() {
    if (!mLoaded) {
      loadDefault();
    }
  }
  void readRecord(T& record, const NmlElement& member) {
    if (mReader) {
      mReader(record, member);
    } else if constexpr (requires(T & r, const NmlElement& e) { r.read(e); }) {
      record.read(member);
    } else {
      HALT("Database: no reader for this record kind");
    }
  }

  std::string mPath;
  Reader mReader;
  bool mLoaded = false;
  std::unique_ptr<T[]> mRecords;
  int mCount = 0;
  DatabaseNameIndex mIndex;
};

#endif
