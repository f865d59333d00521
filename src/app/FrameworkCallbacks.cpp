// The game's side of the kit's two callbacks (replaced by the start-up code).
#include "GameLib/Framework.h"

void GameLib::Framework::configure() {}
void GameLib::Framework::update() {}
