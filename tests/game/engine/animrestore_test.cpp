// Animation states saved in the state blocks of one process and restored in
// another: the restored chains re-decode to the same frames and poses.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <array>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "animfixture.h"
#include "animwriter.h"
#include "engine/anim.h"
#include "engine/animset.h"
#include "engine/gameclock.h"
#include "engine/stateblk.h"
#include "matchharness.h"

namespace {

constexpr int32_t figures = 3;
constexpr int32_t furtherticks = 9;

// Channel i at frame f: a curve whose deltas change from frame to frame, so
// the key streams hold several delta records and repeat some.
animkeys curve(const std::string &name, int32_t frames, int32_t n, uint8_t flags, int32_t seed) {
  animkeys k;
  k.name = name;
  k.flags = flags;
  for (int32_t f = 0; f < frames; f++) {
    std::vector<int32_t> v;
    for (int32_t i = 0; i < n; i++) {
      int32_t step = (f / 3) % 4 - 1;
      v.push_back(i == 1 ? step * (i + seed) : seed * i - 40 + f * step * (i % 5 + 1) + (f * f) % (7 + i));
    }
    k.values.push_back(v);
  }
  return k;
}

std::vector<animkeys> entries() {
  return {curve("skateA", 16, 12, ae_cyclic, 1), curve("skateB", 16, 12, ae_cyclic, 2),
          curve("stop", 10, 12, ae_oneshot, 3), curve("wave", 7, 12, 0, 4)};
}

// One position group and two rotation groups; the mirror exchanges the rotations.
const animmask masks[] = {{0, 0x2u}};
const uint8_t mirror[] = {0, 2, 1};
const animskeleton layout{1, 2, masks, mirror, nullptr};

// Every figure's chain after each further tick: clock, each record's frame,
// the pose and the pose half-way to the next tick, floats written exactly.
std::string play(std::array<int32_t, figures> &slots) {
  std::ostringstream text;
  char number[48];
  for (int32_t t = 0; t < furtherticks; t++) {
    advancegameclock(333);
    for (int32_t &slot : slots) updateanims(&slot);
    text << "tick " << t << " clock " << getgameclock() << "\n";
    for (int32_t &slot : slots) {
      text << " chain";
      for (animstate *s = animat(slot); s != nullptr; s = animnext(s))
        text << " [" << s->row << " f" << s->frame << " b" << int32_t(s->blendflags) << "]";
      std::vector<float> pose(9, 0.0f), between(9, 0.0f);
      animpose(animat(slot), &layout, pose.data());
      animposeinterp(animat(slot), &layout, between.data(), getgameclock() + 166);
      for (float v : pose) std::snprintf(number, sizeof(number), " %a", double(v)), text << number;
      text << " |";
      for (float v : between) std::snprintf(number, sizeof(number), " %a", double(v)), text << number;
      text << "\n";
    }
  }
  return text.str();
}

std::string readfile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The saved file: clock, the figures' slots, then the state blocks' bytes.
struct savedfile {
  int32_t clock;
  std::array<int32_t, figures> slots;
  std::vector<uint8_t> blocks;
};

void writesaved(const std::string &path, const savedfile &f) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char *>(&f.clock), sizeof(f.clock));
  out.write(reinterpret_cast<const char *>(f.slots.data()), sizeof(f.slots));
  out.write(reinterpret_cast<const char *>(f.blocks.data()), std::streamsize(f.blocks.size()));
}

bool readsaved(const std::string &path, savedfile &f) {
  std::string bytes = readfile(path);
  size_t head = sizeof(f.clock) + sizeof(f.slots);
  if (bytes.size() < head) return false;
  std::memcpy(&f.clock, bytes.data(), sizeof(f.clock));
  std::memcpy(f.slots.data(), bytes.data() + sizeof(f.clock), sizeof(f.slots));
  f.blocks.assign(bytes.begin() + std::ptrdiff_t(head), bytes.end());
  return true;
}

// The child's work: a fresh pool, the saved blocks restored, the same ticks played.
class restorechild : public testing::Environment {
 public:
  void SetUp() override {
    const char *in = std::getenv("RINK_ANIMRESTORE_IN");
    const char *out = std::getenv("RINK_ANIMRESTORE_OUT");
    if (in == nullptr || out == nullptr) return;
    savedfile f{};
    if (!readsaved(in, f)) std::exit(2);
    int32_t code = 0;
    {
      animfixture fx(entries());
      animbanks[0] = fx.bank;
      if (int32_t(f.blocks.size()) != stateblocksize(restoresizes) ||
          loadstateblocks(restoresizes, f.blocks) != int32_t(f.blocks.size()))
        code = 3;
      if (code == 0) {
        setgameclock(f.clock);
        std::ofstream(out, std::ios::binary) << play(f.slots);
      }
      animbanks[0] = nullptr;
    }
    std::exit(code);
  }
};
testing::Environment *const child = testing::AddGlobalTestEnvironment(new restorechild);

}  // namespace

