/*
 * Defines the one shared pass counter, zero before the first pass.
 */
#include "util/time/FrameCounter.h"

int FrameCounter = 0;
