#ifndef QM_DATA_SYSTEMDATA_H
#define QM_DATA_SYSTEMDATA_H

// The definition lists and system resources that live for the whole run.
// Created by Application after the front end, deleted before it. Each list
// loads on first use from its file and is never changed afterwards; records
// point into each other (an article's slave part into the Shell list).
//
// Lists held so far: stage "arc/data/stage/list.txt", battlefield
// "arc/data/battlefield/list.txt", foldingContainer
// "arc/picture/foldingContainer/list.txt", shell "arc/data/shell.txt",
// article "arc/data/article.txt", achievement "arc/data/achievement.txt",
// wallpaper "arc/picture/wallpaper/list.txt" (container records like the
// folding containers, so a "file" there also resolves under
// "arc/picture/foldingContainer/": wallpapers are given by "path"),
// mapObject "arc/picture/mapObject/list.txt". The sound, motion and drop
// lists join with their records.

#include "data/definition/Article.h"
#include "data/definition/Battlefield.h"
#include "data/definition/MapObject.h"
#include "data/definition/Shell.h"
#include "data/definition/Stage.h"
#include "data/record/Achievements.h"
#include "file/list/Database.h"
#include "render/container/FoldingContainer.h"

#include <string>

class SystemData {
public:
  static constexpr const char* serviceName = "SystemData";

  SystemData() = default;
  ~SystemData() = default;
  SystemData(const SystemData&) = delete;
  SystemData& operator=(const SystemData&) = delete;

  // In construction order (destruction runs in reverse).
  Database<Stage> stage{"arc/data/stage/list.txt"};
  Database<Battlefield> battlefield{"arc/data/battlefield/list.txt"};
  Database<FoldingContainer> foldingContainer{"arc/picture/foldingContainer/list.txt"};
  Database<Shell> shell{"arc/data/shell.txt"};
  Database<Article> article{"arc/data/article.txt"};
  Database<Achievement> achievement{"arc/data/achievement.txt"};
  Database<FoldingContainer> wallpaper{"arc/picture/wallpaper/list.txt"};
  Database<MapObject> mapObject{"arc/picture/mapObject/list.txt"};

  // Between battles (and on a campaign's first pass): the folding-container
  // list, then the wallpaper list, each loaded first when it is not, gives
  // back the containers of its records that load on request; they load
  // again on their next use.
  void releaseBattleResources();
  int releaseCount() const { return mReleaseCount; }

  // Plays a sound effect of the main sound list "arc/sound/list.txt".
  static void playSound(const char* name);
  // The name of the sound effect asked for last ("" before any).
  static const std::string& lastSoundRequested();

private:
  int mReleaseCount = 0;
};

// The system sounds every screen plays.
class SystemResources {
public:
  static void playCursorOk();
  static void playCursorCancel();
  static void playSaved();
  // The name of the system sound asked for last ("" before any).
  static const std::string& lastRequested();
};

#endif
