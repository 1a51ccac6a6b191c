// The stream reader: a 20 MB stream file of 3,000-byte chunks from the page
// cache through the ring (block reads, cutting, taking and releasing every
// chunk), driven by hand, against plain reads of the same 16,384-byte blocks
// through the file layer.  Bytes per second are in the counters.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "asfwriter.h"
#include "cdstream.h"
#include "file.h"
#include "filefixture.h"
#include "mem.h"
#include "threads.h"

namespace {

constexpr size_t filebytes = 20 << 20;

tempdrive &drive() {
  static std::unique_ptr<tempdrive> d;
  if (!d) {
    initmem(1 << 23);
    uint32_t bytes = 1;
    freesyspages(allocsyspages(&bytes));
    d = std::make_unique<tempdrive>();
    asfwriter w;
    std::vector<uint8_t> payload = patternbytes(3000);
    while (w.bytes.size() + 3008 <= filebytes) w.chunk("SCDl", payload);
    w.end();
    writebytes(d->host("bench.asf"), w.bytes);
  }
  return *d;
}

void BM_StreamReaderRing(benchmark::State &state) {
  drive();
  int64_t bytes = 0;
  for (auto _ : state) {
    cdstream *s = initstreammanual(102400, 16384, 0);
    playstreamfile(s, "BENCH.ASF");
    // As the streamer does: every chunk there is taken in one go, then the
    // reader refills the ring.
    for (bool more = true; more;) {
      runstreamreader(s);
      more = false;
      for (uint8_t *c; (c = getstreamchunk(s)) != nullptr;) {
        if (c == streamexhaustedvalue()) break;
        more = true;
        bytes += int64_t(c[4] | (c[5] << 8) | (c[6] << 16));
        releasestreamchunk(s, c);
      }
    }
    delstream(s);
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_StreamReaderRing)->Unit(benchmark::kMillisecond);

void BM_PlainBlockReads(benchmark::State &state) {
  drive();
  std::vector<uint8_t> block(16384);
  int64_t bytes = 0;
  for (auto _ : state) {
    int32_t h = 0;
    opensysfile("BENCH.ASF", FM_READ | FM_SHAREREAD | FM_SEQUENTIAL, 0, &h);
    for (int32_t got; (got = readsysfile(h, block.data(), 16384)) > 0;) {
      bytes += got;
      benchmark::DoNotOptimize(block.data());
    }
    closesysfile(h);
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_PlainBlockReads)->Unit(benchmark::kMillisecond);

}  // namespace
