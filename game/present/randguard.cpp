// The presentation's guard of the match's generator.
#include "present/randguard.h"

#include "debug.h"
#include "engine/gamerand.h"

int32_t gamerandpresent = 0;

namespace {

// Guards nest (a frame calls the director): the outermost one checks.
int32_t guarddepth = 0;
// Each entry is named once.
constexpr int32_t namedmax = 16;
const char *named[namedmax] = {};
int32_t namedcount = 0;

void nameonce(const char *entry) {
  for (int32_t i = 0; i < namedcount; i++)
    if (named[i] == entry) return;
  if (namedcount < namedmax) named[namedcount++] = entry;
  debugprint("%s drew the match's random generator\n", entry);
}

}  // namespace

presentrandguard::presentrandguard(const char *e) : entry(e), state(getgamerand()) { guarddepth++; }

presentrandguard::~presentrandguard() {
  guarddepth--;
  if (guarddepth != 0 || getgamerand() == state) return;
  gamerandpresent++;
  nameonce(entry);
}

void presentrandreset() {
  gamerandpresent = 0;
  guarddepth = 0;
  namedcount = 0;
}
