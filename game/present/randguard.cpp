// The presentation's guard of the match's generator.
#include "present/randguard.h"

#include <array>

#include "debug.h"
#include "engine/gamerand.h"

int32_t gamerandpresent = 0;

namespace {

// Guards nest (a frame calls the director): the outermost one checks.
int32_t guarddepth = 0;
// Each entry is named once.
std::array<const char *, 16> named{};
int32_t namedcount = 0;

void nameonce(const char *entry) {
  for (int32_t i = 0; i < namedcount; i++)
    if (named[size_t(i)] == entry) return;
  if (namedcount < int32_t(named.size())) named[size_t(namedcount++)] = entry;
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
