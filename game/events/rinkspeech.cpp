// The rink announcer's speech ring and service.
#include "events/rinkspeech.h"

#include "pending.h"

void rinkspeechservice() {
  PENDING("the rink speech");
}

void rinkspeechidle() {
  PENDING("the announcer's idle cues");
}

void rinkspeechperiodend() {
  PENDING("the announcer's period end");
}

void rinkspeechlineup(int32_t) {
  PENDING("the announcer's line-ups");
}

void announceplayer(int32_t, int32_t) {
  PENDING("the announcer's stars");
}
