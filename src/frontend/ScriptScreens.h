#ifndef QM_FRONTEND_SCRIPTSCREENS_H
#define QM_FRONTEND_SCRIPTSCREENS_H

// The script commands that open the front end's screens: "shop" (the shop
// of its article list) and "develop" (weapon development). A script waits
// on either until the player leaves the screen.

// Gives the script command table the two commands (at start-up).
void registerFrontEndScriptCommands();

#endif
