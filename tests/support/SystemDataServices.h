#ifndef QM_TESTS_SUPPORT_SYSTEMDATASERVICES_H
#define QM_TESTS_SUPPORT_SYSTEMDATASERVICES_H

// SystemData with what it needs to run: the sample game's sound lists and
// waves and its folding containers in the working folder (it loads the
// system sounds at once, its sounds play through the wave cache and the
// voice queue, and Shells name their containers), the resource manager and
// the voice queue. Files the test wrote itself are kept.

#include "data/SystemData.h"
#include "render/resource/ResourceManager.h"
#include "sound/SoundEffectQueue.h"
#include "support/SampleData.h"
#include "util/service/Services.h"

#include <filesystem>

namespace QmTest {

inline SystemData& startSystemData(ServiceRegistry& services) {
  std::error_code error;
  if (!std::filesystem::equivalent(std::filesystem::current_path(), QM_GAME_DIR, error)) {
    for (const char* name : {"arc/system/sound", "arc/sound", "arc/picture/foldingContainer", "arc/picture/white.tga"}) {
      const std::filesystem::path target(name);
      std::filesystem::create_directories(target.parent_path());
      std::filesystem::copy(std::filesystem::path(QM_GAME_DIR) / name, target,
                            std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);
    }
  }
  if (!services.find<ResourceManager>()) {
    services.create<ResourceManager>();
  }
  if (!services.find<SoundEffectQueue>()) {
    services.create<SoundEffectQueue>();
  }
  return services.create<SystemData>();
}

} // namespace QmTest

#endif
