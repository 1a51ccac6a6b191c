// Unpacking throughput: the LZ format (and the other formats) against zlib's
// inflate on the same content, in output bytes a second.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "packwriter.h"
#include "unpack.h"

namespace {

// Measures how fast packed blocks of one shared content are turned back into plain bytes. The
// generator here feeds content, which builds the data once; each packer benchmark packs it and
// passes the block to unpackformat, which checks the result and then times it, while inflatebench
// does the same work through zlib. The generator's state runs on through all parts of the content,
// so adding or dropping a call changes the bytes that follow.
uint32_t nextrandom(uint32_t &x) { return x = x * 1664525 + 1013904223; }

// About 2 MB in the shapes of game data: text, records of a table, a 16-bit
// image with gradients and flat areas, animation-like curves and some noise.
const bytes &content() {
  static const bytes data = [] {
    bytes d;
    uint32_t x = 2024;
    const char *words[] = {"goal", "save", "pass", "shot", "penalty", "period", "faceoff", "power play", "icing",
                           "offside", "the", "and", "of", "to", "rebound", "slapshot", "wrist shot", "boarding"};
    while (d.size() < 500000) {
      // The top four bits give an index from 0 to 15, inside the list. High bits are used because
      // the low bits of such a generator repeat after short periods.
      std::string w = words[nextrandom(x) >> 28];
      d.insert(d.end(), w.begin(), w.end());
      d.push_back((nextrandom(x) >> 29) == 0 ? '\n' : ' ');
    }
    for (uint32_t i = 0; i < 40000; i++) {
      // A record is 12 bytes, and the team number changes every 800 records: record 1000 has team
      // 1 and its number stored as 0xE8, 0x03.
      uint32_t team = i / 800, stat = nextrandom(x) >> 27;
      d.insert(d.end(), {uint8_t(team), 0, uint8_t(i), uint8_t(i >> 8), uint8_t(stat), 0, 0, 0x40, uint8_t(stat * 3),
                         0, 0xFF, 0xFF});
    }
    for (uint32_t y = 0; y < 256; y++)
      for (uint32_t px = 0; px < 512; px++) {
        // Every third diagonal of 64-pixel squares is flat; the rest packs 5, 6 and 5 bits. At px
        // 100, y 8 that is 6 << 11 | 2 << 5 | 4 = 0x3044, stored low byte first.
        uint16_t p = (px / 64 + y / 64) % 3 == 0 ? 0x7BEF : uint16_t(((px >> 4) << 11) | ((y >> 2) << 5) | (px & 31));
        d.push_back(uint8_t(p));
        d.push_back(uint8_t(p >> 8));
      }
    for (uint32_t i = 0; i < 50000; i++) {
      // Values stay between -20000 and 20003, so the upper two of the four bytes are both 0 or
      // both 0xFF.
      int32_t v = int32_t(20000 * std::sin(i * 0.01)) + int32_t(nextrandom(x) >> 30);
      d.insert(d.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
    }
    for (uint32_t i = 0; i < 100000; i++) d.push_back(uint8_t(nextrandom(x) >> 24));
    return d;
  }();
  return data;
}

void unpackformat(benchmark::State &state, const bytes &block) {
  const bytes &plain = content();
  bytes target(plain.size());
  // Checked once before timing, so a block that unpacks wrongly reports an error and no speed.
  if (unpackbycode(block, target) != int32_t(plain.size()) || target != plain) {
    state.SkipWithError("the block does not unpack to the content");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(unpackbycode(block, target));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(plain.size()));
  state.counters["ratio"] = double(block.size()) / double(plain.size());
}

void tokpackbench(benchmark::State &state) {
  // Static, so packing happens once even when the benchmark is entered again.
  static const bytes block = packtokpack(content());
  unpackformat(state, block);
}
BENCHMARK(tokpackbench);

void huffmanbench(benchmark::State &state) {
  static const bytes block = packhuffman(content(), 0x30);
  unpackformat(state, block);
}
BENCHMARK(huffmanbench);

void bytepairsbench(benchmark::State &state) {
  static const bytes block = packbytepairs(content());
  unpackformat(state, block);
}
BENCHMARK(bytepairsbench);

void runlengthbench(benchmark::State &state) {
  static const bytes block = packrunlength(content());
  unpackformat(state, block);
}
BENCHMARK(runlengthbench);

// zlib at a given level on the same content.
void inflatebench(benchmark::State &state) {
  const bytes &plain = content();
  uLongf packedlength = compressBound(uLong(plain.size()));
  bytes packed(packedlength);
  if (compress2(packed.data(), &packedlength, plain.data(), uLong(plain.size()), int(state.range(0))) != Z_OK) {
    state.SkipWithError("compress2 failed");
    return;
  }
  // compress2 has replaced the worst-case bound with the real length; the ratio below needs the
  // trimmed size.
  packed.resize(packedlength);
  bytes target(plain.size());
  for (auto _ : state) {
    // uncompress reads the room from length and writes the output size back, so it is set anew for
    // each call.
    uLongf length = uLongf(target.size());
    benchmark::DoNotOptimize(uncompress(target.data(), &length, packed.data(), uLong(packed.size())));
    benchmark::ClobberMemory();
  }
  if (target != plain) state.SkipWithError("inflate gave other bytes");
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(plain.size()));
  state.counters["ratio"] = double(packed.size()) / double(plain.size());
}
BENCHMARK(inflatebench)->Arg(1)->Arg(6)->Arg(9);

}  // namespace
