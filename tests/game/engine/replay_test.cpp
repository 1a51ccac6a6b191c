// The replay recorder: records and their lengths, fillers, the keyframe ring
// and the wrap of the buffer; playback of a recorded match tick by tick,
// seeking, speeds; saved games and the refusal of damaged files.
#include "engine/replay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bytes.h"
#include "engine/actors.h"
#include "engine/gameclock.h"
#include "engine/flow.h"
#include "engine/gamedata.h"
#include "engine/gamerand.h"
#include "engine/matchdrv.h"
#include "engine/matchtick.h"
#include "engine/penalty.h"
#include "engine/presflow.h"
#include "engine/setupcmd.h"
#include "engine/stateblk.h"
#include "engine/tickcmd.h"
#include "file.h"
#include "filefixture.h"
#include "matchharness.h"
#include "mem.h"
#include "savefile.h"
#include "timer.h"

namespace {

// ---- a recorder over one small block ------------------------------------------------

std::array<uint8_t, 8> probe{};

// A recorder whose keyframes hold the 8-byte probe only (12-byte records).
struct smallrecorder : testing::Test {
  void SetUp() override {
    if (mempool() == nullptr) {
      defaultmemtype = 1;
      initmem(17825792);
    }
    mstate = matchstate{};
    replayreset();
    registerstateblock("PROBE", probe.data(), 8, 8);
  }
  void TearDown() override { replayfree(); }
  void start(int32_t size, int32_t clock = 0) {
    replayalloc(size);
    setgameclock(clock);
    replayrecord(1);
  }
  const uint8_t *at(int32_t offset) const { return replaybuffer() + offset; }
};

// The body's ring fields: oldest index, count, times and positions by slot.
struct ringview {
  int32_t oldest, count, writepos, lasttime;
  std::array<int32_t, 10> times, positions;
};

ringview viewring() {
  std::vector<uint8_t> body(size_t(replaysave({}, 0)));
  replaysave(body, 1);
  const uint8_t *after = body.data() + (body.size() - size_t(sb_blocks) - size_t(stateblocksize(restoresizes)));
  ringview v{};
  v.oldest = int32_t(get32le(after + sb_oldest));
  v.count = int32_t(get32le(after + sb_count));
  v.writepos = int32_t(get32le(after + sb_writepos));
  v.lasttime = int32_t(get32le(after + sb_lasttime));
  for (int i = 0; i < 10; i++) {
    v.times[size_t(i)] = int32_t(get32le(after + sb_times + 4 * i));
    v.positions[size_t(i)] = int32_t(get32le(after + sb_positions + 4 * i));
  }
  return v;
}

tickcommand wordstick(std::initializer_list<int32_t> words) {
  std::vector<std::pair<int32_t, uint32_t>> w;
  for (int32_t k : words) w.emplace_back(k, 0x10000000u | uint32_t(k + 1) * 0x01010101u);
  return plaintick(w);
}

}  // namespace

TEST_F(smallrecorder, RecordLengthsAndTheirDecoding) {
  struct row {
    const char *name;
    uint8_t flags, home, away;
    std::vector<int32_t> words;
    int32_t length;
    int32_t block;  // argument bytes carried, 0 none
  };
  const std::vector<row> rows = {
      {"no command, no words", 0, 0, 0, {}, 10, 0},
      {"no command, two words", 0, 0, 0, {0, 6}, 18, 0},
      {"no command, twelve words", 0, 0, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 58, 0},
      {"home goalie pull, three words", tc_homecommand, cmd_goaliepull, 0, {1, 2, 9}, 24, 0},
      {"away strategy", tc_awaycommand, 0, cmd_strategy, {0, 6}, 20, 8},
      {"home line cards", tc_homecommand, cmd_linecards, 0, {3}, 72, 60},
      {"home options", tc_homecommand, cmd_options, 0, {3}, 60, 48},
      {"away options carry words", tc_awaycommand, 0, cmd_options, {3}, 16, 0},
      {"strategy before line cards", tc_homecommand | tc_awaycommand, cmd_linecards, cmd_strategy, {}, 20, 8},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.name);
    tickcommand c{};
    for (size_t i = 8; i < c.bytes.size(); i++) c.bytes[i] = uint8_t(i * 7 + 1);
    uint16_t mask = 0;
    for (int32_t k : r.words) mask = uint16_t(mask | (1u << k));
    c.setmask(mask);
    c.bytes[2] = 0x5A;
    c.setcommandflags(r.flags);
    c.setelapsed(4);
    if (r.flags != 0) {
      c.sethomecode(r.home);
      c.setawaycode(r.away);
    }
    tickcommand original = c;
    std::array<uint8_t, replaymaxrecord> record{};
    ASSERT_EQ(replayencodecommand(c, record.data()), r.length);
    // An argument block takes the place of the words: the mask goes, here too.
    EXPECT_EQ(c.mask(), r.block != 0 ? 0 : mask);
    tickcommand expected{};
    for (int i = 0; i < 4; i++) expected.bytes[size_t(i)] = original.bytes[size_t(i)];
    if (r.block != 0) expected.setmask(0);
    int32_t head = r.flags != 0 ? 4 : 2;
    for (int i = 0; i < head; i++) expected.bytes[size_t(4 + i)] = original.bytes[size_t(4 + i)];
    if (r.block != 0)
      for (int i = 0; i < r.block; i++) expected.bytes[size_t(8 + i)] = original.bytes[size_t(8 + i)];
    else
      for (int32_t k : r.words) expected.setword(k, original.word(k));
    tickcommand decoded{};
    decoded.bytes.fill(0xEE);
    ASSERT_EQ(replaydecodecommand(record.data(), r.length, &decoded), 1);
    EXPECT_EQ(decoded.bytes, expected.bytes);
    // A length that disagrees with the record's own bytes is refused.
    EXPECT_EQ(replaydecodecommand(record.data(), r.length + 4, &decoded), 0);
  }
}

