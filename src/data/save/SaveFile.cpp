/*
 * Turns a campaign into the text of a slot file and back, and gives the save and load windows
 * their lines and actions. Saving runs build, then write, which tests its own text with
 * isLoadableText before it touches the file. Loading runs read, then readBytes, which decodes,
 * makes the same test and only then fills the document. The small getters work on that document
 * and fall back to a default where a part is missing. mInvalid stays true until build or readBytes
 * reaches its end. The current slot lives in the CurrentSaveSlot service, which has to exist
 * before the windows use it.
 */
#include "data/save/SaveFile.h"
#include "util/text/Cp932.h"

#include "data/SystemData.h"
#include "data/campaign/Campaign.h"
#include "file/File.h"
#include "file/PlayerFiles.h"
#include "file/codec/FileCodec.h"
#include "util/service/Services.h"
#include "util/text/StringUtil.h"
#include "util/time/PlayTime.h"
#include "util/time/TimeText.h"

#include "GameLib/FileIO/InFile.h"
#include "GameLib/GameLib.h"
#include "GameLib/Threading/Thread.h"

#include <cstring>
#include <ctime>

namespace {

// headline returns a reference, so its fallback needs an object that outlives the call.
const MyString emptyText;

bool validSlot(int slot) { return slot >= 0 && slot < SaveFile::slotCount; }

// Local time as {year, month, day, hour, minute}; all 0 when unknown.
void localDate(int out[5]) {
  // Zeros go in first, so the early return below still leaves every field defined.
  for (int i = 0; i < 5; ++i) {
    out[i] = 0;
  }
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  if (now == static_cast<std::time_t>(-1) || localtime_r(&now, &parts) == nullptr) {
    return;
  }
  // tm counts years from 1900 and months from 0: 124 and 2 become 2024 and 3.
  out[0] = parts.tm_year + 1900;
  out[1] = parts.tm_mon + 1;
  out[2] = parts.tm_mday;
  out[3] = parts.tm_hour;
  out[4] = parts.tm_min;
}

} // namespace

// problem is written only on a refusal and keeps its old value when the text passes. The document
// parsed here is thrown away, so a caller that wants the content parses again.
bool SaveFile::isLoadableText(const char* text, std::size_t length, std::string* problem) {
  auto refuse = [problem](const std::string& why) {
    if (problem) {
      *problem = why;
    }
    return false;
  };
  if (length == 0) {
    return refuse("the text is empty");
  }
  if (std::memchr(text, 0, length) != nullptr) {
    return refuse("the text holds a NUL byte, which would cut it short"); // NUL-terminated parse
  }
  // Parsed from a copy: the caller's bytes need not end with a NUL.
  const std::string terminated(text, length);
  NmlElement document;
  NmlSyntaxError error;
  if (!document.parseText(terminated.c_str(), &error)) {
    return refuse(describeSyntaxError(error, ""));
  }
  if (!Campaign::isReadable(document)) {
    return refuse("not a whole save: a head, then difficulty, lastStage and the system, flag, log, achievement, "
                  "stageClear, party, player and bag parts, each with its values");
  }
  return true;
}

MyString SaveFile::path(int slot) { return PlayerFiles::path("savedata/" + StringUtil::fromInt(slot) + ".sav"); }

bool SaveFile::exists(int slot) { return validSlot(slot) && fileExists(path(slot).c_str()); }

bool SaveFile::anyExists() {
  for (int slot = 0; slot < slotCount; ++slot) {
    if (exists(slot)) {
      return true;
    }
  }
  return false;
}

int SaveFile::currentSlot() { return Services::require<CurrentSaveSlot>().slot; }

void SaveFile::setCurrentSlot(int slot) { Services::require<CurrentSaveSlot>().slot = slot; }

void SaveFile::build(const Campaign& campaign) {
  mDocument.clear();
  // Stays true while the document is only partly filled.
  mInvalid = true;
  int date[5];
  localDate(date);
  NmlElement* head = mDocument.addChild("head");
  const char* keys[] = {"year", "month", "day", "hour", "minute"};
  for (int i = 0; i < 5; ++i) {
    head->addIntAttribute(keys[i], date[i]);
  }
  head->addIntAttribute("version", 0);
  campaign.write(mDocument);
  mInvalid = false;
}

