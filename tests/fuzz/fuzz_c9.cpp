// Fuzz target: compression-9 data.  The input is a sound's data played
// through the once object (its room exactly the input, a heap copy of its
// size) and cut into chunks for the stream object, on both paths.
#include <cstring>
#include <vector>

#include "c9writer.h"
#include "cpu.h"
#include "fuzzchunks.h"
#include "fuzzmain.h"
#include "sndlib.h"

namespace {

fuzzchunks chunks{200, 2000, 7, 3};

int32_t source(const uint8_t **samples, int32_t *frames, int32_t *bytes) { return chunks.next(samples, frames, bytes); }

}  // namespace

std::vector<fuzzbytes> fuzzseeds() {
  std::vector<fuzzbytes> seeds;
  seeds.push_back(c9sound(2, {20, 40, 30, 35, 10, 20, 12, 18, 16, 16, 14, 17}, 5, 7, 30));
  c9writer w;
  w.header(1, 4, 2, 9);
  w.coefficients({40, 1, 63, 20, 0, 31, 5, 9, 16, 16, 3, 30});
  for (int s = 0; s < 4; s++) {
    w.subblock(255, 15, 63).phase(s & 1, s >> 1);
    for (int i = 0; i < 54; i++) w.twobit(i % 3 - 1);
  }
  seeds.push_back(w.finish());
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0 || size > (1 << 16)) return 0;
  std::vector<uint8_t> copy(data, data + size);
  static std::vector<uint8_t> out(64 * 1024);
  mixvoice &v = mixvoices[0];
  for (int mmx : {0, 1}) {
    ismmx = mmx;
    iSNDmixinit(0x8, nullptr);
    v.dataend = copy.data() + copy.size();
    int32_t frames = int32_t(size * 8);
    sndcodecs[24](0, v.codec.data(), copy.data(), frames, -1, -1, &v.decode, &v.query);
    for (int call = 0; call < 40; call++)
      if (v.decode(v.codec.data(), 1 + (call * 97) % 1500, out.data()) < 0) break;
    chunks.start(copy);
    sndstreampacket = source;
    sndcodecs[26](0, v.codec.data(), nullptr, 0, -1, -1, &v.decode, &v.query);
    for (int call = 0; call < 60; call++)
      if (v.decode(v.codec.data(), 1 + (call * 53) % 1200, out.data()) < 0) break;
    sndstreampacket = nullptr;
    v.dataend = nullptr;
  }
  return 0;
}