TEST_F(smallrecorder, AGapWritesFillersBeforeTheRecord) {
  start(4096);
  ASSERT_EQ(viewring().count, 1);
  setgameclock(10000);
  tickcommand t = wordstick({0, 6});
  replayappend(t);
  // The keyframe at 0 (12 bytes), two fillers, then the record.
  EXPECT_EQ(get32le(at(12)), replayfillerheader);
  EXPECT_EQ(get32le(at(16)), replayfillerheader);
  uint32_t h = get32le(at(20));
  EXPECT_EQ(headertype(h), rt_command);
  EXPECT_EQ(headerdelta(h), 1810);
  EXPECT_EQ(headerlength(h), 18);
  EXPECT_EQ(replaylastrecordtime(), 10000);
  // The reader walks the same way: fillers, then the record at its time.
  std::vector<uint8_t> body(size_t(replaysave({}, 0)));
  replayplaymode(1);
  ASSERT_EQ(replayplayback, 1);
  replayloadkeyframe(0);
  std::array<uint8_t, replaymaxrecord> record{};
  EXPECT_EQ(replaynextrecord(record.data()), 4095);
  EXPECT_EQ(replaynextrecord(record.data()), 8190);
  EXPECT_EQ(replaynextrecord(record.data()), 10000);
  tickcommand back{};
  ASSERT_EQ(replaydecodecommand(record.data(), 18, &back), 1);
  EXPECT_EQ(back.bytes, t.bytes);
  EXPECT_EQ(replaynextrecord(record.data()), -1);
  replayplaymode(0);
}

TEST_F(smallrecorder, TheKeyframeRingAndTheWrap) {
  // Eleven keyframes: the eleventh takes the oldest's slot, the count stays 10.
  start(8192);
  for (int32_t k = 1; k <= 10; k++) {
    setgameclock(k * replaykeyframeinterval);
    replaykeyframe();
  }
  ringview v = viewring();
  EXPECT_EQ(v.count, 10);
  EXPECT_EQ(v.oldest, 1);
  EXPECT_EQ(v.times[0], 10 * replaykeyframeinterval);
  EXPECT_EQ(replaykeyframetime(), replaykeyframeinterval);
  replayfree();

  // A buffer of 100 (write limit 92): keyframes at 0 and 12, records of 10.
  start(100);
  setgameclock(333);
  replaykeyframe();
  tickcommand t = wordstick({});
  int32_t clock = 333;
  for (int32_t n = 0; n < 6; n++) {
    clock += 333;
    setgameclock(clock);
    replayappend(t);
  }
  v = viewring();
  EXPECT_EQ(v.writepos, 84);
  EXPECT_EQ(v.count, 2);
  // The next record does not fit in the 8 bytes left: a wrap byte, and the
  // record from the start, over the oldest keyframe.
  setgameclock(clock + 333);
  replayappend(t);
  EXPECT_EQ(*at(84), rt_wrap);
  EXPECT_EQ(headertype(get32le(at(0))), rt_command);
  v = viewring();
  EXPECT_EQ(v.writepos, 10);
  EXPECT_EQ(v.count, 1);
  EXPECT_EQ(replaykeyframetime(), 333);
  // Reaching the next keyframe's position exactly loses it too.
  setgameclock(clock + 666);
  tickcommand w = wordstick({});
  w.setcommandflags(tc_homecommand);
  w.sethomecode(cmd_goaliepull);
  replayappend(w);  // 12 bytes: 10..22, over the keyframe at 12
  EXPECT_EQ(viewring().count, 0);
  EXPECT_EQ(replayhasdata(), 0);
  replayfree();

  // A keyframe in the part of the buffer that a wrap gives up is lost too:
  // the records after it are the ones written over at the start.
  start(100);  // keyframe at 0
  clock = 0;
  auto append = [&](tickcommand c) {
    clock += 333;
    setgameclock(clock);
    replayappend(c);
  };
  for (int32_t n = 0; n < 6; n++) append(t);  // 12 .. 72
  replaykeyframe();                           // 72 .. 84
  for (int32_t n = 0; n < 7; n++) append(t);  // a wrap at 84, then 0 .. 70
  v = viewring();
  ASSERT_EQ(v.count, 1);
  ASSERT_EQ(v.positions[size_t(v.oldest)], 72);
  ASSERT_EQ(v.writepos, 70);
  append(wordstick({0, 1, 2, 3, 4}));  // 30 bytes: a wrap at 70, then 0 .. 30
  EXPECT_EQ(*at(70), rt_wrap);
  EXPECT_EQ(viewring().count, 0);
}

TEST_F(smallrecorder, SlowSpeedsInPerMille) {
  struct row {
    int32_t permille, speed, reported;
  };
  const row rows[] = {
      {500, 333, 500}, {250, 167, 251}, {100, 67, 101}, {3, 2, 3}, {1, 2, 3}, {998, 665, 998}, {5000, 665, 998},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.permille);
    replaysetslowspeed(r.permille);
    EXPECT_EQ(replaygetslowspeed(), r.reported);
    replayplayslow();
    EXPECT_EQ(replayspeed(), r.speed);
    EXPECT_EQ(replayinterpolate, r.speed < 333 ? 1 : 0);
  }
  // Slow playback takes a new slow speed at once; double speed does not.
  replaysetslowspeed(500);
  replayplayslow();
  replaysetslowspeed(250);
  EXPECT_EQ(replayspeed(), 167);
  replayfastforward();
  replaysetslowspeed(500);
  EXPECT_EQ(replayspeed(), 1332);
}

