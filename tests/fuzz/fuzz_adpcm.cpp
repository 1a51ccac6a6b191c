// Fuzz target: block ADPCM data.  The input is the sample data of a sound,
// played as mono and as stereo through the once and the looping objects, and
// cut into chunks for the stream objects, on both paths; every read must
// stay inside the input, which is a heap copy of exactly its size, and
// inside each chunk.
#include <cstring>
#include <vector>

#include "cpu.h"
#include "fuzzchunks.h"
#include "fuzzmain.h"
#include "sndlib.h"
#include "xaencode.h"

namespace {

fuzzchunks chunks{120, 500, 5, 2};

int32_t source(const uint8_t **samples, int32_t *frames, int32_t *bytes) { return chunks.next(samples, frames, bytes); }

}  // namespace

std::vector<fuzzbytes> fuzzseeds() {
  std::vector<int16_t> ramp;
  for (int i = 0; i < 200; i++) ramp.push_back(int16_t(i * 150 - 15000));
  return {xaencode(ramp, 1), xaencode(ramp, 2)};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0 || size > (1 << 16)) return 0;
  std::vector<uint8_t> copy(data, data + size);
  static std::vector<uint8_t> out(64 * 1024);
  mixvoice &v = mixvoices[0];
  for (int mmx : {0, 1}) {
    ismmx = mmx;
    iSNDmixinit(0x8, nullptr);
    for (int channels : {1, 2}) {
      int32_t frames = int32_t(size / size_t(15 * channels)) * 28;
      if (frames == 0) continue;
      int32_t loopstart = data[0] % frames, loopend = frames - 1 - (size > 1 ? data[1] % (frames - loopstart) : 0);
      for (int looping : {0, 1}) {
        int slot = (channels == 1 ? 16 : 20) + looping;
        sndcodecs[size_t(slot)](0, v.codec.data(), copy.data(), frames, looping ? loopstart : -1,
                                looping ? loopend : -1, &v.decode, &v.query);
        int32_t asked = 0;
        for (int call = 0; call < 40 && asked < 3 * frames + 100; call++) {
          int32_t n = 1 + (call * 37) % 300;
          if (v.decode(v.codec.data(), n, out.data()) < 0) break;
          asked += n;
        }
      }
      chunks.start(copy);
      sndstreampacket = source;
      sndcodecs[size_t(channels == 1 ? 18 : 22)](0, v.codec.data(), nullptr, 0, -1, -1, &v.decode, &v.query);
      for (int call = 0; call < 60; call++)
        if (v.decode(v.codec.data(), 1 + (call * 41) % 400, out.data()) < 0) break;
      sndstreampacket = nullptr;
    }
  }
  return 0;
}
