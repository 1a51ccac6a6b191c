// The notes of the sound layer's calls from the front end, and the effects
// bus state.
#include "events/gsndchan.h"

#include "timer.h"

std::vector<gsndchancall> gsndchancalls;
int32_t gsndfxbusset = 0;

// The notes are kept for the tests; a long-running program keeps only the
// most recent ones so that the list cannot grow without end.
void gsndnote(const char *name, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) {
  if (gsndchancalls.size() >= gsndchankept)
    gsndchancalls.erase(gsndchancalls.begin(), gsndchancalls.begin() + gsndchankept / 2);
  gsndchancalls.push_back({name, a, b, c, d, e, getticks()});
}
