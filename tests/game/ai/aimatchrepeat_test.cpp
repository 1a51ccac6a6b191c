// Whole matches of two computer teams played again: one seed gives the same
// state blocks after every tick in another process; a recorded match plays
// back from its first keyframe with the live state of every tick; each
// keyframe restored reaches the next with that keyframe's state; a match
// saved midway resumes in a fresh process as it would have gone on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/actors.h"
#include "engine/flow.h"
#include "engine/matchdrv.h"
#include "engine/replay.h"
#include "engine/stateblk.h"
#include "matchharness.h"
#include "matchwatch.h"
#include "plat/files.h"
#include "sanitized.h"
#include "timer.h"

namespace {

// A whole match; one still without shots never ends its shootout, and
// stops well into it.  Under the sanitizers: the first minutes of the match.
constexpr int32_t wholematch = sanitizedbuild ? 2400 : 40000;
constexpr int32_t midway = sanitizedbuild ? 1200 : 9000;
constexpr int32_t resumedticks = 2000;

const aimatchspec seeded{3, 1, 424242u, 0};

// One hash of every state block.
uint64_t statehash() { return blockshash(true); }

bool ended() { return aimatchfinished(); }

// Ticks the running match up to limit ticks or its end; the hash after each.
std::vector<uint64_t> tickhashes(int32_t limit) {
  std::vector<uint64_t> out;
  for (int32_t t = 0; t < limit && !ended(); t++) {
    harnesstick(plaintick());
    out.push_back(statehash());
  }
  return out;
}

void writehashes(const std::string &path, const std::vector<uint64_t> &h) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char *>(h.data()), std::streamsize(h.size() * sizeof(uint64_t)));
}

std::vector<uint64_t> readhashes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<uint64_t> h(bytes.size() / sizeof(uint64_t));
  if (!h.empty()) std::memcpy(h.data(), bytes.data(), h.size() * sizeof(uint64_t));
  return h;
}

// The first tick whose hashes differ, -1 when none do.
int32_t firstdifference(const std::vector<uint64_t> &a, const std::vector<uint64_t> &b) {
  for (size_t i = 0; i < a.size() && i < b.size(); i++)
    if (a[i] != b[i]) return int32_t(i);
  return a.size() == b.size() ? -1 : int32_t(std::min(a.size(), b.size()));
}

constexpr char savedrive = 'E';
constexpr char savepath[] = "E:\\AIMATCH.SAV";

// The other process's work, chosen by the environment: "play" plays the
// seeded match, "resume" restores the saved match in a new match; either
// writes the hash after every tick to the output file and ends the process.
class repeatchild : public testing::Environment {
 public:
  void SetUp() override {
    const char *job = std::getenv("RINK_AIMATCH_JOB");
    const char *out = std::getenv("RINK_AIMATCH_OUT");
    const char *dir = std::getenv("RINK_AIMATCH_DIR");
    if (job == nullptr || out == nullptr) return;
    std::string what = job;
    harnessstart(aimatchplan(seeded), harnessanims::match);
    int32_t code = 0;
    if (what == "play") {
      writehashes(out, tickhashes(wholematch));
    } else if (what == "resume" && dir != nullptr) {
      plat::setdrive(savedrive, dir);
      if (replayrestorefile(savepath) == 1)
        writehashes(out, tickhashes(resumedticks));
      else
        code = 3;
    } else {
      code = 2;
    }
    harnessstop();
    std::fflush(stdout);
    std::_Exit(code);
  }
};
testing::Environment *const child = testing::AddGlobalTestEnvironment(new repeatchild);

// A folder of the test's own, removed at the end, with the drive that names it.
struct repeatfolder : testing::Test {
  std::filesystem::path dir;
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("rinkaimatch." + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    plat::setdrive(savedrive, dir.string().c_str());
  }
  void TearDown() override {
    harnessreset();
    plat::setdrive(savedrive, nullptr);
    std::filesystem::remove_all(dir);
  }
  // Runs this test program again with a job; its exit status.
  int32_t runchild(const std::string &job, const std::string &out) {
    std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string command = "RINK_AIMATCH_JOB=" + job + " RINK_AIMATCH_OUT='" + out + "' RINK_AIMATCH_DIR='" +
                          dir.string() + "' '" + exe + "' --gtest_filter=aimatchrepeat.* > /dev/null 2>&1";
    return std::system(command.c_str());
  }
};

using aimatchrepeat = repeatfolder;

// Ticks the match and keeps the hash of every tick by its clock.  A replay
// played back keeps no instant-replay request (the presentation takes one
// only while no replay plays), so the recording is compared with the live
// match on the blocks of play; leaving it restores them all.
void runlive(int32_t ticks, std::map<int32_t, uint64_t> &live) {
  for (int32_t t = 0; t < ticks && !ended(); t++) {
    harnesstick(plaintick());
    live[mstate.gameclock] = playhash();
  }
}

// Plays recorded frames of 4 timer ticks at 120 Hz until the recording ends;
// each tick played is compared with the live hash of its clock.  The ticks
// played and the clock of the first mismatch (-1 none).
std::pair<int32_t, int32_t> playback(const std::map<int32_t, uint64_t> &live, int32_t untilclock) {
  int32_t played = 0, mismatch = -1;
  for (int32_t f = 0; f < 200000 && replayended == 0 && mstate.gameclock < untilclock; f++) {
    int32_t before = mstate.gameclock;
    timerticks.store(timerticks.load() + 4);
    matchframe();
    if (mstate.gameclock == before) continue;
    played++;
    auto it = live.find(mstate.gameclock);
    if (mismatch < 0 && (it == live.end() || it->second != playhash())) mismatch = mstate.gameclock;
  }
  return {played, mismatch};
}

