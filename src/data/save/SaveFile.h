#ifndef QM_DATA_SAVE_SAVEFILE_H
#define QM_DATA_SAVE_SAVEFILE_H

// The 24 save slots: "savedata/" + slot (0 to 23, decimal) + ".sav".
//
// A slot file is the save codec's encoded form (File.h) of a compact nml
// document: the head element, then the campaign body (Campaign.h):
//   head{year 2024; month 3; day 5; hour 21; minute 7; version 0;}
// with the local time it was written (all 0 when the time is unknown).
// A plain-text document (not encoded) reads as well.
//
// Player files never crash or hang the game: a slot that is missing,
// unreadable, truncated, damaged (trailer mismatch), not nml, or not a
// complete save body reads as invalid and cannot be loaded; nothing is
// half-loaded. A folder, FIFO or device in a slot's place, or a file longer
// than any save (maxStoredFileSize), is invalid too and is never read. Saving re-reads its own text first and refuses
// one that would not read back; the kit's writer keeps the old file when a write fails.

#include "file/nml/NmlElement.h"
#include "util/container/MyString.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Campaign;

// The slot last saved or loaded in this run (-1 until one is), which the
// save and load windows open on: a service, made at start-up.
struct CurrentSaveSlot {
  static constexpr const char* serviceName = "CurrentSaveSlot";
  int slot = -1;
};

class SaveFile {
public:
  static constexpr int slotCount = 24;

  static MyString path(int slot);
  static bool exists(int slot);
  static bool anyExists();
  // The running CurrentSaveSlot's slot (required).
  static int currentSlot();
  static void setCurrentSlot(int slot);

  // Empties the document, then the head element and the campaign body.
  void build(const Campaign& campaign);
  // The document as compact nml, encoded, to the slot's file. false when the
  // text would not read back, is too long, or the write failed (the old file
  // is then kept).
  bool write(int slot) const;
  // Reads a slot file; true when it is a valid save.
  bool read(int slot);
  // The same for the bytes of a slot file (encoded or plain text), followed
  // by a NUL that size does not count (as the kit's file reads give them).
  bool readBytes(const char* bytes, std::size_t size);

  // Whether a save text (decoded) would load: not empty, no NUL inside, nml
  // that parses leniently and a whole save body. When it would not, problem (when given) says why.
  static bool isLoadableText(const char* text, std::size_t length, std::string* problem = nullptr);

  bool isInvalid() const { return mInvalid; }
  const NmlElement& document() const { return mDocument; }

  // minute + hour x 60 + day x 1440 + month x 44640 + year x 535680 of the
  // head element: an ordering key (missing values count 0).
  std::int64_t ageInMinutes() const;
  // The head value of a key (year, month, day, hour, minute), 0 when absent.
  int headValue(const char* key) const;
  // "clearCount" of the saved variables, 0 when absent.
  int clearCount() const;
  const MyString& headline() const;
  MyString playTimeText() const;

private:
  bool mInvalid = true;
  NmlElement mDocument;
};

// The slot lists of the load and save windows, and the steps they call.
// The windows themselves are in widget/SaveWindows.h: these give
// their lines and act on the chosen slot.
namespace SaveMenu {

struct SlotLine {
  int slot;
  MyString text;
};

// The 24 lines (widths in cp932 bytes): the slot number padded to 4 bytes,
// then "------" (no file), "無効なファイル" (not a valid save), or the date
// padded to 16, "play " and the play time padded to 34, "★" when the round
// was cleared, and the headline. When no slot is current yet, the newest
// valid one (the lowest among equals; 0 when none) becomes current.
// cursorSlot gets the current slot.
void fillSlotLines(std::vector<SlotLine>& lines, int* cursorSlot);
// The load window accepts only a slot that reads valid.
bool canLoad(int slot);
// Saves the campaign to the slot: on success the slot becomes current and
// "saved" plays; on failure "cursorCancel" plays and the old file stays.
bool saveSelected(int slot, const Campaign& campaign);
// Loads the slot into the campaign; false (campaign untouched) when the
// slot is missing or invalid.
bool loadSelected(int slot, Campaign& campaign);

} // namespace SaveMenu

#endif
