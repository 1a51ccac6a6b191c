// Fuzz target: stream files.  The input is a stream file, read through a
// small ring by the stream reader driven by hand (chunks taken and released
// in an order drawn from the input), every chunk handled by the streamer, and
// the listed data pulled through a stream voice of each format and
// compression on both mixer paths.  Reads must stay inside the ring and
// every chunk.
#include <cstring>

#include "asfwriter.h"
#include "cdstream.h"
#include "cpu.h"
#include "fuzzmain.h"
#include "mem.h"
#include "sndlib.h"
#include "threads.h"

namespace {

struct format {
  int32_t slot;
  uint8_t bits, channels, compression;
};
constexpr format formats[] = {{2, 8, 1, 0}, {6, 8, 2, 0}, {10, 16, 1, 0}, {14, 16, 2, 0},
                              {18, 16, 1, 7}, {22, 16, 2, 7}, {26, 16, 1, 9}};

// Pulls the listed chunks through a stream voice of format f.
void play(const format &f, int32_t mmx) {
  ismmx = mmx;
  iSNDmixinit(0x8, nullptr);
  sndvoices[0].bits = f.bits;
  sndvoices[0].channels = f.channels;
  sndvoices[0].compression = f.compression;
  sndstream.channel = 0;
  mixvoice &v = mixvoices[0];
  sndcodecs[size_t(f.slot)](0, v.codec.data(), nullptr, 0, -1, -1, &v.decode, &v.query);
  static std::vector<uint8_t> out(64 * 1024);
  for (int call = 0; call < 24; call++)
    if (v.decode(v.codec.data(), 1 + (call * 53) % 500, out.data()) < 0) break;
}

}  // namespace

void fuzzsetup() {
  initmem(1 << 24);
  uint32_t bytes = 1;
  freesyspages(allocsyspages(&bytes));
}

std::vector<fuzzbytes> fuzzseeds() {
  std::vector<fuzzbytes> seeds;
  for (int32_t compression : {0, 7, 9}) {
    asfformat f;
    f.compression = compression;
    asfwriter w;
    w.header(f).datachunks(6, 300);
    int32_t at = w.offset();
    w.pcm(50).loop(at).end();
    seeds.push_back(w.bytes);
  }
  asfformat stereo8;
  stereo8.bits = 8;
  stereo8.channels = 2;
  asfwriter w;
  w.header(stereo8).datachunks(3, 900).chunk("SCXl", {1, 2, 3}).chunk("SCDl", {}, 3).end();
  seeds.push_back(w.bytes);
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0 || size > (1 << 16)) return 0;
  writebytes(fuzzdrive().host("fuzz.asf"), std::vector<uint8_t>(data, data + size));
  cdstream *s = initstreammanual(40960, 16384, 0);
  if (s == nullptr) return 0;
  s->report = 0;
  playstreamfile(s, "FUZZ.ASF");

  iSNDresetstream();
  sndstream.stream = s;
  sndstream.setup = 1;
  sndstream.playstate = stream_playing;  // no voice is started from here
  sndstream.notifycountdown = -1;
  sndstreampacket = iSNDstreampacket;

  // Chunks are handled as they come; now and then the listed ones are played
  // out, so that the ring keeps moving.
  size_t pick = 0;
  for (int round = 0; round < 400; round++) {
    runstreamreader(s);
    uint8_t *c = getstreamchunk(s);
    if (c == streamexhaustedvalue()) break;
    if (c == nullptr) {
      if (sndstream.chunkslisted == 0 && sndstream.current == nullptr) break;
      const format &f = formats[data[pick++ % size] % std::size(formats)];
      play(f, data[pick % size] & 1);
      continue;
    }
    iSNDstreamparsechunk(c);
    if (sndstream.chunkslisted > 4) play(formats[data[pick++ % size] % std::size(formats)], 0);
  }
  for (const format &f : formats) play(f, 1);

  iSNDresetstream();
  sndvoices[0] = platformvoice{};
  delstream(s);
  return 0;
}
