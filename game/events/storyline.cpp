// The storylines of the commentary.
#include "events/storyline.h"

#include "pending.h"

void storylineperiodreset() {
  PENDING("the storylines");
}
