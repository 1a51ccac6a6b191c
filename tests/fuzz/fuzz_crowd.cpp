// Fuzz target: crowd files.  The input is a crowd file in a block of the
// library's memory of exactly its size; the set-up must read nothing outside
// it, and a crowd it accepts is started and served for 1,000 ticks while
// events, controller levels, volumes, pauses and resumes taken from the
// input's bytes come in, then restored.
#include "bankwriter.h"
#include "crowdwriter.h"
#include "fuzzaudio.h"
#include "fuzzmain.h"

namespace {
int32_t crowdbank = -1;
}  // namespace

void fuzzsetup() {
  fuzzstartaudio();
  bankwriter w;
  for (int i = 0; i < 4; i++) {
    sampledesc s;
    s.frames = 200;
    s.loopstart = 0;
    s.loopend = 199;
    patchwriter p;
    p.param(10, 2).sample(s);
    w.patches.push_back(p);
  }
  w.patches.push_back(simplepatch(50));
  void *image = placebank(w.build());
  if (SNDbankadd(&crowdbank, image) < 0) crowdbank = -1;
}

std::vector<fuzzbytes> fuzzseeds() {
  std::vector<fuzzbytes> seeds;
  crowdwriter c;
  c.layers = {0, 1, -1, 2, 3, -1, 7, -1};
  c.share = 40;
  c.lowspread = 10;
  c.highspread = 30;
  c.risespread = 20;
  c.fallspread = 20;
  c.events[0] = crowdeventdesc{true, 4, 100, 300, 65536, 20000};
  c.events[3] = crowdeventdesc{true, -1, -50, 500, -65536, -1};
  c.events[9] = crowdeventdesc{true, 4, 400, 511, 1 << 24, 1 << 30};
  seeds.push_back(c.build());
  crowdwriter plain;
  plain.layers[0] = 0;
  plain.added = 1;
  plain.share = 200;
  seeds.push_back(plain.build());
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 4 || size > (1 << 20) || crowdbank < 0) return 0;
  uint8_t *file = fuzzinputblock("fuzzcrowd", data, size);
  if (SNDcrowdinit(crowdbank, file) == 0) {
    SNDcrowdstart(data[size - 1] & 127);
    for (int t = 0; t < 1000; t++) {
      uint8_t b = data[size_t(t) % size];
      if (t % 37 == 0) SNDcrowdevent(b & 15);
      if (t % 101 == 0) SNDcrowdcontrol((b * 2) & 511);
      if (t % 211 == 0) SNDcrowdvol(b & 127);
      if (t % 307 == 0) SNDcrowdpause(b & 31);
      if (t % 307 == 120) SNDcrowdresume(b & 15);
      if (t == 900) SNDcrowdstop();
      if (t == 901) SNDcrowdstart(100);
      fuzzserveaudio(1);
    }
    SNDcrowdrestore();
  }
  purgememadr(file);
  return 0;
}
