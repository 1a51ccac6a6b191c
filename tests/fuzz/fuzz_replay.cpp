// Fuzz target: recorded replays and the saved games that carry them.  A
// small recorder (a 2,048-byte buffer whose keyframes hold an 8-byte probe)
// makes the well-formed bodies; the input replaces a body's recording and
// ring fields (from the end of the game-data block on, the body's own bytes
// where the input is shorter).  A body the load refuses changes nothing; one
// it takes is walked record by record from its oldest keyframe inside the
// buffer.  Byte 0 of the input also sends it through the file reader.
#include <array>
#include <cstring>

#include "bytes.h"
#include "engine/actors.h"
#include "engine/gameclock.h"
#include "engine/gamedata.h"
#include "engine/matchtick.h"
#include "engine/replay.h"
#include "engine/stateblk.h"
#include "engine/tickcmd.h"
#include "fuzzmain.h"
#include "matchharness.h"
#include "mem.h"
#include "savefile.h"

namespace {

std::array<uint8_t, 8> probe{};
fuzzbytes good;                // the body the recorder holds between inputs
std::vector<fuzzbytes> bodies;  // the seeds' bodies

fuzzbytes body() {
  fuzzbytes b(size_t(replaysave({}, 0)));
  replaysave(b, 1);
  return b;
}

void record(int32_t &clock, int32_t ticks) {
  for (int32_t n = 0; n < ticks; n++) {
    clock += 333;
    setgameclock(clock);
    std::pair<int32_t, uint32_t> words[2] = {{0, 0x10000000u | uint32_t(n * 77)}, {6, 0x10000000u | uint32_t(n)}};
    tickcommand t = plaintick(n % 5 == 0 ? std::span<const std::pair<int32_t, uint32_t>>(words, 2)
                                         : std::span<const std::pair<int32_t, uint32_t>>(words, 1));
    replayappend(t);
    if (n % 9 == 8) replaykeyframe();
    probe[size_t(n % 8)]++;
  }
}

}  // namespace

void fuzzsetup() {
  defaultmemtype = 1;
  initmem(17825792);
  fuzzdrive();
  mstate = matchstate{};
  replayreset();
  registerstateblock("PROBE", probe.data(), 8, 8);
  replayalloc(2048);
  int32_t clock = 0;
  setgameclock(clock);
  replayrecord(1);
  record(clock, 20);
  bodies.push_back(body());
  record(clock, 200);  // round the buffer
  bodies.push_back(body());
  replaystoprecord();
  good = body();
}

std::vector<fuzzbytes> fuzzseeds() {
  std::vector<fuzzbytes> seeds;
  for (const fuzzbytes &b : bodies) {
    fuzzbytes s{0};
    s.insert(s.end(), b.begin() + gamedatasize, b.end());
    seeds.push_back(s);
  }
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1 || size - 1 > good.size() - size_t(gamedatasize)) return 0;
  fuzzbytes bad = good;
  memcpy(bad.data() + gamedatasize, data + 1, size - 1);
  bool fromfile = (data[0] & 1) != 0;
  int32_t taken = 0;
  if (fromfile) {
    fuzzcheck(trysavefileadr("C:\\FUZZ.GAM", bad.data(), int32_t(bad.size())) == int32_t(bad.size()));
    std::vector<uint8_t> tail(size_t(stateblocksize(restoresizes) + replaytailhead));
    taken = replayreadfile("C:\\FUZZ.GAM", tail);
  } else {
    taken = replayload(bad);
  }
  if (taken == 0) {
    // What a load takes (the game data, the recording, its ring) is as it was.
    size_t taking = good.size() - size_t(sb_blocks - sb_clock) - size_t(stateblocksize(restoresizes));
    fuzzbytes now = body();
    fuzzcheck(memcmp(now.data(), good.data(), taking) == 0);
    return 0;
  }
  fuzzbytes now = body();
  const uint8_t *fields = now.data() + now.size() - size_t(sb_blocks) - size_t(stateblocksize(restoresizes));
  int32_t oldest = int32_t(get32le(fields + sb_oldest));
  if (int32_t(get32le(fields + sb_count)) > 0) {
    replayloadkeyframe(oldest);
    std::array<uint8_t, replaymaxrecord> rec{};
    int32_t steps = 0;
    while (replaynextrecord(rec.data()) >= 0 && steps < 100000) {
      tickcommand command{};
      replaydecodecommand(rec.data(), replaymaxrecord, &command);
      steps++;
    }
    fuzzcheck(steps < 100000);
  }
  fuzzcheck(replayload(good) == 1);
  return 0;
}
