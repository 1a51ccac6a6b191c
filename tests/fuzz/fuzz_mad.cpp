// Fuzz target: MAD movies.  The input is a whole movie in a memory block of
// exactly its size, played by the test player on the hand clock (looping,
// with frames late enough to be dropped and skipped) and every decoded frame
// drawn into a 16-bit window in all four modes.
#include "fuzzmad.h"
#include "mad.h"
#include "madplayer.h"

void fuzzsetup() { fuzzmadsetup(); }

std::vector<fuzzbytes> fuzzseeds() {
  std::vector<fuzzbytes> seeds;
  seeds.push_back(fuzzmadseed());
  seeds.push_back(buildmad({32, 32, 20 << 16, {madbusykey(32, 32, 1), madbusypredicted(32, 32, 2),
                                               madcopyall(32, 32, 1, 1, -2, "MADe")}}));
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  uint8_t *file = fuzzmadfile(data, size);
  if (file == nullptr) return 0;
  setcurrentwindow(fuzzmadscreen);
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
