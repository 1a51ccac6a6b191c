// Fuzz target: sound banks.  The input is a bank image in a block of the
// library's memory of exactly its size; the add must read nothing outside
// it, and a bank it accepts plays each patch at keys 0, 60 and 127, bends,
// pans and stops it through a few server ticks, and is removed again.
#include "bankwriter.h"
#include "fuzzaudio.h"
#include "fuzzmain.h"

void fuzzsetup() { fuzzstartaudio(); }

std::vector<fuzzbytes> fuzzseeds() {
  std::vector<fuzzbytes> seeds;
  bankwriter a;
  a.patches = {std::nullopt, simplepatch(), std::nullopt};
  seeds.push_back(a.build());
  patchwriter rich;
  sampledesc looped;
  looped.frames = 40;
  looped.loopstart = 5;
  looped.loopend = 30;
  looped.quality = 50;
  rich.param(10, 2).param(13, 20).param(15, 10).param(17, 30).param(36, 40).param(37, 2);
  rich.table(18, std::vector<uint8_t>(128, 100)).table(21, std::vector<uint8_t>(128, 64));
  rich.table(23, std::vector<uint8_t>(128, 70)).envelope({{3, 127}, {0, 50}, {-1, 20}});
  rich.param(30, 4).table(29, {127, 90, 60, 90}).param(33, 3).table(32, {60, 64, 68}).param(34, 50);
  rich.filler(2).longtag(0x50, 300).sample(looped).endtimbre();
  sampledesc stereo;
  stereo.channels = 2;
  stereo.bits = 8;
  stereo.frames = 20;
  stereo.method = 1;
  rich.param(3, 0).param(4, 59).sample(stereo).endtimbre();
  sampledesc hw;
  hw.frames = 16;
  hw.method = 2;
  hw.hwfield = true;
  rich.param(11, 3).param(6, 110).sample(hw);
  bankwriter b;
  b.version = 4;
  b.patches = {rich, simplepatch(8)};
  seeds.push_back(b.build());
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 4 || size > (1 << 20)) return 0;
  uint8_t *image = fuzzinputblock("fuzzbank", data, size);
  int32_t bank = -1;
  if (SNDbankadd(&bank, image) >= 0) {
    int32_t count = iSNDbankpatchcount(image);
    for (int32_t patch = 0; patch < count && patch < 64; patch++) {
      fuzzplaykeys(bank, patch, fuzzserveaudio, [](int32_t h, int key) {
        SNDpan(h, key);
        SNDautovol(h, 2, -1);
        fuzzserveaudio(3);
        SNDstop(h);
      });
    }
    SNDbankremove(bank);
  }
  purgememadr(image);
  return 0;
}