TEST_F(smallrecorder, RecordingNeedsABufferAndNoPlayback) {
  replayrecord(1);  // no buffer yet
  EXPECT_EQ(replayrecording, 0);
  replayalloc(4096);
  replayplaymode(1);  // no keyframe: refused
  EXPECT_EQ(replayplayback, 0);
  replayrecord(1);
  EXPECT_EQ(replayrecording, 1);
  EXPECT_EQ(replayhasdata(), 1);
  setgameclock(999);
  tickcommand t = wordstick({0});
  replaydiscontinuity(t);
  EXPECT_EQ(replayrecording, 0);
  EXPECT_EQ(replaystoptime(), 999);
  EXPECT_EQ(headertype(get32le(at(12))), rt_discontinuity);
  // A rewind starts over: the next start takes the clock as it finds it.
  replayrewind();
  EXPECT_EQ(replayhasdata(), 0);
  setgameclock(50000);
  replayrecord(1);
  EXPECT_EQ(headerdelta(get32le(at(0))), 0);
  EXPECT_EQ(replaykeyframetime(), 50000);
}

TEST_F(smallrecorder, TheTicksInputFollowsTheRecordingPauseBit) {
  // recordtickinput by the flow's stoppage bit and the recorder's state.
  struct row {
    const char *what;
    bool paused, recording, playback;
    int32_t recordingafter;
    int32_t lasttype;  // type of the last record written, -1 none
  };
  const row rows[] = {
      {"live play, recording: the tick is appended", false, true, false, 1, rt_command},
      {"live play, not recording: recording starts with a keyframe", false, false, false, 1, rt_keyframe},
      {"a stoppage while recording: one break, recording stops", true, true, false, 0, rt_discontinuity},
      {"a stoppage, not recording: nothing", true, false, false, 0, -1},
      {"playback: nothing is written", false, true, true, 1, -1},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    replayfree();
    replayalloc(4096);
    replayrewind();
    setgameclock(0);
    if (r.recording) replayrecord(1);
    setgameclock(333);
    const int32_t before = replaylastrecordtime();
    replayplayback = r.playback ? 1 : 0;
    mstate.flowword = r.paused ? uint32_t(fw_stoppage) : 0u;
    currenttick = wordstick({0});
    recordtickinput();
    replayplayback = 0;
    EXPECT_EQ(replayrecording, r.recordingafter);
    if (r.lasttype < 0) {
      EXPECT_EQ(replaylastrecordtime(), before);
    } else {
      // Walk the records to the last one.
      int32_t pos = 0, type = -1;
      while (pos < 4096) {
        uint32_t h = get32le(at(pos));
        if (h == 0 || headerlength(h) <= 0) break;
        type = headertype(h);
        pos += headerlength(h);
      }
      EXPECT_EQ(type, r.lasttype);
    }
  }
}

// ---- a recorded match --------------------------------------------------------------

namespace {

// Runs ticks [first, last) of the script and keeps the state after each by
// the clock.
void runlive(int32_t first, int32_t last, std::map<int32_t, std::string> &states) {
  for (int32_t t = first; t < last; t++) {
    harnesstick(scriptedtick(t));
    states[mstate.gameclock] = statekey();
  }
}

// Plays frames of 4 timer ticks at 120 Hz; every tick played is checked
// against the live state of its clock.  The number of ticks played.
int32_t playframes(int32_t frames, const std::map<int32_t, std::string> &live, int32_t &mismatches) {
  int32_t played = 0;
  for (int32_t f = 0; f < frames && replayended == 0; f++) {
    int32_t before = mstate.gameclock;
    timerticks.store(timerticks.load() + 4);
    matchframe();
    if (mstate.gameclock != before) {
      played += (mstate.gameclock - before) / clockunitspertick;
      auto it = live.find(mstate.gameclock);
      if (it == live.end() || it->second != statekey()) {
        if (mismatches++ == 0)
          ADD_FAILURE() << "clock " << mstate.gameclock << ": "
                        << (it == live.end() ? "not live" : firstdifference(it->second, statekey()));
      }
    }
  }
  return played;
}

// The recording starts a few ticks into the match, with players already on
// their way to their bench seats (the seats reserved), so a restore must give
// those reservations back as they were.
constexpr int32_t base = 0;

struct recordedmatch : testing::Test {
  void SetUp() override {
    timerfrequency.store(120);
    timerticks.store(1000);
    harnessstart();
    for (int32_t t = 0; t < base; t++) harnesstick(scriptedtick(t));
    replayrewind();
  }
  void TearDown() override {
    harnessstop();
    timerfrequency.store(0);
  }
  std::map<int32_t, std::string> live;
};

// The first tick of the scripted match from which span ticks run with no
// stoppage.  The recording pauses over a stoppage and starts again with a
// keyframe of its own; the tests that take one unbroken stretch of
// recording take it there, wherever the match's stoppages fall.  The match
// runs the same every time: a run of its own finds the tick, then the match
// starts again, plays up to it and the recording starts from there.
int32_t quietstart(int32_t span) {
  constexpr int32_t limit = 40000;
  harnessstop();
  harnessstart();
  int32_t start = base;
  for (int32_t t = 0; t < start + span && t < limit; t++) {
    harnesstick(scriptedtick(t));
    if (flowstoppagebit() != 0) start = t + 1;
  }
  harnessstop();
  harnessstart();
  for (int32_t t = 0; t < start; t++) harnesstick(scriptedtick(t));
  replayrewind();
  return start;
}

}  // namespace

