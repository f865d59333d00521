// Loading arbitrary bytes as a save slot, the way the load window does:
// the slot's bytes read and checked (SaveFile), then the campaign read from
// the body, against the sample game's definition lists. A slot either
// reads invalid and leaves the campaign as it was, or loads; a loaded
// campaign saves a slot that loads again to the same headline.
#include "FuzzSupport.h"
#include "data/SystemData.h"
#include "data/campaign/Campaign.h"
#include "data/save/SaveFile.h"
#include "file/codec/FileCodec.h"
#include "render/resource/ResourceManager.h"
#include "sound/SoundEffectQueue.h"
#include "util/math/RandomUtil.h"
#include "util/service/Services.h"

#include "GameLib/Graphics/Manager.h"

#include <cstdint>
#include <memory>
#include <string>

namespace {

// The services a campaign reads through, made once.
ServiceRegistry& services() {
  static ServiceRegistry* registry = [] {
    useSampleGameFolder();
    // The lists' containers make textures: a device without a window.
    GameLib::Graphics::Manager::useRecordingBackend(800, 600);
    auto* made = new ServiceRegistry;
    ServiceRegistry::install(made);
    made->create<ResourceManager>();
    made->create<SoundEffectQueue>();
    made->create<SystemData>();
    made->create<GameRandom>(1u);
    return made;
  }();
  return *registry;
}

std::string slotText(const Campaign& campaign) {
  SaveFile file;
  file.build(campaign);
  MyString text;
  NmlElement::write(text, file.document(), false);
  return text;
}

} // namespace

// A new game's slot, encoded as the game writes it and as plain text.
QM_FUZZ_SEEDS(seeds) {
  services();
  Campaign campaign;
  campaign.setNewGameDefaults();
  campaign.appendLog("log line");
  const std::string text = slotText(campaign);
  seeds.add("new-game.sav", encodeFile(text));
  seeds.add("new-game.txt", text);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  services();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  SaveFile file;
  Campaign campaign;
  campaign.setNewGameDefaults();
  const MyString before = campaign.makeHeadline();
  if (!file.readBytes(bytes.c_str(), bytes.size())) {
    fuzzCheck(file.isInvalid());
    return 0;
  }
  if (!campaign.read(file.document())) {
    fuzzCheck(campaign.makeHeadline() == before);
    return 0;
  }
  const std::string saved = slotText(campaign);
  SaveFile again;
  fuzzCheck(again.readBytes(saved.c_str(), saved.size()));
  Campaign reloaded;
  fuzzCheck(reloaded.read(again.document()));
  fuzzCheck(reloaded.makeHeadline() == campaign.makeHeadline());
  return 0;
}
