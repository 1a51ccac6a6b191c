// The play-by-play event history.
#include "events/pbp.h"

#include "pending.h"

void pbpdumplog() {
  PENDING("the play-by-play history");
}

void pbpenable(int32_t) {
  PENDING("the play-by-play history");
}
