#include "file/nml/NmlElement.h"

#include "file/File.h"

void NmlElement::load(const char* path) {
  // Through the ResourceManager file cache (a direct request when there is
  // no manager); the File hands the request back to the cache when it goes.
  File file;
  file.open(path);
  setSourceName(path);
  parse(file.data(), 0, true, path);
}
