// The play-by-play history and the commentary areas against plain loops:
// posting an event (forwarding off) against storing its words into a ring,
// a search over the whole budget against walking the same back-links, and
// the area test of all twelve areas against the polygon test of prebuilt
// quads.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "events/pbp.h"
#include "events/pbpzones.h"
#include "mem.h"
#include "texpoly.h"

namespace {

// Scoped setup: memory opens before the ring is made, and the destructor frees the ring before
// closing memory. It also turns forwarding back on, so the setting doesn't outlast the run.
struct history {
  history() {
    initmem(1 << 22);
    pbptokeninit(pbpringwords);
    pbpenable(0);
  }
  ~history() {
    pbptokenfree();
    pbpenable(1);
    closemem();
  }
};

void BM_pbpaddtoken(benchmark::State &state) {
  history h;
  int32_t args[4] = {1, 2, 3, 4};
  int32_t i = 0;
  for (auto _ : state) {
    args[0] = i++;
    pbpaddtoken(3, 4, args);
  }
  benchmark::DoNotOptimize(pbptokens.ring[0]);
}
BENCHMARK(BM_pbpaddtoken);

void BM_plainringstore(benchmark::State &state) {
  std::array<uint32_t, pbpringwords> ring{};
  int32_t write = 0, last = -1;
  int32_t args[4] = {1, 2, 3, 4};
  int32_t i = 0;
  for (auto _ : state) {
    args[0] = i++;
    // Header word: event number in the low 16 bits, argument count above it, distance back to the
    // previous header in the top byte, 255 for the first event. An event takes six words, so later
    // headers are 0x06040003; adding pbpringwords keeps the distance positive once write has
    // wrapped.
    ring[size_t(write)] = 3u | (4u << 16) | (uint32_t(last < 0 ? 255 : (write - last + pbpringwords) % pbpringwords) << 24);
    last = write;
    write = (write + 1) % pbpringwords;
    ring[size_t(write)] = uint32_t(i);
    write = (write + 1) % pbpringwords;
    for (int32_t k = 0; k < 4; k++) {
      ring[size_t(write)] = uint32_t(args[k]);
      write = (write + 1) % pbpringwords;
    }
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(ring[0]);
}
BENCHMARK(BM_plainringstore);

// Every event is numbered 7, so a search for 99 never ends early on a match.
void fillzeroargs() {
  for (int32_t i = 0; i < 200; i++) pbpaddtoken(7, 0, nullptr);
}

void BM_pbpfindlast(benchmark::State &state) {
  history h;
  fillzeroargs();
  for (auto _ : state) benchmark::DoNotOptimize(pbpfindlast(99, -1, 0, nullptr));
}
BENCHMARK(BM_pbpfindlast);

void BM_backlinkwalk(benchmark::State &state) {
  history h;
  fillzeroargs();
  const uint32_t *ring = pbptokens.ring;
  for (auto _ : state) {
    // The budget counts ring words stepped over, not events.
    int32_t index = pbptokens.last, budget = 3 * (pbpringwords / 4), found = -1;
    while (budget > 0) {
      if (int16_t(ring[index] & 0xFFFF) == 99) {
        found = index;
        break;
      }
      // Read as signed, a top byte of 255 becomes -1 and ends the walk, as 0 does; a positive link
      // always shrinks the budget, so the loop must end.
      int32_t link = int8_t(ring[index] >> 24);
      if (link <= 0) break;
      index -= link;
      budget -= link;
      // Stepping back past the start wraps: index 2 less a link of 6 gives -4, four words before
      // the ring's end.
      if (index < 0) index += pbpringwords;
    }
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_backlinkwalk);

const std::array<std::array<int32_t, 2>, 8> points = {{
    {0, 0}, {1968, 100}, {-1500, -2000}, {0, -4000}, {1800, -4700}, {-300, 3000}, {100, 4300}, {700, -1400},
}};

void BM_pbpinarea(benchmark::State &state) {
  pbpzonelimits({2040, 4272, 1412, 4800});
  for (auto _ : state) {
    int32_t in = 0;
    for (const auto &p : points)
      for (int32_t a = 0; a < pbpareacount; a++) in += pbpinarea(a, p[0], p[1]);
    benchmark::DoNotOptimize(in);
  }
}
BENCHMARK(BM_pbpinarea);

void BM_pointinpolyquads(benchmark::State &state) {
  pbpzonelimits({2040, 4272, 1412, 4800});
  for (auto _ : state) {
    int32_t in = 0;
    for (const auto &p : points)
      for (const pbparea &a : pbpareas)
        for (int32_t v = 0; v < a.variants; v++)
          if (pointinpoly(p[0], p[1], 4, a.quads[size_t(v)].data()) != 0) {
            // One hit settles the area, so overlapping variants still add 1, not 2.
            in++;
            break;
          }
    benchmark::DoNotOptimize(in);
  }
}
BENCHMARK(BM_pointinpolyquads);

}  // namespace
