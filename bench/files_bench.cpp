// Files and archives: archive look-up by name against a hash map built once,
// a whole-file load against a plain read, and the library's CRC against zlib's.
#include <benchmark/benchmark.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "benchfiles.h"
#include "bytes.h"
#include "crc.h"
#include "errors.h"
#include "loadfile.h"
#include "locatbig.h"
#include "mem.h"
#include "plat/files.h"

#ifdef RINK_HAVE_ZLIB
#include <zlib.h>
#endif

namespace {

// A "BIGF" archive of n entries "file00000.dat" ... with 4 bytes each.
std::vector<uint8_t> makearchive(int n) {
  std::vector<std::string> names;
  for (int i = 0; i < n; i++) {
    char name[32];
    snprintf(name, sizeof name, "file%05d.dat", i);
    names.push_back(name);
  }
  // The header takes 16 bytes plus, per entry, a 4-byte offset, a 4-byte size, the name and its
  // terminating zero, hence the 9. The 13-character names make that 22 bytes each, so 1000 entries
  // give a header of 22016 bytes and an archive of 26016.
  size_t header = 16;
  for (const std::string &s : names) header += 9 + s.size();
  // The zero fill also supplies the terminator after each name and the entries' data, neither of
  // which is written below.
  std::vector<uint8_t> out(header + 4 * static_cast<size_t>(n), 0);
  memcpy(out.data(), "BIGF", 4);
  put32be(&out[8], static_cast<uint32_t>(n));
  put32be(&out[12], static_cast<uint32_t>(header));
  size_t at = 16;
  for (int i = 0; i < n; i++) {
    // Offsets count from the start of the archive, in big-endian order like the other numbers; the
    // data blocks follow the header in entry order, 4 bytes apart.
    put32be(&out[at], static_cast<uint32_t>(header + 4 * static_cast<size_t>(i)));
    put32be(&out[at + 4], 4);
    memcpy(&out[at + 8], names[i].data(), names[i].size());
    at += 9 + names[i].size();
  }
  return out;
}

// Names in capitals, spread over the whole table.
std::vector<std::string> wantednames(int n) {
  std::vector<std::string> wanted;
  for (int i = 0; i < 64; i++) {
    char name[32];
    // 7919 shares no factor with 1000 or 10000, so the 64 names are distinct; with n = 1000 they
    // begin at entries 0, 919 and 838.
    snprintf(name, sizeof name, "FILE%05d.DAT", (i * 7919) % n);
    wanted.push_back(name);
  }
  return wanted;
}

void BM_ArchiveLookupByName(benchmark::State &state) {
  int n = static_cast<int>(state.range(0));
  std::vector<uint8_t> archive = makearchive(n);
  bigview v = wholebig(archive.data(), static_cast<int32_t>(archive.size()));
  std::vector<std::string> wanted = wantednames(n);
  size_t i = 0;
  for (auto _ : state) {
    int32_t offset = 0, size = 0;
    // The mask cycles through the 64 wanted names, which works because 64 is a power of two. They
    // are in capitals and the archive's in small letters, so a hit needs a look-up that ignores
    // case.
    benchmark::DoNotOptimize(findbigentry(v, wanted[i++ & 63].c_str(), 0, &offset, &size));
  }
}
BENCHMARK(BM_ArchiveLookupByName)->Arg(1000)->Arg(10000);

void BM_HashMapLookupByName(benchmark::State &state) {
  int n = static_cast<int>(state.range(0));
  std::vector<uint8_t> archive = makearchive(n);
  // Built once: folded name -> (offset, size).
  std::unordered_map<std::string, std::pair<int32_t, int32_t>> map;
  bigview v = wholebig(archive.data(), static_cast<int32_t>(archive.size()));
  // A null name with a position walks the directory, giving each entry's name, offset and size.
  // This happens before the timed loop, so the map's building costs nothing in the result.
  for (int p = 0; p < n; p++) {
    int32_t offset = 0, size = 0;
    std::string name = findbigentry(v, nullptr, p, &offset, &size);
    for (char &c : name) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    map.emplace(name, std::make_pair(offset, size));
  }
  std::vector<std::string> wanted = wantednames(n);
  size_t i = 0;
  for (auto _ : state) {
    // Copying and folding the key is timed, since the map compares exact bytes and a caller would
    // have to fold each name first.
    std::string key = wanted[i++ & 63];
    for (char &c : key) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    benchmark::DoNotOptimize(map.find(key));
  }
}
BENCHMARK(BM_HashMapLookupByName)->Arg(1000)->Arg(10000);


void BM_LoadFileAdr(benchmark::State &state) {
  benchfolder folder;
  size_t size = static_cast<size_t>(state.range(0));
  writefile(folder.root / "data.bin", size);
  initmem(64 << 20);
  for (auto _ : state) {
    void *block = loadfileadr("DATA.BIN", 0);
    benchmark::DoNotOptimize(block);
    // Freeing the block on every pass keeps repeated 4 MB loads from using up the 64 MB given to
    // initmem.
    purgememadr(block);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_LoadFileAdr)->Arg(64 << 10)->Arg(4 << 20);

void BM_PlainRead(benchmark::State &state) {
  benchfolder folder;
  size_t size = static_cast<size_t>(state.range(0));
  writefile(folder.root / "data.bin", size);
  std::string path = (folder.root / "data.bin").string();
  for (auto _ : state) {
    // The buffer is allocated and cleared on every pass, and the file opened and closed, so this
    // too is a whole load and not just the read.
    std::vector<char> buffer(size);
    FILE *f = fopen(path.c_str(), "rb");
    benchmark::DoNotOptimize(fread(buffer.data(), 1, size, f));
    fclose(f);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_PlainRead)->Arg(64 << 10)->Arg(4 << 20);

std::vector<uint8_t> &sixteenmegabytes() {
  // Filled once, on the first call, which both CRC benchmarks make before their timed loops. The
  // fixed seed gives the same bytes in every run, and the returned reference avoids copying 16 MB.
  static std::vector<uint8_t> data = [] {
    std::vector<uint8_t> d(16 << 20);
    std::mt19937 random(1);
    for (uint8_t &b : d) b = static_cast<uint8_t>(random());
    return d;
  }();
  return data;
}

void BM_CrcBlock16MB(benchmark::State &state) {
  std::vector<uint8_t> &data = sixteenmegabytes();
  for (auto _ : state) benchmark::DoNotOptimize(crcblock(data.data(), static_cast<int32_t>(data.size())));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_CrcBlock16MB);

#ifdef RINK_HAVE_ZLIB
void BM_ZlibCrc32_16MB(benchmark::State &state) {
  std::vector<uint8_t> &data = sixteenmegabytes();
  // Starting from 0 on each pass makes every CRC independent of the last one.
  for (auto _ : state) benchmark::DoNotOptimize(crc32(0, data.data(), static_cast<uInt>(data.size())));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_ZlibCrc32_16MB);
#endif

}  // namespace
