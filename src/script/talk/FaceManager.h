#ifndef QM_SCRIPT_TALK_FACEMANAGER_H
#define QM_SCRIPT_TALK_FACEMANAGER_H

// The portraits of the talk scenes, one global service for the whole run:
//   "arc/face/face.txt"       member{name; chara; file; form;}: which picture
//                             shows which character; chara defaults to name,
//                             file to chara ("arc/face/" + file + ".tga"),
//                             form is required
//   "arc/face/form.txt"       member{name; batch; size;}: the batch a face is
//                             drawn on and its size in screen units (both
//                             required)
//   "arc/face/batch.txt"      the container of those batches
//   "arc/face/animation.txt"  the animations talk commands play on portraits
// The containers load at construction, the lists at their first lookup. A
// form the form list lacks, or a batch the container lacks, halts naming the
// list and the name.
//
// A portrait swaps faces without a blank frame: the new face's picture
// loads (on the kit's loader thread) while the old one is still drawn.

#include "file/list/Database.h"
#include "render/container/Container.h"
#include "render/container/Texture.h"
#include "util/container/MyString.h"
#include "util/container/SharedPtr.h"

#include <memory>
#include <string_view>
#include <vector>

class Animation;
class Batch;
class DrawState;
class NmlElement;

struct FaceForm {
  MyString batchName;
  MyString batchOrigin;   // where the list names it, for messages
  Batch* batch = nullptr; // set when the list loads
  float size = 0.f;

  void read(const NmlElement& member);
};

struct FaceDefinition {
  MyString name;
  MyString chara;
  MyString file;       // the texture's path without ".tga"
  MyString fileOrigin; // where the list names it (the member when "file" is absent), for messages
  MyString formName;
  MyString formOrigin;            // where the list names it, for messages
  const FaceForm* form = nullptr; // set when the list loads

  void read(const NmlElement& member);
};

// The faces one portrait shows: the face on screen first and, while its
// picture loads, the face that replaces it.
class FacePortrait {
public:
  struct Entry {
    const FaceDefinition* face = nullptr;
    std::unique_ptr<Texture> texture;
  };

  int count() const { return static_cast<int>(mEntries.size()); }
  const Entry& entry(int i) const { return mEntries[static_cast<std::size_t>(i)]; }
  // The face asked for last (null before any).
  const FaceDefinition* latest() const { return mEntries.empty() ? nullptr : mEntries.back().face; }
  // The latest face's size (0 before any).
  float size() const;

private:
  friend class FaceManager;
  std::vector<Entry> mEntries;
};

class FaceManager {
public:
  static constexpr const char* serviceName = "FaceManager";
  static constexpr const char* facePath = "arc/face/face.txt";
  static constexpr const char* formPath = "arc/face/form.txt";
  static constexpr const char* batchPath = "arc/face/batch.txt";
  static constexpr const char* animationPath = "arc/face/animation.txt";

  // Loads the batch and animation containers.
  FaceManager();
  ~FaceManager();
  FaceManager(const FaceManager&) = delete;
  FaceManager& operator=(const FaceManager&) = delete;

  // Lookups by name (null when absent; the lists load first).
  const FaceDefinition* findFace(std::string_view name);
  const FaceForm* findForm(std::string_view name);
  Batch* findBatch(std::string_view name) const { return mBatches.batch(name); }
  SharedPtr<Animation> findAnimation(std::string_view name) const { return mAnimations.animation(name); }

  // The portrait keeps at most its first face, then the face is appended and
  // its picture starts loading.
  void setFace(FacePortrait& portrait, const FaceDefinition& face) const;
  // Once per frame: the second face takes over once its picture is ready;
  // the first face's batch is drawn with its picture once that is ready.
  void drawFace(FacePortrait& portrait, const DrawState& state) const;

  int faceCount();
  const Container& batches() const { return mBatches; }
  const Container& animations() const { return mAnimations; }

private:
  void ensureLoaded();

  Container mBatches;
  Container mAnimations;
  Database<FaceForm> mForms{formPath};
  Database<FaceDefinition> mFaces{facePath};
  bool mResolved = false;
};

#endif