TEST_F(recordedmatch, PlaybackFromTheOldestKeyframeReproducesEveryTick) {
  // Long enough for the buffer to wrap and lose its first keyframes; the
  // match's whistles fall inside, so playback jumps the breaks on the way.
  // The live run then goes on to a tick in play, or into the next stoppage:
  // there the recording ended at the whistle, and playback reaches the last
  // tick before it.
  constexpr int32_t ticks = 4000;
  struct row {
    const char *name;
    bool endsinstoppage;
  };
  const std::vector<row> rows = {{"ends in play", false}, {"ends in a stoppage", true}};
  for (const row &r : rows) {
    SCOPED_TRACE(r.name);
    harnessstop();
    harnessstart();
    for (int32_t k = 0; k < base; k++) harnesstick(scriptedtick(k));
    replayrewind();
    live.clear();
    // Recording takes no memory of its own: records and keyframes go into the buffer.
    const int32_t blocks = blocksinuse(0) + blocksinuse(1);
    // The clock of the last tick recorded as a command, or of the keyframe
    // that resumed the recording.
    int32_t lastrecorded = mstate.gameclock;
    auto tick = [&](int32_t t) {
      runlive(t, t + 1, live);
      if (replayrecording != 0) lastrecorded = mstate.gameclock;
    };
    int32_t t = base;
    for (; t < base + ticks; t++) tick(t);
    if (r.endsinstoppage) {
      // The next whistle after play has resumed, then a few ticks into its
      // stoppage, well before the faceoff.
      while (replayrecording == 0 && t < base + 2 * ticks) tick(t++);
      while (replayrecording != 0 && t < base + 2 * ticks) tick(t++);
      for (int32_t k = 0; k < 30; k++) tick(t++);
      ASSERT_EQ(replayrecording, 0) << "no whistle after tick " << base + ticks;
      ASSERT_NE(flowstoppagebit(), 0);
    } else {
      while (replayrecording == 0 && t < base + 2 * ticks) tick(t++);
      ASSERT_EQ(replayrecording, 1);
    }
    EXPECT_EQ(blocksinuse(0) + blocksinuse(1), blocks);
    ringview v = viewring();
    ASSERT_GT(v.count, 1);
    EXPECT_GT(replaykeyframetime(), (base + 1) * 333) << "the first keyframes are written over";
    const std::string end = statekey();
    const int32_t endclock = mstate.gameclock;
    if (!r.endsinstoppage) {
      EXPECT_EQ(lastrecorded, endclock);
    }
    EXPECT_EQ(replaylastrecordtime(), lastrecorded);

    replayenter();
    ASSERT_EQ(replayplayback, 1);
    EXPECT_EQ(replayposition(), replaykeyframetime());
    EXPECT_EQ(mstate.gameclock, replaykeyframetime());
    EXPECT_EQ(statekey(), live[mstate.gameclock]);
    EXPECT_EQ(replaytimeleft(), lastrecorded - replayposition());
    replayplaynormal();
    int32_t mismatches = 0;
    int32_t played = playframes(t - base + 10, live, mismatches);
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(replayended, 1);
    EXPECT_EQ(replayspeed(), rs_pause);
    EXPECT_EQ(mstate.gameclock, lastrecorded);
    EXPECT_EQ(played, (lastrecorded - replaykeyframetime()) / clockunitspertick);

    // Leaving puts the live match back, recording as it was.
    replayleave();
    EXPECT_EQ(replayplayback, 0);
    EXPECT_EQ(replayrecording, r.endsinstoppage ? 0 : 1);
    EXPECT_EQ(statekey(), end);
    EXPECT_EQ(mstate.gameclock, endclock);
  }
}

TEST_F(recordedmatch, SpeedsPlayTheirShareOfTicksPerFrame) {
  runlive(base, base + 600, live);
  replayenter();
  ASSERT_EQ(replayplayback, 1);
  struct row {
    const char *name;
    std::function<void()> set;
    int32_t ticks;  // in 6 frames of 4 timer ticks
    int32_t interpolate;
  };
  const std::vector<row> rows = {
      {"normal", [] { replayplaynormal(); }, 6, 0},
      {"double", [] { replayfastforward(); }, 12, 0},
      {"half", [] { replaysetslowspeed(500), replayplayslow(); }, 3, 0},
      {"a tenth", [] { replaysetslowspeed(100), replayplayslow(); }, 1, 1},
      {"paused", [] { replaypausestep(), replaypausestep(); }, 0, 0},
      {"one step", [] { replaypausestep(); }, 1, 0},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.name);
    replayseek(replaykeyframetime() + 30 * clockunitspertick);
    ASSERT_EQ(replayspeed(), rs_pause);
    r.set();
    int32_t mismatches = 0;
    EXPECT_EQ(playframes(6, live, mismatches), r.ticks);
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(replayinterpolate, r.interpolate);
    // A pacing frame in slow motion or paused has no lag.
    EXPECT_EQ(replayatnormalspeed(), r.ticks == 6 ? 1 : 0);
  }
  replayleave();
}

TEST_F(recordedmatch, SeeksLandInsideTheRecording) {
  const int32_t w = quietstart(900);
  runlive(w, w + 900, live);
  replayenter();
  ASSERT_EQ(replayplayback, 1);
  const int32_t first = replaykeyframetime();
  const int32_t last = replaylastrecordtime();
  ringview v = viewring();
  ASSERT_EQ(v.count, 2);
  const int32_t second = v.times[size_t((v.oldest + 1) % 10)];
  // Records lie a tick apart from the oldest keyframe on: a seek lands on the
  // first at or after its time.
  auto landing = [&](int32_t t) { return first + (t - first + 332) / 333 * 333; };
  struct row {
    const char *name;
    std::function<int32_t()> seek;
    int32_t position;
  };
  const std::vector<row> rows = {
      {"a time inside", [&] { return replayseek(first + 500 * 333 + 100); }, first + 501 * 333},
      {"before the oldest keyframe", [] { return replayseek(0); }, first},
      {"one tick back from the oldest stays", [] { return replaystepback(); }, first},
      {"to the end", [] { return replaytoend(); }, last},
      {"one tick back", [] { return replaystepback(); }, last - 333},
      {"back to the keyframe before", [] { return replaykeyframeback(); }, first},
      {"on to the second keyframe", [&] { return replayseek(second + 100); }, landing(second + 100)},
      {"one second back", [&] { return replayseek(second + 20000), replaysecondback(); }, landing(landing(second + 20000) - 10000)},
      {"back to the start", [] { return replaytostart(); }, first},
      {"two seconds before the end", [] { return replayseekback(2); }, landing(last - 20000)},
      {"beyond the end", [&] { return replayseek(last + 100000); }, last},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(r.seek(), r.position);
    EXPECT_EQ(replayposition(), r.position);
    EXPECT_EQ(mstate.gameclock, r.position);
    EXPECT_EQ(statekey(), live[r.position]);
    EXPECT_EQ(replayspeed(), rs_pause);
  }
  EXPECT_EQ(replayended, 1);  // the last seek read past the last record
  EXPECT_EQ(replayseekwithin(last + 1), 0);
  EXPECT_EQ(replayseekwithin(first - 1), 0);
  EXPECT_EQ(replayseekwithin(first + 333), 1);
  EXPECT_EQ(replayposition(), first + 333);
  replayleave();
}

