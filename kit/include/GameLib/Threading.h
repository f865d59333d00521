#ifndef GAMELIB_THREADING_H
#define GAMELIB_THREADING_H

// The kit's threading: mutexes, events, worker-pool jobs and sleep.

#include "GameLib/Threading/Event.h"
#include "GameLib/Threading/Mutex.h"
#include "GameLib/Threading/Thread.h"

#endif
