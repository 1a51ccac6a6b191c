// The game sound layer's start and stop, its stream and speech channels and
// the front-end bank's start and stop.
#include "events/gsndchan.h"

#include "events/gsnd.h"
#include "pending.h"
#include "timer.h"

std::vector<gsndchancall> gsndchancalls;
sentencedonecallback gsndsentencedone = nullptr;
int32_t gsndsayanswer = -2;
int32_t gsndsentenceplaying = 0;

int32_t gsndhornstate = 0;
int32_t gsndfxbusset = 0;

// The notes are kept for the tests; a long-running program keeps only the
// most recent ones so that the list cannot grow without end.
void gsndnote(const char *name, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) {
  if (gsndchancalls.size() >= gsndchankept)
    gsndchancalls.erase(gsndchancalls.begin(), gsndchancalls.begin() + gsndchankept / 2);
  gsndchancalls.push_back({name, a, b, c, d, e, getticks()});
}

namespace {
void note(const char *name, int32_t a = 0, int32_t b = 0, int32_t c = 0, int32_t d = 0, int32_t e = 0) {
  gsndnote(name, a, b, c, d, e);
}
}  // namespace

int32_t GSNDspeechinit(int32_t mode) {
  PENDING("the speech channel");
  note("GSNDspeechinit", mode);
  gsndsentencedone = nullptr;
  return 0;
}

int32_t GSNDspeechclose() {
  PENDING("the speech channel");
  note("GSNDspeechclose");
  return 0;
}

void GSNDspeechhold() {
  PENDING("the speech channel");
  note("GSNDspeechhold");
}

// Nothing can be said yet: the answer is the one for a sentence without
// speech, and the done callback runs as it would then.
int32_t GSNDsaysentence(int32_t kind, int32_t a, int32_t b, int32_t c, int32_t d) {
  PENDING("the announcer's sentences");
  note("GSNDsaysentence", kind, a, b, c, d);
  if (kind < 0 || kind > 5) return -4;
  if (gsndsayanswer == 0) return 0;
  if (gsndsentencedone != nullptr) gsndsentencedone();
  return -2;
}

void GSNDsetsentencedone(sentencedonecallback done) {
  PENDING("the speech channel");
  note("GSNDsetsentencedone");
  gsndsentencedone = done;
}

int32_t GSNDsentenceplaying() {
  PENDING("the speech channel");
  return gsndsentenceplaying;
}

void GSNDspeechdelay(int32_t ticks) {
  PENDING("the speech channel");
  note("GSNDspeechdelay", ticks);
}

int32_t GSNDspeechvol(int32_t level, int32_t time) {
  PENDING("the speech channel");
  if (!GSNDactive(gsnd_speech)) return -1;
  note("GSNDspeechvol", level, time);
  gsnd.speechvol = static_cast<uint8_t>(level < 0 ? 0 : level > 100 ? 100 : level);
  return 0;
}

void gsndhornstep() {
  PENDING("the period horn");
  note("gsndhornstep", gsndhornstate);
}

void gsndsentencestep() {
  PENDING("the speech channel");
  note("gsndsentencestep");
}
