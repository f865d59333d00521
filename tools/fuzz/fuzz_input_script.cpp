// Parsing arbitrary text as an --input script: either a one-line error
// naming the file, or steps whose keys are known codes, with no keys before
// the first step.
#include "FuzzSupport.h"
#include "input/InputScript.h"

#include <cstdint>
#include <string>

QM_FUZZ_SEEDS(seeds) {
  seeds.add("quit", "# The quit button (Esc) goes down at frame 30.\n30 esc\n");
  seeds.add("keys", "0\n1 a z 0 9 space\n  # a comment\n\n5 shift ctrl f1 f12\r\n7 up down left right enter\n9\n");
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  GameLib::Internal::InputScript script;
  std::string error;
  if (!script.parse(text, "fuzz.txt", &error)) {
    fuzzCheck(error.find("fuzz.txt") != std::string::npos && error.find('\n') == std::string::npos);
    return 0;
  }
  for (unsigned frame : {0u, 1u, 29u, 30u, 1000u, 0xffffffffu}) {
    for (int code : script.keysAt(frame)) {
      fuzzCheck(code > 0);
    }
  }
  return 0;
}