// The recorder's keyframe times, oldest first.
std::vector<int32_t> keyframetimes() {
  std::vector<uint8_t> body(size_t(replaysave({}, 0)));
  replaysave(body, 1);
  const uint8_t *after = body.data() + (body.size() - size_t(sb_blocks) - size_t(stateblocksize(restoresizes)));
  auto word = [&](int32_t offset) {
    return int32_t(uint32_t(after[offset]) | uint32_t(after[offset + 1]) << 8 | uint32_t(after[offset + 2]) << 16 |
                   uint32_t(after[offset + 3]) << 24);
  };
  int32_t oldest = word(sb_oldest), count = word(sb_count);
  std::vector<int32_t> times;
  for (int32_t k = 0; k < count; k++) times.push_back(word(sb_times + 4 * ((oldest + k) % replaykeyframes)));
  return times;
}

// The recorder's playback paces itself on the timer.
struct pacedtimer {
  pacedtimer() {
    timerfrequency.store(120);
    timerticks.store(1000);
  }
  ~pacedtimer() { timerfrequency.store(0); }
};

}  // namespace

TEST_F(aimatchrepeat, OneSeedGivesTheSameBlocksAfterEveryTickInAnotherProcess) {
  harnessstart(aimatchplan(seeded), harnessanims::match);
  std::vector<uint64_t> mine = tickhashes(wholematch);
  bool reachedend = ended();
  harnessstop();
  std::string out = (dir / "hashes").string();
  ASSERT_EQ(runchild("play", out), 0);
  std::vector<uint64_t> theirs = readhashes(out);
  EXPECT_EQ(theirs.size(), mine.size());
  EXPECT_EQ(firstdifference(mine, theirs), -1) << "ticks " << mine.size() << (reachedend ? ", to the end" : "");
}

TEST_F(aimatchrepeat, ARecordedMatchPlaysBackFromItsFirstKeyframeAsItWasPlayed) {
  pacedtimer paced;
  harnessstart(aimatchplan(seeded), harnessanims::match);
  replayrewind();
  std::map<int32_t, uint64_t> live;
  runlive(midway, live);
  // The recording pauses over a stoppage: the live run ends on a recorded
  // tick, wherever the match's stoppages fall.
  for (int32_t t = 0; t < 20000 && replayrecording == 0 && !ended(); t++) {
    harnesstick(plaintick());
    live[mstate.gameclock] = playhash();
  }
  ASSERT_EQ(replayrecording, 1);
  const uint64_t endhash = statehash();
  const int32_t endclock = mstate.gameclock;
  std::vector<int32_t> keys = keyframetimes();
  ASSERT_GE(keys.size(), 2u);

  // From the oldest keyframe to the end of the recording.
  replayenter();
  ASSERT_EQ(replayplayback, 1);
  EXPECT_EQ(mstate.gameclock, keys.front());
  EXPECT_EQ(playhash(), live[mstate.gameclock]);
  replayplaynormal();
  auto [played, mismatch] = playback(live, endclock);
  EXPECT_EQ(mismatch, -1);
  EXPECT_GT(played, 0);
  EXPECT_EQ(mstate.gameclock, endclock) << "ended " << replayended << " playback " << replayplayback << " keys "
                                        << keys.size() << " first " << keys.front() << " last " << keys.back()
                                        << " lastrecord " << replaylastrecordtime() << " played " << played;

  // Each keyframe restored plays on to the next one's time and state: the
  // keyframe's own restore gives the state it holds.
  for (size_t k = 0; k + 1 < keys.size(); k++) {
    SCOPED_TRACE("keyframe at " + std::to_string(keys[k]));
    EXPECT_EQ(replayseek(keys[k + 1]), keys[k + 1]);
    const uint64_t next = playhash();
    EXPECT_EQ(next, live[keys[k + 1]]);
    EXPECT_EQ(replayseek(keys[k]), keys[k]);
    EXPECT_EQ(playhash(), live[keys[k]]);
    replayplaynormal();
    auto [steps, wrong] = playback(live, keys[k + 1]);
    EXPECT_EQ(wrong, -1);
    EXPECT_GT(steps, 0);
    EXPECT_EQ(mstate.gameclock, keys[k + 1]);
    EXPECT_EQ(playhash(), next);
  }
  replayleave();
  EXPECT_EQ(statehash(), endhash);
  harnessstop();
}

TEST_F(aimatchrepeat, AMatchSavedMidwayResumesAlikeInAFreshProcess) {
  harnessstart(aimatchplan(seeded), harnessanims::match);
  for (int32_t t = 0; t < midway && !ended(); t++) harnesstick(plaintick());
  ASSERT_FALSE(ended());
  ASSERT_EQ(replaysavefile(savepath), 1);
  std::vector<uint64_t> mine = tickhashes(resumedticks);
  harnessstop();
  std::string out = (dir / "resumed").string();
  ASSERT_EQ(runchild("resume", out), 0);
  std::vector<uint64_t> theirs = readhashes(out);
  EXPECT_EQ(theirs.size(), mine.size());
  EXPECT_EQ(firstdifference(mine, theirs), -1);
}
