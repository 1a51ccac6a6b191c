// Fuzz target: stand-alone patch files added to a created bank.  The input is
// a patch file in a block of the library's memory of exactly its size; the
// add must read nothing outside it, and a patch it accepts is played at keys
// 0, 60 and 127 through a few server ticks (hardware voices mixed by the
// driver), then removed again.
#include "bankwriter.h"
#include "fuzzaudio.h"
#include "fuzzmain.h"
#include "plat/mmtimer.h"

namespace {

int32_t createdbank = -1;

// Server ticks through the platform clock, so that the driver also mixes
// its hardware voices into the output.
void serve(int ticks) { plat::advancetimers(uint32_t(10 * ticks)); }

}  // namespace

void fuzzsetup() {
  fuzzstartaudio();
  plat::sounddriver().give3dbuffers.store(true);
  plat::sounddriver().play3dresult.store(0);
  void *memory = reservememadr("fuzzcreated", SNDbankcreatesize(2), 0);
  createdbank = SNDbankcreate(2, memory);
}

std::vector<fuzzbytes> fuzzseeds() {
  std::vector<fuzzbytes> seeds;
  seeds.push_back(patchfile(simplepatch()));
  patchwriter rich;
  sampledesc looped;
  looped.frames = 40;
  looped.loopstart = 5;
  looped.loopend = 30;
  looped.quality = 50;
  rich.param(10, 2).param(13, 20).param(17, 30).param(37, 2);
  rich.table(18, std::vector<uint8_t>(128, 100)).envelope({{3, 127}, {0, 50}, {-1, 20}});
  rich.param(30, 4).table(29, {127, 90, 60, 90}).param(33, 3).table(32, {60, 64, 68}).param(34, 50);
  rich.filler(2).longtag(0x50, 300).sample(looped).endtimbre();
  sampledesc hw;
  hw.bits = 8;
  hw.frames = 16;
  hw.method = 2;
  hw.hwfield = true;
  rich.param(11, 2).sample(hw);
  seeds.push_back(patchfile(rich));
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 4 || size > (1 << 20) || createdbank < 0) return 0;
  uint8_t *patch = fuzzinputblock("fuzzpatch", data, size);
  int32_t index = -1;
  if (SNDbankaddpat(createdbank, &index, patch) >= 0) {
    fuzzplaykeys(createdbank, index, serve, [](int32_t h, int) {
      SNDpos3d(h, 0x4000, 0x1000);
      serve(3);
    });
    SNDbankremovepat(createdbank, index);
  }
  purgememadr(patch);
  return 0;
}