// Every test that can refuse comes before writeFile, so a refused save leaves the slot's file as
// it was.
bool SaveFile::write(int slot) const {
  const MyString name = path(slot);
  if (!validSlot(slot)) {
    GameLib::cout << name << ": no such save slot" << GameLib::endl;
    return false;
  }
  MyString text;
  NmlElement::write(text, mDocument, false);
  // A name or value holding ';', ',' or braces writes text that does not
  // parse back; such a save would be lost at the next load, so it is refused.
  if (!isLoadableText(text.c_str(), text.size())) {
    GameLib::cout << name << ": the save text would not read back; not written" << GameLib::endl;
    return false;
  }
  if (!writeFile(true, text, name.c_str())) {
    GameLib::cout << name << ": the save could not be written; the old file is kept" << GameLib::endl;
    return false;
  }
  return true;
}

bool SaveFile::read(int slot) {
  // Dropped first, so that a failed read cannot leave an earlier slot's content behind.
  mDocument.clear();
  mInvalid = true;
  if (!validSlot(slot)) {
    return false;
  }
  // Never halts: a file missing or unreadable by now, anything but a regular
  // file, or one longer than any save finishes with an error, unread.
  GameLib::FileIO::InFile file = GameLib::FileIO::InFile::createOptional(path(slot).c_str(), maxStoredFileSize);
  while (!file.isFinished()) {
    GameLib::Threading::sleep(1);
  }
  // A negative size has to stop here too: it would become a huge std::size_t in the call below.
  if (file.isError() || file.size() <= 0) {
    return false;
  }
  return readBytes(file.data(), static_cast<std::size_t>(file.size()));
}

bool SaveFile::readBytes(const char* bytes, std::size_t size) {
  mDocument.clear();
  mInvalid = true;
  if (size == 0) {
    return false;
  }
  const char* text = bytes;
  std::size_t length = size;
  // Has to live until parseText below, since text may point into it.
  std::vector<char> decoded;
  // Only a stored file whose trailer matches counts as decoded; otherwise
  // the bytes are taken as a plain text (a damaged encoded file then fails
  // the checks below).
  const std::size_t decodedLength = decodeFile(reinterpret_cast<const unsigned char*>(bytes), length, decoded);
  if (decodedLength != 0) {
    text = decoded.data();
    // decodedLength includes the closing NUL: 101 decoded bytes are 100 characters of text. With
    // the NUL counted, isLoadableText would refuse the text.
    length = decodedLength - 1;
  }
  if (!isLoadableText(text, length)) {
    return false;
  }
  // The same text has just parsed and passed, so the result is not looked at again. parseText gets
  // no length and relies on the NUL after the text.
  mDocument.parseText(text);
  mInvalid = false;
  return true;
}

int SaveFile::headValue(const char* key) const {
  if (mDocument.childCount("head") == 0) {
    return 0;
  }
  const NmlElement* head = mDocument.child("head");
  if (head->attributeCount(key) == 0 || head->attribute(key)->valueCount() == 0) {
    return 0;
  }
  return head->attribute(key)->getInt(0);
}

// A larger key means a newer save. Each month counts as 31 days and each year as 12 such months,
// which keeps the order without a calendar: January 31, 23:59 gives 44640 + 44640 + 1439 = 90719
// and February 1, 0:00 gives 89280 + 1440 = 90720, before the year is added. The sum is 64-bit
// because the year part alone passes the int range from year 4009 on.
std::int64_t SaveFile::ageInMinutes() const {
  return static_cast<std::int64_t>(headValue("minute")) + static_cast<std::int64_t>(headValue("hour")) * 60 +
         static_cast<std::int64_t>(headValue("day")) * 1440 + static_cast<std::int64_t>(headValue("month")) * 44640 +
         static_cast<std::int64_t>(headValue("year")) * 535680;
}

