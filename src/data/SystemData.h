#ifndef QM_DATA_SYSTEMDATA_H
#define QM_DATA_SYSTEMDATA_H

// The definition lists and system resources that live for the whole run.
// Created by Application after the front end, deleted before it. Each list
// loads on first use from its file and is never changed afterwards; records
// point into each other (Shells into the Shell, article and motion lists,
// articles into the Shell list), and a list that a reader looks up while it
// loads gives its records' final addresses. The wallpaper list holds
// container records like the folding containers, so a "file" there also
// resolves under "arc/picture/foldingContainer/": wallpapers are given by
// "path".
//
// SystemResources loads the system sounds "arc/system/sound/list.txt" at
// once (the system pictures, drawn only by the windows, are SystemPictures
// of the widget layer). The main sound list "arc/sound/list.txt" names its files under
// "arc/sound/".

#include "data/definition/Article.h"
#include "data/definition/Battlefield.h"
#include "data/definition/DropTable.h"
#include "data/definition/MapObject.h"
#include "data/definition/Motion.h"
#include "data/definition/Shell.h"
#include "data/definition/Stage.h"
#include "data/record/Achievements.h"
#include "file/list/Database.h"
#include "render/container/FoldingContainer.h"
#include "sound/SoundEffect.h"
#include "sound/SoundList.h"

// The pictures and sounds every screen shares.
class SystemResources {
public:
  static constexpr const char* soundListPath = "arc/system/sound/list.txt";

  SystemResources();
  ~SystemResources();
  SystemResources(const SystemResources&) = delete;
  SystemResources& operator=(const SystemResources&) = delete;

  SoundList sounds;

  // SoundList::play of "cursorOk", "cursorCancel" and "saved" of the running
  // SystemData (a name the list lacks, or no SystemData, plays nothing).
  static void playCursorOk();
  static void playCursorCancel();
  static void playSaved();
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
  Database<Battlefield> battlefield{"arc/data/battlefield/list.txt"};
  Database<FoldingContainer> foldingContainer{"arc/picture/foldingContainer/list.txt"};
  Database<SoundEffect> sound{"arc/sound/list.txt", &SoundEffect::readMainListMember};
  Database<Shell> shell{"arc/data/shell.txt"};
  Database<Article> article{"arc/data/article.txt"};
  Database<Motion> motion{"arc/data/motion.txt", &Motion::readListMember};
  Database<Achievement> achievement{"arc/data/achievement.txt"};
  Database<DropTable> drop{"arc/data/drop.txt"};
  Database<FoldingContainer> wallpaper{"arc/picture/wallpaper/list.txt"};
  Database<MapObject> mapObject{"arc/picture/mapObject/list.txt"};
  SystemResources resources;

  // Between battles (and on a campaign's first pass): the folding-container
  // list, then the wallpaper list, each loaded first when it is not, gives
  // back the containers of its records that load on request; they load
  // again on their next use. Then every effect of the sound list (loaded
  // first too) gives back its wave, acquired again by its next play.
  void releaseBattleResources();

  // SoundEffect::play at full scale of an effect of the running SystemData's
  // sound list. A name the list lacks plays nothing; it is reported once.
  static void playSound(const char* name);
};

#endif
