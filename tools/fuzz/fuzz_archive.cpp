// Opening an archive made of arbitrary bytes and reading every entry.
#include "FuzzSupport.h"
#include "data/archive/Archive.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  installFuzzHaltHook();
  static const std::string path = "/tmp/qm-fuzz-archive-" + std::to_string(getpid()) + ".dat";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    return 0;
  }
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  try {
    Archive archive(path.c_str());
    for (int i = 0; i < archive.entryCount(); ++i) {
      const Archive::Entry& e = archive.entry(i);
      // Sizes are checked against the file at open; keep the buffers small.
      if (e.fullSize > (1u << 20) || e.inPlaceSize > (1u << 20)) {
        continue;
      }
      try {
        archive.readEntry(i);
      } catch (const FuzzHalt&) {
      }
      std::string name = e.name;
      for (char& c : name) {
        if (c == '\\') {
          c = '/';
        }
      }
      GameLib::FileIO::SlotFile file = archive.open(name.c_str());
      if (file.stream) {
        archive.close(file);
      }
    }
  } catch (const FuzzHalt&) {
  }
  return 0;
}
