/*
 * Reads the face and form lists, links their names to batches, and draws portraits whose pictures
 * load in the background. The first lookup resolves every entry, so later code follows pointers
 * instead of names. setFace queues a new picture behind the one on screen, and drawFace, called
 * each frame, makes the switch when it is ready.
 */
#include "script/talk/FaceManager.h"

#include "file/nml/NmlElement.h"
#include "file/nml/RecordReading.h"
#include "render/container/Batch.h"

#include "GameLib/FileIO/InFile.h"
#include "GameLib/GameLib.h"

void FaceForm::read(const NmlElement& member) {
  batchName = RecordReading::requiredText(member, "batch");
  batchOrigin = member.attribute("batch")->describe();
  size = member.attribute("size")->getFloat(0);
}

// The defaults chain, so the reading order matters. With name "a1" and chara "a" but no file, the
// path is "arc/face/a"; without chara as well, it is "arc/face/a1".
void FaceDefinition::read(const NmlElement& member) {
  name = RecordReading::requiredText(member, "name");
  chara = RecordReading::optionalText(member, "chara", name);
  file = "arc/face/" + RecordReading::optionalText(member, "file", chara);
  fileOrigin = member.attributeCount("file") != 0 ? member.attribute("file")->describe() : member.describe();
  formName = RecordReading::requiredText(member, "form");
  formOrigin = member.attribute("form")->describe();
}

// During a swap this is already the new face's size, although the old face is still drawn.
float FacePortrait::size() const {
  const FaceDefinition* face = latest();
  return face && face->form ? face->form->size : 0.f;
}

FaceManager::FaceManager() {
  mBatches.load(batchPath);
  mAnimations.load(animationPath);
}

FaceManager::~FaceManager() = default;

// Resolves the lists as a whole, so one bad entry halts even if that face is never used. Faces
// then point into mForms and forms into mBatches, so those must not be reloaded while the pointers
// are in use.
void FaceManager::ensureLoaded() {
  if (mResolved) {
    return;
  }
  mResolved = true;
  for (int i = 0; i < mForms.count(); ++i) {
    FaceForm& form = mForms.at(i);
    form.batch = mBatches.batch(form.batchName);
    if (!form.batch) {
      const MyString message =
          form.batchOrigin + ": the batch \"" + form.batchName + "\" is not in " + MyString(batchPath);
      HALT(message.c_str());
    }
  }
  for (int i = 0; i < mFaces.count(); ++i) {
    FaceDefinition& face = mFaces.at(i);
    face.form = mForms.get(face.formName.c_str());
    if (!face.form) {
      const MyString message = face.formOrigin + ": the form \"" + face.formName + "\" is not in " + MyString(formPath);
      HALT(message.c_str());
    }
  }
}

const FaceDefinition* FaceManager::findFace(std::string_view name) {
  ensureLoaded();
  // The copy supplies the terminating null that a string_view need not have.
  return mFaces.get(MyString(name).c_str());
}

const FaceForm* FaceManager::findForm(std::string_view name) {
  ensureLoaded();
  return mForms.get(MyString(name).c_str());
}

int FaceManager::faceCount() {
  ensureLoaded();
  return mFaces.count();
}

void FaceManager::setFace(FacePortrait& portrait, const FaceDefinition& face) const {
  // Drops a replacement still waiting: with A shown and B loading, a request for C leaves A and C.
  // drawFace relies on there being at most two entries.
  if (portrait.mEntries.size() > 1) {
    portrait.mEntries.resize(1);
  }
  FacePortrait::Entry entry;
  entry.face = &face;
  entry.texture = std::make_unique<Texture>();
  GameLib::FileIO::RequestOrigin scope(face.fileOrigin);
  entry.texture->load(face.file.c_str());
  portrait.mEntries.push_back(std::move(entry));
}

void FaceManager::drawFace(FacePortrait& portrait, const DrawState& state) const {
  std::vector<FacePortrait::Entry>& entries = portrait.mEntries;
  // Done before drawing, so the new face appears in the very frame its picture is found ready.
  // Erasing the old entry also frees its texture.
  if (entries.size() == 2 && entries[1].texture->isReady()) {
    entries.erase(entries.begin());
  }
  if (entries.empty() || !entries[0].texture->isReady()) {
    return;
  }
  const FaceDefinition& face = *entries[0].face;
  if (face.form && face.form->batch) {
    Batch::draw(state, *face.form->batch, entries[0].texture.get());
  }
}
