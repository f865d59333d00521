// Writes a seed corpus per target into the folder given: valid streams,
// a small archive and a save file, so the fuzzer starts from real shapes.
#include "file/File.h"
#include "file/codec/Compressor.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// fopen creates no folders, so the target's subfolder must exist beforehand; when the file can't
// be opened, nothing is written.
void writeFile(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

// Little-endian by shifting, so the bytes don't depend on the host: 300 is written as 2C 01 00 00.
void putU32(std::vector<unsigned char>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) {
    out.push_back(static_cast<unsigned char>(v >> (8 * i)));
  }
}

// inPlace is optional; the entry names are compressed without it, as the table has no field for
// their in-place size.
std::vector<unsigned char> compressed(const std::string& s, std::size_t* inPlace = nullptr) {
  return Compressor::compress(reinterpret_cast<const unsigned char*>(s.data()), s.size(), inPlace);
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  const std::string text = "member{name \"\x83\x6c\x83\x8d\"; HP 10,20; arts{shell shot; interval 30;}}\r\n"
                           "member{name \"\x83\x82\x83\x8b\x83\x5c\"; HP 10,20; arts{shell shot; interval 30;}}\r\n";

  // fuzz_decompress reads these two bytes high byte first, giving a capacity of 256, enough for
  // the 128 bytes of text to decode completely.
  std::vector<unsigned char> stream = {0x01, 0x00}; // capacity prefix
  const std::vector<unsigned char> c = compressed(text);
  stream.insert(stream.end(), c.begin(), c.end());
  writeFile(dir + "/fuzz_decompress/text", stream);
  writeFile(dir + "/fuzz_decode_file/save", encodeFile(text));
  // Copied by iterators, so the seed has no terminating zero byte.
  writeFile(dir + "/fuzz_nml/list", std::vector<unsigned char>(text.begin(), text.end()));
  // Second bytes '\\', '{' and '}', a comment, quotes, blanks and an empty name.
  const std::string tricky = "// \x83\x7b\r\n\x83\x5c \x95\x5c,\x83\x7b;n\x83\x7d{x \" a \" , ,b ,;}{q;}\r\n";
  writeFile(dir + "/fuzz_nml/tricky", std::vector<unsigned char>(tricky.begin(), tricky.end()));

  // A two-entry archive, one entry compressed and one plain, blocks of 4.
  std::vector<unsigned char> archive;
  struct Entry {
    std::uint32_t block, stored, full, inPlace;
    std::vector<unsigned char> name;
  };
  std::vector<Entry> entries;
  std::size_t inPlace = 0;
  const std::vector<unsigned char> packed = compressed(text, &inPlace);
  // Block 0, as the packed bytes go in first; inPlace was set by the compress call just above.
  entries.push_back({0, static_cast<std::uint32_t>(packed.size()), static_cast<std::uint32_t>(text.size()),
                     static_cast<std::uint32_t>(inPlace), compressed("arc\\data\\shell.txt")});
  archive.insert(archive.end(), packed.begin(), packed.end());
  // Zero padding up to the next multiple of 4, so that the division below is exact: 50 bytes
  // become 52, which makes the next block 13.
  archive.resize((archive.size() + 3) / 4 * 4);
  entries.push_back({static_cast<std::uint32_t>(archive.size() / 4), 5, 5, 5, compressed("arc\\plain.txt")});
  archive.insert(archive.end(), {'p', 'l', 'a', 'i', 'n'});
  archive.resize((archive.size() + 3) / 4 * 4);
  // Taken after the padding and before the entry count is appended, so it points at the count that
  // opens the table.
  const std::uint32_t tableBlock = static_cast<std::uint32_t>(archive.size() / 4);
  putU32(archive, static_cast<std::uint32_t>(entries.size()));
  for (const Entry& e : entries) {
    putU32(archive, e.block);
    putU32(archive, e.stored);
    putU32(archive, e.full);
    putU32(archive, e.inPlace);
    // Names vary in length, so the compressed length goes before the bytes; a record takes 20
    // bytes plus its name and is not padded.
    putU32(archive, static_cast<std::uint32_t>(e.name.size()));
    archive.insert(archive.end(), e.name.begin(), e.name.end());
  }
  // These last two numbers, block size and table block, follow the final name directly, so they
  // can be found from the end of the file.
  putU32(archive, 4);
  putU32(archive, tableBlock);
  writeFile(dir + "/fuzz_archive/archive", archive);
  return 0;
}