TEST(AnimRestoreAcross, PlayingChainsRestoredInAnotherProcessDecodeTheSame) {
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("rinkanimrestore." + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir);
  std::string mine;
  {
    animfixture fx(entries());
    animbanks[0] = fx.bank;  // the bank stands as set 0: rows 0..3
    std::vector<animrequest> r;
    for (int32_t i = 0; i < 4; i++) {
      r.push_back(fx.request(i, 0x0002));  // loop, no events
      r.back().row = i;
      r.back().handler = animentryhandler(r.back().entry);
    }
    animrequest mirrored = r[1];
    mirrored.flags = 0x0003;
    mirrored.scale = 1.5f;
    animrequest held = r[2];
    held.flags = 0x0004;
    animrequest slow = r[3];
    slow.timescale = 2.0f;
    std::array<int32_t, figures> slots = {-1, -1, -1};
    ASSERT_NE(startanim(&slots[0], &r[0]), nullptr);
    ASSERT_NE(startanim(&slots[1], &mirrored), nullptr);
    ASSERT_NE(startanim(&slots[2], &held), nullptr);
    for (int32_t t = 0; t < 3; t++) fx.tick(&slots[0]), updateanims(&slots[1]), updateanims(&slots[2]);
    ASSERT_NE(blendanim(&slots[0], &r[1], 6), nullptr);
    ASSERT_NE(appendanim(animat(slots[1]), &slow, 0.5f), nullptr);
    for (int32_t t = 0; t < 2; t++) fx.tick(&slots[0]), updateanims(&slots[1]), updateanims(&slots[2]);
    ASSERT_NE(blendanim(&slots[2], &r[0], 4), nullptr);
    ASSERT_NE(blendanim(&slots[0], &r[3], 5), nullptr);  // a second crossfade over the first
    fx.tick(&slots[0]), updateanims(&slots[1]), updateanims(&slots[2]);
    // Every chain is mid-blend or mid-overlay when saved.
    for (int32_t slot : slots) ASSERT_NE(animnext(animat(slot)), nullptr);
    savedfile f{getgameclock(), slots, std::vector<uint8_t>(size_t(stateblocksize(restoresizes)))};
    ASSERT_EQ(savestateblocks(restoresizes, f.blocks), int32_t(f.blocks.size()));
    writesaved((dir / "saved").string(), f);
    mine = play(slots);
    animbanks[0] = nullptr;
  }
  std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string out = (dir / "restored").string();
  std::string command = "RINK_ANIMRESTORE_IN='" + (dir / "saved").string() + "' RINK_ANIMRESTORE_OUT='" + out +
                        "' '" + exe + "' --gtest_filter=AnimRestoreAcross.* > /dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::string theirs = readfile(out);
  EXPECT_FALSE(mine.empty());
  EXPECT_EQ(theirs, mine);
  std::filesystem::remove_all(dir);
}

// Every record of a played match restores to the bytes it had, also a record
// whose frame counter has stepped past its last frame (an ended one-shot, a
// one-frame entry): the restore runs on the live pool every 50 ticks and
// must change nothing.
TEST(AnimRestore, EveryRecordOfAPlayedMatchRestoresToItsOwnBytes) {
  harnessstart();
  for (int32_t t = 0; t < 3000; t++) {
    harnesstick(scriptedtick(t));
    if (t % 50 != 49) continue;
    int32_t n = animctl.count;
    std::vector<animstate> saved;
    saved.resize(size_t(n));
    for (int32_t i = 0; i < n; i++) saved[size_t(i)] = *animat(i);
    restoreanimstates();
    for (int32_t i = 0; i < n; i++) {
      const animstate &live = saved[size_t(i)];
      const animstate *back = animat(i);
      ASSERT_EQ(memcmp(&live, back, animstatesavesize), 0)
          << "tick " << t << " record " << i << " row " << live.row << " frame " << live.frame << "/" << back->frame;
    }
  }
  harnessstop();
}
