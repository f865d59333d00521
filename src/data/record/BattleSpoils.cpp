/*
 * Turns the scene drops counted during a battle into articles in the spoils, one weighted draw per
 * drop.
 */
#include "data/record/BattleSpoils.h"

#include "data/definition/DropTable.h"

void BattleSpoils::rollSceneDrops(int level, int difficulty) {
  SceneDropTable table;
  table.build(level + 5 * difficulty - 1);
  const bool canPick = !table.articles.empty() && table.weights.sum() != 0.f;
  for (int i = 0; i < sceneDrops && canPick; ++i) {
    // After 1024 misses the first entry.
    if (const Article* article = table.articles[static_cast<std::size_t>(table.weights.pickRetry())]) {
      addArticle(*article);
    }
  }
  // Zeroed even when nothing could be picked, so a second call adds nothing.
  sceneDrops = 0;
}
