// Reading arbitrary text as config.ini: parsed (a syntax error is the
// file's defined halt), then the settings read from the document, which
// must never halt; the settings written again read back unchanged.
#include "FuzzSupport.h"
#include "data/config/Config.h"
#include "file/nml/NmlElement.h"

#include <cstdint>
#include <string>

namespace {

bool sameSettings(const Config& a, const Config& b) {
  for (int i = 0; i < Config::SettingCount; ++i) {
    const auto setting = static_cast<Config::Setting>(i);
    if (a.value(setting) != b.value(setting)) {
      return false;
    }
  }
  return a.text() == b.text();
}

} // namespace

QM_FUZZ_SEEDS(seeds) {
  seeds.add("defaults", Config().text());
  seeds.add("hand-edited", "windowSize 3;BGM 0;BGMVolume 11;SEVolume -1;FPS 1;\r\nkey1{A 3;B;start 99999;}\r\n"
                           "key2{A 0x1f;}\r\npixelShader 1,2;omit \"1\";\r\n");
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  NmlElement root;
  root.setSourceName("config.ini");
  try {
    root.parse(text.c_str(), 0, true, "config.ini");
  } catch (const FuzzHalt&) {
    return 0;
  }
  Config config;
  config.read(root);
  NmlElement written;
  fuzzCheck(written.parseText(config.text().c_str()));
  Config again;
  again.read(written);
  fuzzCheck(sameSettings(config, again));
  return 0;
}
