#ifndef QM_FILE_FILECACHE_H
#define QM_FILE_FILECACHE_H

// The shared cache of data-file reads by path, through which File and the
// nml loader share one request per file while it is in use. It is a
// service: the start-up registers the one the resource manager holds; with
// none running, files are read directly.

#include "util/container/ResourceCache.h"

#include "GameLib/FileIO/InFile.h"

class FileCache : public ResourceCache<GameLib::FileIO::InFile> {
public:
  static constexpr const char* serviceName = "FileCache";
};

#endif
