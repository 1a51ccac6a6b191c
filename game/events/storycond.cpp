// The storyline conditions.
#include "events/storycond.h"

#include "pending.h"

int32_t storycondition(int32_t condition, int32_t) {
  if (condition < firstcondition || condition > lastcondition) return 0;
  PENDING("the storyline condition tests");
  return 0;
}
