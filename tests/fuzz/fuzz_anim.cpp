// Fuzz target: animation banks (.4da).  The input is a bank; the check must
// read only inside it, and a bank it accepts must decode every frame of
// every entry (and step once past the last) inside it too.  The bank is a heap
// copy of exactly the input's size, so a read past its end shows.
#include <cstring>

#include "animwriter.h"
#include "engine/anim.h"
#include "fuzzmain.h"

namespace {

animkeys fuzzkeys(const std::string &name, int32_t frames, int32_t channels, int32_t step) {
  animkeys k;
  k.name = name;
  for (int32_t f = 0; f < frames; f++) {
    std::vector<int32_t> v;
    for (int32_t i = 0; i < channels; i++) v.push_back(i == 1 ? (f % 3) - 1 : ((f * step * (i + 1)) % 300) - 150);
    k.values.push_back(v);
  }
  // Some frames repeat the previous step, so that records are reused.
  k.frameflags.assign(size_t(frames), 0);
  return k;
}

}  // namespace

std::vector<fuzzbytes> fuzzseeds() {
  std::vector<fuzzbytes> seeds;
  seeds.push_back(buildanimbank(std::vector<animkeys>{fuzzkeys("one", 1, 3, 1)}));
  seeds.push_back(buildanimbank(std::vector<animkeys>{fuzzkeys("walk", 6, 4, 3), fuzzkeys("turn", 2, 9, 7)}));
  seeds.push_back(buildanimbank(std::vector<animkeys>{fuzzkeys("long", 40, 12, 5)}));
  seeds.push_back(buildanimbank(std::vector<animkeys>{synthanimentry(17), synthanimentry(260), synthanimentry(1300)}));
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > (1 << 20)) return 0;
  uint8_t *bank = new uint8_t[size];
  if (size != 0) memcpy(bank, data, size);
  if (checkanimbank(bank, int32_t(size)) == 0) {
    for (int32_t i = 0; i < animbankcount(bank); i++) {
      animstate s{};
      s.bank = bank;
      s.entry = animbankentry(bank, i);
      fuzzcheck(s.entry != nullptr);
      rewindanim(&s);
      int32_t frames = animentryframes(s.entry);
      for (int32_t f = 0; f <= frames; f++) stepanim(&s);
      seekanim(&s, 0);
      animframeflags(&s);
    }
  }
  delete[] bank;
  return 0;
}
