// Fuzz target: MAD movies.  The input is a whole movie in a memory block of
// exactly its size, played by the test player on the hand clock (looping,
// with frames late enough to be dropped and skipped) and every decoded frame
// drawn into a 16-bit window in all four modes.
#include <cstring>

#include "createw.h"
#include "fuzzmain.h"
#include "mad.h"
#include "madplayer.h"
#include "madwriter.h"
#include "mem.h"
#include "plat/clock.h"
#include "row.h"

namespace {

window *screen = nullptr;

}  // namespace

void fuzzsetup() {
  initmem(64 << 20);
  initrow();
  screen = createwindowadr(160, 120, 16, defaultmemtype);
  plat::setmanualclock(true);
}

std::vector<fuzzbytes> fuzzseeds() {
  std::vector<fuzzbytes> seeds;
  seeds.push_back(buildmad({16, 16, 33 << 16, {madflatkey(16, 16, 10), madcopyall(16, 16, -3, 2, 5)}}));
  seeds.push_back(buildmad({32, 32, 20 << 16, {madbusykey(32, 32, 1), madbusypredicted(32, 32, 2),
                                               madcopyall(32, 32, 1, 1, -2, "MADe")}}));
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0 || size > (1 << 20)) return 0;
  uint8_t *file = static_cast<uint8_t *>(reservememadr("fuzz.mad", static_cast<int32_t>(size), defaultmemtype));
  if (file == nullptr) return 0;
  memcpy(file, data, size);
  setcurrentwindow(screen);
  madplayer p;
  int32_t mode = 0;
  p.show = [&](const madplayer &m) { blitmovieframe(-8, 4, m.last, m.width, m.height, mode++ & 3); };
  if (madopen(&p, file, size, true)) {
    for (uint32_t step : {40u, 10u, 70u, 140u, 33u, 500u, 1u}) {
      plat::advanceclock(step);
      madupdate(&p);
    }
    madclose(&p);
  }
  clearcurrentwindow();
  purgememadr(file);
  return 0;
}