TEST_F(recordedmatch, ABreakInTheRecordingIsJumpedOver) {
  const int32_t w = quietstart(600);
  runlive(w, w + 300, live);
  // A stoppage sequence: the discontinuity, then ticks without recording.
  currenttick = scriptedtick(w + 300);
  if (mstate.stoppagecountdown >= 0) mstate.stoppagecountdown -= currenttick.elapsed();
  matchtick();
  replaydiscontinuity(currenttick);
  EXPECT_EQ(replayrecording, 0);
  const int32_t breakclock = (w + 300) * 333;
  EXPECT_EQ(replaystoptime(), breakclock + 333);
  for (int32_t t = w + 301; t < w + 350; t++) {
    currenttick = scriptedtick(t);
    if (mstate.stoppagecountdown >= 0) mstate.stoppagecountdown -= currenttick.elapsed();
    matchtick();
  }
  // Recording starts again with a keyframe of the state as it is.
  runlive(w + 350, w + 600, live);
  const int32_t resumed = (w + 351) * 333;
  ringview v = viewring();
  ASSERT_EQ(v.count, 2);
  EXPECT_EQ(v.times[1], resumed);

  replayenter();
  ASSERT_EQ(replayplayback, 1);
  replayplaynormal();
  int32_t mismatches = 0;
  playframes(700, live, mismatches);
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(replayended, 1);
  EXPECT_EQ(mstate.gameclock, (w + 600) * 333);
  // One tick back from the keyframe after the break lands before the break.
  EXPECT_EQ(replayseek(resumed), resumed);
  EXPECT_EQ(replaystepback(), breakclock);
  EXPECT_EQ(statekey(), live[breakclock]);
  replayleave();
}

TEST_F(recordedmatch, AChangeBetweenTicksBreaksTheRecording) {
  // The state moves between two recorded ticks (as the flow does when an
  // instant replay ends): with the break, playback across it and seeks past
  // it reproduce the live ticks that followed; without it they run those
  // ticks on the state from before.
  const uint32_t seed = getgamerand();
  for (const bool broken : {true, false}) {
    SCOPED_TRACE(broken ? "with the break" : "without it");
    live.clear();
    const int32_t w = quietstart(600);
    runlive(w, w + 300, live);
    const int32_t breakclock = mstate.gameclock;
    // A keyframe of that tick before the change, as when the recording
    // starts again in the tick the flow asks for the replay.
    replaykeyframe();
    setgamerand(getgamerand() ^ 0x5A5A5A5Au);
    const ringview v = viewring();
    if (broken) {
      replaybreak(currenttick);
      EXPECT_EQ(replayrecording, 1);
      const ringview b = viewring();
      ASSERT_EQ(b.count, 3);
      EXPECT_EQ(b.times[2], breakclock) << "a keyframe of the state after the change, at its clock";
    }
    // (Playback shows the tick before the break as it ran, then the state
    // after the change.)
    const std::string changed = statekey();
    runlive(w + 300, w + 400, live);
    const int32_t later = breakclock + 20 * clockunitspertick;
    replayenter();
    ASSERT_EQ(replayplayback, 1);
    EXPECT_EQ(replayseek(later), later);
    EXPECT_EQ(statekey() == live[later], broken);
    if (broken) {
      // Back by a keyframe steps past both keyframes of the break's clock.
      EXPECT_EQ(replaykeyframeback(), v.times[0]);
      EXPECT_EQ(replayseek(breakclock), breakclock);
      EXPECT_EQ(statekey(), changed);
      // From the first keyframe, through the break, to the end.
      replaytostart();
      replayplaynormal();
      int32_t mismatches = 0;
      playframes(600, live, mismatches);
      EXPECT_EQ(mismatches, 0);
      EXPECT_EQ(replayended, 1);
    }
    replayleave();
  }
  setgamerand(seed);
}

TEST_F(recordedmatch, TheReplayCommandsTickIsDoneOnTheLiveMatchBeforeTheReplay) {
  // In-game command 31 starts the instant replay in the command step of its
  // tick.  The rest of that tick (an away command beside it, the penalty
  // step) belongs to the live match: it is done on the live state before
  // the replay's state takes its place, and the match the replay gives back
  // is the one the tick leaves without it, the flow moved on.
  const int32_t w = quietstart(400);
  runlive(w, w + 300, live);
  requestreplay(3, mstate.gameclock - 60000, 0, 0, 0, 0);
  tickcommand c = plaintick();
  c.setcommandflags(tc_awaycommand);
  c.setawaycode(6);  // the away team's second line on
  std::vector<uint8_t> before(size_t(stateblocksize(restoresizes)));
  savestateblocks(restoresizes, before);
  const presentwords request = presentkept;
  currenttick = c;
  matchtick();
  clearreplayrequest();
  flownextfaceoff();
  const std::string expected = statekey();
  loadstateblocks(restoresizes, before);
  presentkept = request;

  c.setcommandflags(tc_homecommand | tc_awaycommand);
  c.sethomecode(cmd_instantreplay);
  currenttick = c;
  matchtick();
  ASSERT_EQ(replayactive, 1);
  ASSERT_EQ(replayplayback, 1);
  // The penalty step after the command step found nothing on the replayed
  // state.
  for (int32_t i = 0; i < playercount; i++) EXPECT_EQ(contactword(i), 0) << "player " << i;
  endinstantreplay(1);
  EXPECT_EQ(replayactive, 0);
  EXPECT_EQ(replayplayback, 0);
  const std::string after = statekey();
  EXPECT_TRUE(after == expected) << firstdifference(after, expected);
}

