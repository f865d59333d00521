// Opening an archive made of arbitrary bytes and reading every entry.
#include "FuzzSupport.h"
#include "data/archive/Archive.h"
#include "file/codec/Compressor.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Appends v lowest byte first, whatever the machine's byte order: 0x0102 becomes 02 01 00 00.
void putU32(std::vector<unsigned char>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) {
    out.push_back(static_cast<unsigned char>(v >> (8 * i)));
  }
}

std::vector<unsigned char> compressed(const std::string& s, std::size_t* inPlace = nullptr) {
  return Compressor::compress(reinterpret_cast<const unsigned char*>(s.data()), s.size(), inPlace);
}

} // namespace

// A two-entry archive, one entry compressed and one plain, blocks of 4.
QM_FUZZ_SEEDS(seeds) {
  const std::string text = "member{name \"\x83\x6c\x83\x8d\"; HP 10,20; arts{shell shot; interval 30;}}\r\n";
  std::vector<unsigned char> archive;
  struct Entry {
    std::uint32_t block, stored, full, inPlace;
    std::vector<unsigned char> name;
  };
  std::vector<Entry> entries;
  std::size_t inPlace = 0;
  const std::vector<unsigned char> packed = compressed(text, &inPlace);
  // The first entry starts at block 0, and its full size is the 63 bytes of text. The compress
  // call above has to come first, as it fills inPlace.
  entries.push_back({0, static_cast<std::uint32_t>(packed.size()), static_cast<std::uint32_t>(text.size()),
                     static_cast<std::uint32_t>(inPlace), compressed("arc\\data\\shell.txt")});
  archive.insert(archive.end(), packed.begin(), packed.end());
  // Round up to a whole block with zero bytes, because entries are located by block number: 41
  // bytes become 44, and the next entry starts at block 11.
  archive.resize((archive.size() + 3) / 4 * 4);
  // Stored without compression, so all three sizes are the 5 bytes of "plain"; the block is taken
  // before those bytes are appended. The name is still compressed.
  entries.push_back({static_cast<std::uint32_t>(archive.size() / 4), 5, 5, 5, compressed("arc\\plain.txt")});
  archive.insert(archive.end(), {'p', 'l', 'a', 'i', 'n'});
  archive.resize((archive.size() + 3) / 4 * 4);
  const std::uint32_t tableBlock = static_cast<std::uint32_t>(archive.size() / 4);
  putU32(archive, static_cast<std::uint32_t>(entries.size()));
  for (const Entry& e : entries) {
    putU32(archive, e.block);
    putU32(archive, e.stored);
    putU32(archive, e.full);
    putU32(archive, e.inPlace);
    putU32(archive, static_cast<std::uint32_t>(e.name.size()));
    archive.insert(archive.end(), e.name.begin(), e.name.end());
  }
  // The archive ends with the block size and the block where the table starts, so the table's byte
  // offset is the product of these two numbers.
  putU32(archive, 4);
  putU32(archive, tableBlock);
  seeds.add("archive", archive);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The process id keeps fuzzers running side by side off each other's file; within one process
  // the same file is truncated and reused for the next input.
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
        // A halt here gives up on this entry's read but not on the input: the lookup by name below
        // still runs.
        archive.readEntry(i);
      } catch (const FuzzHalt&) {
      }
      // Looks the entry up by name as well, with forward slashes: arc\plain.txt is asked for as
      // arc/plain.txt. A halt in open or close reaches the outer catch and ends the input.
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
