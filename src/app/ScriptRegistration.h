#ifndef QM_APP_SCRIPTREGISTRATION_H
#define QM_APP_SCRIPTREGISTRATION_H

// The script layer's factories take named entries from the layers above it:
// this gives them every command and expression function the game has. Run
// at start-up, before any script, stage or list with expressions is read;
// running it again changes nothing.
//   reset                  back to the title (RootSequence::requestReset)
//   createParty, createEnemy, createGenerator, createPlayer, createEggUnit,
//   missionComplete, missionFailed, getArticle
//                          the battle's commands (battle/script/)
//   enemyUnitNumber, unitExist, unitNumber, unitHP, upgradeMode
//                          the battle's expression functions
//   shop, develop          the front end's screens (frontend/ScriptScreens.h)

void registerScriptExtensions();

#endif