TEST_F(recordedmatch, AReplayWhoseSpanWasRecordedOverEndsAtItsFirstFrame) {
  // The flow asks for a replay while the recording holds its instant; the
  // recording's restart in the same tick can then push the oldest keyframe
  // out of the buffer.  When that was the last keyframe before the replay's
  // end, the replay's seek lands on the next keyframe, past its end: the
  // replay ends at its first frame, and the match goes on as it would have
  // without it.
  const int32_t w = quietstart(400);
  runlive(w, w + 100, live);
  const int32_t asked = mstate.gameclock;
  runlive(w + 100, w + 300, live);
  const int32_t first = replaykeyframetime();
  ASSERT_LT(first, asked);
  requestreplay(3, asked, 0, 0, 0, 0);
  EXPECT_EQ(wantinstantreplay(2), 1);
  // Keyframes of this tick until the one before the request is written over.
  for (int32_t k = 0; k < 40 && replaykeyframetime() == first; k++) replaykeyframe();
  ASSERT_GT(replaykeyframetime(), asked + 20000) << "the buffer kept the replay's span";

  std::vector<uint8_t> before(size_t(stateblocksize(restoresizes)));
  savestateblocks(restoresizes, before);
  const presentwords request = presentkept;
  currenttick = plaintick();
  matchtick();
  clearreplayrequest();
  flownextfaceoff();
  const std::string expected = statekey();
  loadstateblocks(restoresizes, before);
  presentkept = request;

  tickcommand c = plaintick();
  c.setcommandflags(tc_homecommand);
  c.sethomecode(cmd_instantreplay);
  currenttick = c;
  matchtick();
  ASSERT_EQ(replayactive, 1);
  EXPECT_GT(replayposition(), asked + 20000);
  timerticks.store(timerticks.load() + 4);
  matchframe();
  EXPECT_EQ(replayactive, 0) << "the replay went on past its end";
  EXPECT_EQ(replayplayback, 0);
  const std::string after = statekey();
  EXPECT_TRUE(after == expected) << firstdifference(after, expected);
}

// ---- saved games --------------------------------------------------------------------

namespace {

constexpr char savepath[] = "C:\\SAVE1.DAT";
constexpr char badpath[] = "C:\\BAD.DAT";

std::vector<uint8_t> body() {
  std::vector<uint8_t> b(size_t(replaysave({}, 0)));
  replaysave(b, 1);
  return b;
}

// A saved body with the figures' " PLAYER" blocks cleared in every keyframe
// and in the tail: their flags and scene handles are written by the drawing
// and the scene list, which a new match makes anew.
std::vector<uint8_t> withoutfigures(std::vector<uint8_t> b) {
  const ringview v = viewring();
  const auto clear = [&](size_t at, int32_t which) {
    for (int32_t i = 0; i < stateblockcount(); i++) {
      const stateblock &s = stateblockat(i);
      const size_t n = size_t(which == snapshotsizes ? s.snapsize : s.restsize);
      if (std::string(s.name.data()) == " PLAYER" && at + n <= b.size()) std::fill_n(b.begin() + ptrdiff_t(at), n, 0);
      at += n;
    }
  };
  for (int32_t k = 0; k < v.count; k++)
    clear(16699 + size_t(v.positions[size_t((v.oldest + k) % 10)]) + 4, snapshotsizes);
  clear(b.size() - size_t(stateblocksize(restoresizes)), restoresizes);
  return b;
}

}  // namespace

TEST_F(recordedmatch, ASavedMatchResumesInANewMatchAsItWouldHaveGoneOn) {
  const int32_t w = quietstart(900);
  runlive(w, w + 700, live);
  std::vector<uint8_t> saved = body();
  EXPECT_EQ(saved.size(), size_t(16699 + 200000 + 108 + stateblocksize(restoresizes)));
  ASSERT_EQ(replaysavefile(savepath), 1);
  const std::string atsave = statekey();
  const std::vector<uint8_t> datasave(gamedata.begin(), gamedata.end());
  std::map<int32_t, std::string> after;
  runlive(w + 700, w + 900, after);

  harnessstop();
  harnessstart();
  ASSERT_NE(statekey(), atsave);
  ASSERT_EQ(replayrestorefile(savepath), 1);
  EXPECT_EQ(replayplayback, 0);
  EXPECT_EQ(replayfromfile, 0);
  EXPECT_EQ(replayrecording, 1);
  EXPECT_EQ(statekey(), atsave) << firstdifference(statekey(), atsave);
  EXPECT_TRUE(std::equal(datasave.begin(), datasave.end(), gamedata.begin()));
  EXPECT_EQ(withoutfigures(body()), withoutfigures(saved));
  std::map<int32_t, std::string> resumed;
  runlive(w + 700, w + 900, resumed);
  EXPECT_EQ(resumed, after);
}

