// The rink announcer's speech ring and service.
#include "events/rinkspeech.h"

#include "pending.h"

void rinkspeechservice() {
  PENDING("the rink speech");
}
