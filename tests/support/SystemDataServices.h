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

// Frees the Shell and article lists and every list whose records point into
// them (the drop tables into the articles, the map objects into the Shells),
// so that all of them read their files again together on next use. Whatever
// else holds their records (a campaign, a battle) must be gone before and
// made again after.
inline void reloadShellsAndArticles(SystemData& data) {
  data.drop.clear();
  data.mapObject.clear();
  data.article.clear();
  data.shell.clear();
}

} // namespace QmTest

#endif