TEST_F(recordedmatch, DamagedSavedFilesAreRefusedWithNothingChanged) {
  const int32_t w = quietstart(700);
  runlive(w, w + 700, live);
  const std::vector<uint8_t> good = body();
  const size_t after = size_t(16699 + 200000);
  ringview v = viewring();
  ASSERT_EQ(v.count, 2);
  const size_t firstrecord = 16699 + size_t(v.positions[size_t(v.oldest)]) + 4 + size_t(stateblocksize(snapshotsizes));
  auto put = [](std::vector<uint8_t> &b, size_t at, uint32_t value) { put32le(&b[at], value); };
  struct row {
    const char *name;
    std::function<void(std::vector<uint8_t> &)> damage;
  };
  const std::vector<row> rows = {
      {"one byte short", [](std::vector<uint8_t> &b) { b.pop_back(); }},
      {"one byte long", [](std::vector<uint8_t> &b) { b.push_back(0); }},
      {"eleven keyframes", [&](std::vector<uint8_t> &b) { put(b, after + sb_count, 11); }},
      {"a negative count", [&](std::vector<uint8_t> &b) { put(b, after + sb_count, 0xFFFFFFFFu); }},
      {"oldest index 10", [&](std::vector<uint8_t> &b) { put(b, after + sb_oldest, 10); }},
      {"write position past the limit", [&](std::vector<uint8_t> &b) { put(b, after + sb_writepos, 199992); }},
      {"write position negative", [&](std::vector<uint8_t> &b) { put(b, after + sb_writepos, 0xFFFFFFF0u); }},
      {"write position off the records", [&](std::vector<uint8_t> &b) { put(b, after + sb_writepos, uint32_t(v.writepos + 2)); }},
      {"keyframe past the end",
       [&](std::vector<uint8_t> &b) { put(b, after + sb_positions + 4 * size_t(v.oldest), 199990); }},
      {"keyframe off its record",
       [&](std::vector<uint8_t> &b) { put(b, after + sb_positions + 4 * size_t(v.oldest), uint32_t(v.positions[size_t(v.oldest)] + 4)); }},
      {"keyframe time changed",
       [&](std::vector<uint8_t> &b) { put(b, after + sb_times + 4 * size_t((v.oldest + 1) % 10), uint32_t(v.times[size_t((v.oldest + 1) % 10)] + 333)); }},
      {"last record time changed", [&](std::vector<uint8_t> &b) { put(b, after + sb_lasttime, uint32_t(v.lasttime + 1)); }},
      {"a record's length broken", [&](std::vector<uint8_t> &b) { b[firstrecord + 2] = 0xFF, b[firstrecord + 3] = 0x7F; }},
      {"a record of an unknown type", [&](std::vector<uint8_t> &b) { b[firstrecord] = uint8_t((b[firstrecord] & 0xF0) | 7); }},
      {"a record's mask changed", [&](std::vector<uint8_t> &b) { b[firstrecord + 4] ^= 0x02; }},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<uint8_t> bad = good;
    r.damage(bad);
    ASSERT_EQ(trysavefileadr(badpath, bad.data(), int32_t(bad.size())), int32_t(bad.size()));
    std::vector<uint8_t> tail(size_t(stateblocksize(restoresizes) + replaytailhead), 0xAB);
    EXPECT_EQ(replayreadfile(badpath, tail), 0);
    EXPECT_EQ(body(), good);
    EXPECT_EQ(tail[0], 0xAB);
    EXPECT_EQ(replayrestorefile(badpath), 0);
    EXPECT_EQ(replayplayfile(badpath), 0);
    EXPECT_EQ(replayplayback, 0);
  }
  EXPECT_EQ(replayreadfile("C:\\MISSING.DAT", {}), 0);
  // The same file undamaged is taken, its tail with it.
  ASSERT_EQ(trysavefileadr(badpath, good.data(), int32_t(good.size())), int32_t(good.size()));
  std::vector<uint8_t> tail(size_t(stateblocksize(restoresizes) + replaytailhead));
  EXPECT_EQ(replayreadfile(badpath, tail), 1);
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), good.end() - std::ptrdiff_t(tail.size())));
  EXPECT_EQ(get32le(tail.data()), uint32_t(mstate.gameclock));
}

TEST_F(recordedmatch, RandomDamageIsRefusedOrReadWithinTheBuffer) {
  runlive(base, base + 700, live);
  const std::vector<uint8_t> good = body();
  const ringview v = viewring();
  const size_t ring = 16699;
  const size_t after = ring + 200000;
  const int32_t keyframe = 4 + stateblocksize(snapshotsizes);
  // The bytes that the record walk reads: every record's bytes but the
  // keyframes' snapshots (state, not structure), and the ring's fields.
  std::vector<size_t> places;
  for (int32_t at = 0; at < v.writepos; at++) {
    bool snapshot = false;
    for (int32_t i = 0; i < v.count; i++) {
      int32_t k = v.positions[size_t((v.oldest + i) % 10)];
      snapshot = snapshot || (at >= k + 4 && at < k + keyframe);
    }
    if (!snapshot) places.push_back(ring + size_t(at));
  }
  for (size_t at = after; at < after + sb_clock; at++) places.push_back(at);
  std::mt19937 random(20240611);
  int32_t taken = 0;
  for (int32_t n = 0; n < 400; n++) {
    std::vector<uint8_t> bad = good;
    for (int32_t k = 0; k < 1 + n % 3; k++) bad[places[random() % places.size()]] ^= uint8_t(1 + random() % 255);
    if (replayload(bad) == 0) {
      // What a load takes (the game-data block and the recording) is as it was.
      std::vector<uint8_t> now = body();
      EXPECT_TRUE(std::equal(good.begin(), good.begin() + std::ptrdiff_t(after + sb_clock), now.begin()));
      continue;
    }
    // Taken: the walk from the oldest keyframe stays inside the buffer.
    taken++;
    ringview w = viewring();
    replayloadkeyframe(w.oldest);
    std::array<uint8_t, replaymaxrecord> record{};
    int32_t steps = 0;
    while (replaynextrecord(record.data()) >= 0 && steps < 100000) steps++;
    EXPECT_LT(steps, 100000);
    ASSERT_EQ(replayload(good), 1);
  }
  // Damage to controller words and spare slots is data, not structure: both
  // roads are taken.
  EXPECT_GT(taken, 0);
  EXPECT_LT(taken, 400);
}

