// Fuzz target: MAD data through the video nodes.  The input is a whole video
// in a memory block of exactly its size, opened as a node (looping or not, by
// the input's first byte), played on the hand clock through system-task ticks
// on time, late enough to drop and to skip, and shown into a 16-bit window at
// its size and doubled.
#include "frontend/video.h"
#include "fuzzmad.h"

void fuzzsetup() { fuzzmadsetup(); }

std::vector<fuzzbytes> fuzzseeds() {
  std::vector<fuzzbytes> seeds;
  seeds.push_back(fuzzmadseed());
  seeds.push_back(buildmad({32, 32, 0x108000, {madbusykey(32, 32, 1), madcopyall(32, 32, 1, 1, -2, "MADe"),
                                               madbusypredicted(32, 32, 2), madflatkey(32, 32, 40)}}));
  seeds.push_back(buildmad({16, 16, 1 << 16, {madflatkey(16, 16, 10), madcopyall(16, 16, 0, 0, 1)}, maddamage::lengthzero}));
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  uint8_t *file = fuzzmadfile(data, size);
  if (file == nullptr) return 0;
  setcurrentwindow(fuzzmadscreen);
  const int32_t options = data[0] & 1;
  const int32_t doubled = data[0] & 2;
  videonode *n = videoopen(file, "fuzz", -4, 3, doubled, options, 1, nullptr, 0);
  if (n != nullptr) {
    for (uint32_t step : {16u, 17u, 70u, 1u, 140u, 33u, 500u, 5000u, 2u}) {
      plat::advanceclock(step);
      videotask(0, 0);
      videoblit(n);
    }
    videorestart(n);
    plat::advanceclock(200);
    videotask(0, 0);
    videoclose(n);
  }
  clearcurrentwindow();
  return 0;
}