// Walks down flag, integer and clearCount, and stops with 0 at the first level that is missing.
int SaveFile::clearCount() const {
  if (mDocument.childCount("flag") == 0) {
    return 0;
  }
  const NmlElement* flag = mDocument.child("flag");
  if (flag->childCount("integer") == 0) {
    return 0;
  }
  const NmlElement* integers = flag->child("integer");
  if (integers->attributeCount("clearCount") == 0 || integers->attribute("clearCount")->valueCount() == 0) {
    return 0;
  }
  return integers->attribute("clearCount")->getInt(0);
}

// The reference points into mDocument or at emptyText, so use it before the next build, read or
// readBytes.
const MyString& SaveFile::headline() const {
  if (mDocument.childCount("system") == 0 || mDocument.child("system")->attributeCount("headline") == 0) {
    return emptyText;
  }
  const NmlValue* value = mDocument.child("system")->attribute("headline")->value(0);
  return value ? value->text : emptyText;
}

MyString SaveFile::playTimeText() const {
  PlayTime time;
  // Both halves must be there; with only one, time keeps its initial value.
  if (mDocument.childCount("system") > 0 && mDocument.child("system")->attributeCount("count") > 0 &&
      mDocument.child("system")->attribute("count")->valueCount() >= 2) {
    mDocument.child("system")->attribute("count")->getInt2(time.low, time.high);
  }
  return StringUtil::playTimeText(time);
}

namespace SaveMenu {

void fillSlotLines(std::vector<SlotLine>& lines, int* cursorSlot) {
  lines.clear();
  int newest = 0;
  // Lies below the key 0 of a save without a known date, so such a save can still become the
  // newest.
  std::int64_t newestAge = -1;
  for (int slot = 0; slot < SaveFile::slotCount; ++slot) {
    MyString text = StringUtil::fromInt(slot);
    StringUtil::padRight(text, 4);
    if (!SaveFile::exists(slot)) {
      text += "------";
    } else {
      SaveFile file;
      if (!file.read(slot)) {
        text += "無効なファイル"_sj;
      } else {
        StringUtil::appendInt(text, file.headValue("year"));
        text += "/";
        StringUtil::appendInt(text, file.headValue("month"));
        text += "/";
        StringUtil::appendInt(text, file.headValue("day"));
        text += " ";
        // Widths count from the start of the line: 4 for the slot and at most 11 for "2024/12/31 "
        // make 15, which fits in 16.
        StringUtil::padRight(text, 16);
        text += "play ";
        text += file.playTimeText();
        StringUtil::padRight(text, 34);
        if (file.clearCount() != 0) {
          text += "★"_sj;
        }
        text += file.headline();
        const std::int64_t age = file.ageInMinutes();
        // With equal keys in slots 2 and 5, slot 2 is met first and 5 does not replace it.
        if (age > newestAge) {
          newest = slot;
          newestAge = age;
        }
      }
    }
    lines.push_back(SlotLine{slot, text});
  }
  if (SaveFile::currentSlot() < 0) {
    SaveFile::setCurrentSlot(newest);
  }
  if (cursorSlot) {
    *cursorSlot = SaveFile::currentSlot();
  }
}

// Reads and checks the whole file into a SaveFile that is then dropped; loadSelected reads it
// again.
bool canLoad(int slot) {
  SaveFile file;
  return SaveFile::exists(slot) && file.read(slot);
}

bool saveSelected(int slot, const Campaign& campaign) {
  SaveFile file;
  file.build(campaign);
  if (!file.write(slot)) {
    SystemResources::playCursorCancel();
    return false;
  }
  SaveFile::setCurrentSlot(slot);
  SystemResources::playSaved();
  return true;
}

bool loadSelected(int slot, Campaign& campaign) {
  if (!SaveFile::exists(slot)) {
    return false;
  }
  SaveFile::setCurrentSlot(slot);
  SaveFile file;
  // The && keeps campaign.read from running on a document that did not pass.
  return file.read(slot) && campaign.read(file.document());
}

} // namespace SaveMenu