TEST_F(recordedmatch, AReplayFilePlaysFromItsStart) {
  runlive(base, base + 500, live);
  ASSERT_EQ(replaysavefile(savepath), 1);
  ASSERT_EQ(replayplayfile(savepath), 1);
  EXPECT_EQ(replayfromfile, 1);
  EXPECT_EQ(replayplayback, 1);
  EXPECT_EQ(replayposition(), replaykeyframetime());
  EXPECT_EQ(statekey(), live[replaykeyframetime()]);
}

TEST_F(recordedmatch, TheDeveloperDumpComparesBlocks) {
  // The dump is a file of the current folder, which outlives the test: none
  // is there before it, and none is left after it.
  struct dumpfile {
    dumpfile() { deletesysfile("xxx"); }
    ~dumpfile() { deletesysfile("xxx"); }
  } dump;
  runlive(base, base + 10, live);
  EXPECT_EQ(replaycheckdump(), -1);  // nothing dumped yet
  replaydumpstate();
  EXPECT_EQ(replaycheckdump(), 0);
  mstate.flowword ^= 0x100;
  EXPECT_EQ(replaycheckdump(), 1);
  mstate.gameclock += 333;
  EXPECT_EQ(replaycheckdump(), -1);
}

TEST_F(recordedmatch, EachWhistleWritesOneBreakAndPlaybackCrossesThem) {
  // The flow holds the recording-pause bit from the whistle to the next
  // faceoff: each stoppage is one discontinuity record, and recording
  // resumes with a keyframe when play does.  Three whistles come from the
  // harness's scripted goals, which are no tick commands: a keyframe written
  // right after each shot holds it, and playback starts there.  The play's
  // own stoppages (a landed check, a covered puck, a goal the players score)
  // may fall between them; playback crosses those too.
  std::vector<int32_t> shots, whistleclocks;
  int32_t whistles = 0, answered = 0, scored = 0, before = 0, t = base, sincefaceoff = 0;
  bool pending = false, stopped = flowstoppagebit() != 0;
  auto goals = [] { return teams[0].goals + teams[1].goals; };
  while (t < base + 20000 && !(answered >= 3 && !stopped && sincefaceoff > 100)) {
    // The scripted shot is taken from a loose puck with nobody near it: a
    // carrier, or a player whose pick-up row is under way, would take it
    // straight back from the goal mouth.
    auto puckfree = [] {
      if (puckactor->holder >= 0) return false;
      for (int32_t k = 0; k < playercount; k++) {
        const actor &a = actors[size_t(k)];
        if (a.active != 0 && std::hypot(a.fx - puckactor->fx, a.fz - puckactor->fz) < 600.0f) return false;
      }
      return true;
    };
    if (!pending && answered < 3 && !stopped && !playstopped() && replayrecording != 0 && sincefaceoff > 100 &&
        puckfree()) {
      harnessshootpuck(answered & 1);
      replaykeyframe();
      shots.push_back(mstate.gameclock);
      live[mstate.gameclock] = statekey();
      pending = true;
      before = goals();
    }
    harnesstick(scriptedtick(t++));
    live[mstate.gameclock] = statekey();
    bool now = flowstoppagebit() != 0;
    if (now && !stopped) {
      whistles++;
      whistleclocks.push_back(mstate.gameclock);
      if (pending) {
        pending = false;
        answered++;
        scored += goals() - before;
      }
    }
    sincefaceoff = now ? 0 : sincefaceoff + 1;
    stopped = now;
  }
  ASSERT_EQ(answered, 3) << "ticks " << t - base;
  ASSERT_EQ(shots.size(), 3u);
  const int32_t endclock = mstate.gameclock;
  EXPECT_EQ(scored, 3) << "each scripted shot scores";

  replayenter();
  ASSERT_EQ(replayplayback, 1);
  int32_t breaks = 0;
  std::array<uint8_t, replaymaxrecord> record{};
  while (replaynextrecord(record.data()) >= 0)
    if (headertype(get32le(record.data())) == rt_discontinuity) breaks++;
  // A long stretch of play outgrows the recording: its oldest keyframes and
  // records give way to the newest.  The breaks and shots still held are
  // those from the oldest keyframe kept.
  const int32_t oldest = replayseekkeyframe(0);
  const auto held = [oldest](int32_t clock) { return clock >= oldest; };
  whistles = int32_t(std::count_if(whistleclocks.begin(), whistleclocks.end(), held));
  EXPECT_EQ(breaks, whistles);
  ASSERT_GE(std::count_if(shots.begin(), shots.end(), held), 2) << "oldest keyframe " << oldest;
  for (size_t k = 0; k < shots.size(); k++) {
    SCOPED_TRACE(k);
    if (!held(shots[k])) continue;
    const int32_t until = k + 1 < shots.size() ? shots[k + 1] - clockunitspertick : endclock;
    ASSERT_EQ(replayseek(shots[k]), shots[k]);
    EXPECT_EQ(statekey(), live[shots[k]]);
    replayplaynormal();
    int32_t mismatches = 0, played = 0;
    while (mstate.gameclock < until && replayended == 0 && played < 20000) {
      int32_t before = mstate.gameclock;
      timerticks.store(timerticks.load() + 4);
      matchframe();
      if (mstate.gameclock == before) continue;
      played++;
      auto it = live.find(mstate.gameclock);
      if ((it == live.end() || it->second != statekey()) && mismatches++ == 0)
        ADD_FAILURE() << "clock " << mstate.gameclock << ": "
                      << (it == live.end() ? "not live" : firstdifference(it->second, statekey()));
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GE(mstate.gameclock, until);
  }
  replayleave();
}
