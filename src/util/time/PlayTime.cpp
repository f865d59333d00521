/*
 * Carries low into high: after low 16777214 comes low 0, high plus one.
 */
#include "util/time/PlayTime.h"

void PlayTime::increment() {
  low += 1;
  if (low >= lowLimit) {
    high += 1;
    low = 0;
  }
}
