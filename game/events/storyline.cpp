// The storylines of the commentary.
#include "events/storyline.h"

#include "pending.h"

void storylineperiodreset() {
  PENDING("the storylines");
}

int32_t storylinelineup(int32_t *, int32_t) {
  PENDING("the storyline line-up");
  return 0;
}

int32_t storylinestatline(int32_t) {
  PENDING("the storyline statistics lines");
  return 0;
}
