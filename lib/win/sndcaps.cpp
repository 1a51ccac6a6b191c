// The audio library's start-up query.
#include "snd.h"

#include "pending.h"

int32_t SNDcaps(int32_t) {
  PENDING("the audio library and its sound driver");
  return 0;
}
