#ifndef QM_DATA_SYSTEMDATA_H
#define QM_DATA_SYSTEMDATA_H

// The definition lists and system resources that live for the whole run.
// Created by Application after the front end, deleted before it. Each list
// loads on first use from its file and is never changed afterwards; records
// point into each other (an article's slave part into the Shell list).
//
// Lists held so far: stage "arc/data/stage/list.txt", foldingContainer
// "arc/picture/foldingContainer/list.txt", sound "arc/sound/list.txt" (its
// "file" names under "arc/sound/"), shell "arc/data/shell.txt",
// article "arc/data/article.txt", achievement "arc/data/achievement.txt",
// wallpaper "arc/picture/wallpaper/list.txt" (container records like the
// folding containers, so a "file" there also resolves under
// "arc/picture/foldingContainer/": wallpapers are given by "path"). The
// battlefield, motion, drop and map-object lists join with their records.
// The system resources (the system sounds) load when SystemData is made.

#include "data/definition/Article.h"
#include "data/definition/Shell.h"
#include "data/definition/Stage.h"
#include "data/record/Achievements.h"
#include "file/list/Database.h"
#include "render/container/FoldingContainer.h"
#include "sound/SoundEffect.h"
#include "sound/SoundList.h"

#include <string>

// The system sounds every screen plays, "arc/system/sound/list.txt".
class SystemResources {
public:
  static constexpr const char* soundListPath = "arc/system/sound/list.txt";

  // Loads the system sound list.
  SystemResources();
  SystemResources(const SystemResources&) = delete;
  SystemResources& operator=(const SystemResources&) = delete;

  SoundList sounds;

  // SoundList::play of "cursorOk", "cursorCancel" and "saved" of the running
  // SystemData (a name the list lacks, or no SystemData, plays nothing).
  static void playCursorOk();
  static void playCursorCancel();
  static void playSaved();
  // The name of the system sound asked for last ("" before any).
  static const std::string& lastRequested();
};

class SystemData {
public:
  static constexpr const char* serviceName = "SystemData";

  SystemData() = default;
  ~SystemData() = default;
  SystemData(const SystemData&) = delete;
  SystemData& operator=(const SystemData&) = delete;

  // In construction order (destruction runs in reverse).
  Database<Stage> stage{"arc/data/stage/list.txt"};
  Database<FoldingContainer> foldingContainer{"arc/picture/foldingContainer/list.txt"};
  Database<SoundEffect> sound{"arc/sound/list.txt", &SoundEffect::readMainListMember};
  Database<Shell> shell{"arc/data/shell.txt"};
  Database<Article> article{"arc/data/article.txt"};
  Database<Achievement> achievement{"arc/data/achievement.txt"};
  Database<FoldingContainer> wallpaper{"arc/picture/wallpaper/list.txt"};
  SystemResources resources;

  // Between battles (and on a campaign's first pass): the folding-container
  // list, then the wallpaper list, each loaded first when it is not, gives
  // back the containers of its records that load on request; they load
  // again on their next use. Then every effect of the sound list (loaded
  // first too) gives back its wave, acquired again by its next play.
  void releaseBattleResources();
  int releaseCount() const { return mReleaseCount; }

  // SoundEffect::play at full scale of an effect of the running SystemData's
  // sound list. A name the list lacks plays nothing; it is reported once.
  static void playSound(const char* name);
  // The name of the sound effect asked for last ("" before any).
  static const std::string& lastSoundRequested();

private:
  int mReleaseCount = 0;
};

#endif
