// The audio director: the mode word, every request by mode and play state,
// the timed and asynchronous queues and the service's commentary, tune and
// chant steps, over stand-in stream and speech operations.
#include "events/audiodir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/config.h"
#include "engine/actors.h"
#include "engine/replay.h"
#include "events/gsnd.h"
#include "events/pbp.h"
#include "events/rinkspeech.h"
#include "mem.h"
#include "timer.h"

namespace {

struct dircall {
  std::string name;
  int32_t a, b;
  int32_t tick;
};
std::vector<dircall> calls;
int32_t busy = 0, idle = 1, playanswer = 0;

void note(const char *name, int32_t a = 0, int32_t b = 0) { calls.push_back({name, a, b, getticks()}); }

// The entries are positional, so they must keep the member order of audiodirops. The two state
// questions, answered by busy and idle, are not logged, which lets the tests compare names() with
// the actions alone.
const audiodirops fakeops = {
    [](int32_t f, int32_t o) { note("play", f, o); return playanswer; },
    [](int32_t f, int32_t o) { note("queue", f, o); return 0; },
    [](int32_t l, int32_t t) { note("vol", l, t); return 0; },
    [] { note("purge"); return 0; },
    [] { return busy; },
    [] { note("duck"); return 0; },
    [] { note("unduck"); return 0; },
    [](int32_t k, int32_t, int32_t, int32_t, int32_t, int32_t) { note("say", k); return 0; },
    [] { note("stopspeech"); return 0; },
    [] { return idle; },
    [] { note("speak"); return 0; },
    [](int32_t e) { note("sfx", e); },
};

class AudioDir : public testing::Test {
 protected:
  void SetUp() override {
    initmem(1 << 22);
    // The absolute ticks in the tests count from here: 1050 is 50 ticks after the start.
    timerticks.store(1000);
    audiodirreset();
    audiodirdo = fakeops;
    calls.clear();
    busy = 0;
    idle = 1;
    playanswer = 0;
    config.musicvolume = 70;
    config.crowdvolume = 60;
    config.pbpvolume = 80;
    mstate.playflags[0] |= pf_stopped;
    ASSERT_EQ(audioqinit(), 1);
    // Cleared a second time so that nothing logged while the queues were set up counts in a test.
    calls.clear();
  }
  // The play flags and the replay switch are globals that outlive the fixture, so they are put
  // back for whichever test runs next.
  void TearDown() override {
    audioqclose();
    audiodirreset();
    mstate.playflags[0] = 0;
    replayplayback = 0;
  }
  // The clock moves before the service runs, so the service sees the new tick. A count that is not
  // a multiple of the period is rounded up to the next whole one.
  void run(int32_t ticks) {
    for (int32_t t = 0; t < ticks; t += audioserviceperiod) {
      timerticks.fetch_add(audioserviceperiod);
      audioservice();
    }
  }
  std::vector<std::string> names() const {
    std::vector<std::string> n;
    for (const dircall &c : calls) n.push_back(c.name);
    return n;
  }
  int32_t count(const std::string &name) const {
    int32_t n = 0;
    for (const dircall &c : calls) n += c.name == name ? 1 : 0;
    return n;
  }
};

// The cases show two groups of bits that replace only their own kind: 2, 4, 8 and 16 are one, 32
// and 64 the other. So 4|32 set to 2 gives 2|32, and 2|64 set to 32 gives 2|32. Bit 1 survives a
// change from 16 to 8, and the value 0 clears the whole word.
TEST_F(AudioDir, ModeWord) {
  struct modecase {
    int32_t before, value, after;
  };
  for (const modecase c : {modecase{4 | 32, 2, 2 | 32}, modecase{2 | 64, 32, 2 | 32}, modecase{16 | 1, 8, 1 | 8},
                           modecase{2 | 32, 0, 0}, modecase{64 | 4, 16, 64 | 16}}) {
    audiodir.mode = c.before;
    audiosetmode(c.value);
    EXPECT_EQ(audiodir.mode, c.after) << c.before << " " << c.value;
  }
  audiodir.mode = 4;
  audiosetmode(2);
  EXPECT_STREQ(pbpdebuglast.data(), "Mode change from 4 to 2\n");
  audioclearmode(2);
  EXPECT_EQ(audiodir.mode, 0);
}

TEST_F(AudioDir, RequestsByMode) {
  struct requestcase {
    const char *what;
    int32_t mode, code, argument, stopped, busy;
    std::vector<std::string> now;  // calls at once
    int32_t queued, modeafter, answer;
  };
  // Rows of one code differ by mode, argument and state. Request 1 in a tune with the stream busy
  // sets a volume, queues two entries and keeps mode 4; with argument 1, or an idle stream, it
  // purges at once and goes to mode 2. Requests 3 and 5 during commentary leave one entry waiting,
  // while during a chant they change nothing yet still answer 1.
  const requestcase cases[] = {
      {"0 in commentary", 2, 0, 0, 1, 0, {"vol"}, 2, 2, 1},
      {"0 in tune", 4, 0, 0, 1, 0, {"vol"}, 2, 4, 1},
      {"0 in chant", 16, 0, 0, 1, 0, {"vol"}, 2, 16, 1},
      {"0 free", 0, 0, 0, 1, 0, {}, 0, 0, 1},
      {"1 free", 0, 1, 0, 1, 0, {"purge"}, 0, 2, 1},
      {"1 tune busy", 4, 1, 0, 1, 1, {"vol"}, 2, 4, 1},
      {"1 tune idle", 4, 1, 0, 1, 0, {"purge"}, 0, 2, 1},
      {"1 tune busy with argument", 4, 1, 1, 1, 1, {"purge"}, 0, 2, 1},
      {"2 waiting tune", 8, 2, 0, 1, 0, {}, 1, 8, 1},
      {"1 commentary", 2, 1, 0, 1, 0, {}, 0, 2, 1},
      {"3 free, stopped", 0, 3, 900, 1, 0, {"play", "vol", "queue", "vol"}, 0, 4, 1},
      {"3 commentary", 2, 3, 900, 1, 0, {}, 1, 2, 1},
      {"3 chant", 16, 3, 900, 1, 0, {}, 0, 16, 1},
      {"3 tune", 4, 3, 900, 1, 0, {"queue", "vol"}, 0, 4, 1},
      {"5 free, 600, stopped", 0, 5, 600, 1, 0, {"play", "vol"}, 0, 4, 1},
      {"5 free, play running", 0, 5, 600, 0, 0, {}, 0, 2, 1},
      {"5 commentary", 2, 5, 600, 1, 0, {}, 1, 2, 1},
      {"5 waiting tune", 8, 5, 600, 1, 0, {"queue", "vol"}, 0, 4, 1},
      {"5 chant", 16, 5, 600, 1, 0, {}, 0, 16, 1},
      {"8 the period horn", 0, 8, 0, 1, 0, {"say"}, 0, 0, 1},
      {"8 with bit 32", 32, 8, 0, 1, 0, {}, 0, 32, 1},
      {"12 free", 0, 12, 700, 1, 0, {"play", "vol"}, 0, 16, 1},
      {"7 a menu tune", 2, 7, 27, 1, 0, {}, 0, 2, 1},
      {"9", 2, 9, 0, 1, 0, {}, 0, 2, 1},
  };
  for (const requestcase &c : cases) {
    // Entries left by the row before would otherwise be added to this row's queued count.
    audioqflush(audioq_timed);
    calls.clear();
    audiodir.mode = c.mode;
    busy = c.busy;
    if (c.stopped)
      mstate.playflags[0] |= pf_stopped;
    else
      mstate.playflags[0] &= uint8_t(~pf_stopped);
    EXPECT_EQ(audiorequest(c.code, c.argument), c.answer) << c.what;
    EXPECT_EQ(names(), c.now) << c.what;
    EXPECT_EQ(audiodir.queue[audioq_timed].count, c.queued) << c.what;
    EXPECT_EQ(audiodir.mode, c.modeafter) << c.what;
  }
}

// The number picks the source: 600 is played as an offset in dittiesfile, while 25 is itself the
// file and starts at offset 0.
TEST_F(AudioDir, TunesPlayFromTheArchiveOrAFile) {
  audiorequest(5, 600);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].a, dittiesfile);
  EXPECT_EQ(calls[0].b, 600);
  EXPECT_EQ(calls[1].a, 70);  // the "Music Volume"
  EXPECT_EQ(calls[1].b, 25);
  // The first request left mode 4, so the mode is freed to make the second one start a tune too.
  audiodir.mode = 0;
  calls.clear();
  audiorequest(5, 25);
  EXPECT_EQ(calls[0].a, 25);
  EXPECT_EQ(calls[0].b, 0);
  // A failed start answers 0 and leaves the mode.
  audiodir.mode = 0;
  playanswer = -5;
  EXPECT_EQ(audiorequest(5, 600), 0);
  EXPECT_EQ(audiorequest(3, 600), 0);
  EXPECT_EQ(audiorequest(12, 600), 0);
  EXPECT_EQ(audiodir.mode, 0);
  // Without its queues even request 1 answers 0. TearDown then closes them again, so audioqclose
  // has to accept a second call.
  audioqclose();
  EXPECT_EQ(audiorequest(1, 0), 0);
}

// The request made at tick 1000 queues two entries. The first purges 50 ticks later and leaves
// mode 4; the second purges again in a later run and moves to mode 2. The stream stays busy
// throughout, so neither waits for it to go quiet.
TEST_F(AudioDir, EndingATuneWhileTheStreamIsBusy) {
  audiodir.mode = 4;
  busy = 1;
  audiorequest(1, 0);
  calls.clear();
  run(40);
  EXPECT_EQ(count("purge"), 0);
  run(10);  // tick 1050
  ASSERT_EQ(count("purge"), 1);
  EXPECT_EQ(calls.back().tick, 1050);
  EXPECT_EQ(audiodir.mode, 4);
  run(10);
  EXPECT_EQ(count("purge"), 2);
  EXPECT_EQ(audiodir.mode, 2);
}

TEST_F(AudioDir, QueueCapacityAndOneHeadARun) {
  for (int32_t i = 0; i < audioqcapacity; i++) EXPECT_EQ(audioqpush(audioq_timed, 0, nullptr, nullptr, i), 1);
  EXPECT_EQ(audiodir.queue[audioq_timed].count, 64);
  // The 65th entry is not merely refused: the push answers 0 and the 64 entries already waiting
  // are dropped with it.
  EXPECT_EQ(audioqpush(audioq_timed, 0, nullptr, nullptr, 64), 0);
  EXPECT_EQ(audiodir.queue[audioq_timed].count, 0);
  // Entries without due tick or condition fire one a run.
  static int32_t fired = 0;
  fired = 0;
  for (int32_t i = 0; i < 3; i++) audioqpush(audioq_timed, 0, nullptr, [](int32_t) { fired++; }, 0);
  audioservice();
  EXPECT_EQ(fired, 1);
  audioservice();
  audioservice();
  EXPECT_EQ(fired, 3);
  EXPECT_EQ(audiodir.queue[audioq_timed].write, audiodir.queue[audioq_timed].read);
  // A held director does nothing.
  audioqpush(audioq_timed, 0, nullptr, [](int32_t) { fired++; }, 0);
  // Holding the director keeps the waiting entry instead of dropping it, so it fires on the first
  // service after the resume.
  audiopause();
  EXPECT_EQ(audiopaused(), 1);
  audioservice();
  EXPECT_EQ(fired, 3);
  audioresume();
  audioservice();
  EXPECT_EQ(fired, 4);
}

// The due tick is tested before the condition, so at 1090 the condition has not even been asked.
// At 1100 it is asked once and says no; the entry stays at the head and fires with its argument 9
// in a later run.
TEST_F(AudioDir, ADueEntryWaitsForItsCondition) {
  static int32_t asked = 0, fired = 0, allow = 0;
  asked = fired = allow = 0;
  audioqpush(audioq_timed, 1100, [] { asked++; return allow; }, [](int32_t a) { fired = a; }, 9);
  run(90);  // 1090
  EXPECT_EQ(asked, 0);
  run(10);  // 1100
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(fired, 0);
  allow = 1;
  run(10);
  EXPECT_EQ(fired, 9);
}

TEST_F(AudioDir, AFlushFromItsOwnActionIsRefused) {
  // Starts at -1 so that the 0 checked below proves the action ran and its flush was refused.
  static int32_t flushed = -1;
  audioqpush(audioq_timed, 0, nullptr, [](int32_t) { flushed = audioqflush(audioq_timed); }, 0);
  audioqpush(audioq_timed, 0, nullptr, nullptr, 0);
  audioservice();
  EXPECT_EQ(flushed, 0);
  // Only the entry that ran is gone; the one behind it survived the refused flush.
  EXPECT_EQ(audiodir.queue[audioq_timed].count, 1);
  EXPECT_EQ(audioqflush(audioq_timed), 1);
}

TEST_F(AudioDir, CommentaryModeSpeaksAndDucks) {
  audiodir.mode = 2;
  busy = 1;
  audioservice();
  EXPECT_EQ(names(), (std::vector<std::string>{"speak", "duck"}));
  calls.clear();
  busy = 0;
  idle = 0;
  audioservice();
  EXPECT_EQ(names(), (std::vector<std::string>{"unduck"}));
  calls.clear();
  // Either a commentary volume of 0 or a replay is enough to keep the service from calling any
  // operation in this mode.
  config.pbpvolume = 0;
  audioservice();
  replayplayback = 1;
  config.pbpvolume = 80;
  audioservice();
  EXPECT_TRUE(calls.empty());
}

TEST_F(AudioDir, TuneModeEndsWithPlayAndTheStream) {
  audiodir.mode = 4;
  busy = 1;
  mstate.playflags[0] &= uint8_t(~pf_stopped);
  audioservice();  // request 1 with the stream busy: a fade is queued
  EXPECT_EQ(audiodir.queue[audioq_timed].count, 2);
  busy = 0;
  audiodir.mode = 4;
  // Drops the two entries of the fade, so that the move to mode 2 below comes from the service
  // finding the stream idle.
  audioqflush(audioq_timed);
  mstate.playflags[0] |= pf_stopped;
  audioservice();
  EXPECT_EQ(audiodir.mode, 2);
}

// Each service in this mode may queue the chant again, so the checks cover the first two calls and
// allow more after them. The volume is 60 / 6 = 10.
TEST_F(AudioDir, ChantModeKeepsTheLoop) {
  audiodir.mode = 0;
  audiorequest(12, 4000);
  calls.clear();
  audioservice();
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[0].name, "vol");
  EXPECT_EQ(calls[0].a, 10);  // "Crowd Volume" / 6
  EXPECT_EQ(calls[1].name, "queue");
  EXPECT_EQ(calls[1].b, 4000);
}

// Starting play goes through the same path as request 1 in a free mode: one purge, then mode 2.
TEST_F(AudioDir, PlayStartPostsRequestOne) {
  audiodir.mode = 0;
  pbpmode(1, 0);
  EXPECT_EQ(audiodir.mode, 2);
  EXPECT_EQ(names(), (std::vector<std::string>{"purge"}));
}

TEST_F(AudioDir, AsyncRequestsKeepTheirNameBounded) {
  const std::string longname(200, 'A');
  // The null destination is never written, because no service runs here and the request is not
  // issued; its handle stays -1.
  EXPECT_EQ(audioloadsegment(longname.c_str(), 2, nullptr, 0, 16, nullptr), 1);
  const auto *r = static_cast<const audioasyncrequest *>(audiodir.queue[audioq_async].entries);
  // The 200 characters are cut to 79, and reading them back as a C string also shows that the
  // terminator is in place.
  EXPECT_EQ(std::string(r[0].file).size(), 79u);
  EXPECT_EQ(r[0].handle, -1);
  EXPECT_EQ(r[0].segment, 1);
}

}  // namespace

// ---- the asynchronous queue over the library's reader ----------------------------------------

#include "async.h"
#include "asyncgate.h"
#include "filefixture.h"
#include "setbig.h"
#include "vivwriter.h"

namespace {

int32_t donestatus = 0;
void *doneblock = nullptr;
void segmentdone(void *block, int32_t status, audioasyncrequest *) {
  donestatus = status;
  doneblock = block;
}
int32_t gateopen = 0;

TEST_F(AudioDir, ASegmentLoadWaitsForItsConditionAndHoldsTheTimedQueue) {
  tempdrive c;
  std::vector<uint8_t> clips(400);
  // The pattern makes a byte tell its offset: byte 100 is 700 modulo 256, or 188, which is what
  // into[0] must hold after a load from offset 100.
  for (size_t i = 0; i < clips.size(); i++) clips[i] = uint8_t(i * 7);
  writebytes(c.host("game.viv"), buildviv({{"CLIPS.DAT", clips}}));
  ASSERT_NE(initasync(4, 0, 0), nullptr);
  setbig("game");
  uint8_t into[50] = {};
  donestatus = 0;
  gateopen = 0;
  ASSERT_EQ(audioloadsegment("CLIPS.DAT", 2, into, 100, 50, segmentdone), 1);
  // SetUp left the queue empty, so the request sits in slot 0. Its condition is set on the entry
  // itself, since audioloadsegment takes none.
  auto *r = static_cast<audioasyncrequest *>(audiodir.queue[audioq_async].entries);
  r[0].wait = [] { return gateopen; };
  static int32_t fired = 0;
  fired = 0;
  audioqpush(audioq_timed, 0, nullptr, [](int32_t) { fired++; }, 0);
  audioservice();  // the condition does not hold: not issued; the timed entry runs
  EXPECT_EQ(r[0].handle, -1);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(count("stopspeech"), 0);
  audioqpush(audioq_timed, 0, nullptr, [](int32_t) { fired++; }, 0);
  gateopen = 1;
  // The read is held back so that the service can be seen with the request issued but not
  // finished.
  holdreader();
  audioservice();  // issued: kind 2 stops the speech and purges first
  EXPECT_GE(r[0].handle, 0);
  EXPECT_EQ(names(), (std::vector<std::string>{"stopspeech", "purge"}));
  EXPECT_EQ(fired, 1);  // a clip loads: the timed queue waits
  releasereader();
  ASSERT_TRUE(waitreader());
  audioservice();  // finished: the callback with status 1, popped
  EXPECT_EQ(donestatus, 1);
  // A segment goes into the caller's own buffer, so the callback gets no block.
  EXPECT_EQ(doneblock, nullptr);
  EXPECT_EQ(audiodir.queue[audioq_async].count, 0);
  EXPECT_EQ(into[0], uint8_t(100 * 7));
  EXPECT_EQ(fired, 2);
  // A segment past the entry's end completes with -1.
  ASSERT_EQ(audioloadsegment("CLIPS.DAT", 0, into, 390, 50, segmentdone), 1);
  // The first service issues the request and the second, once the reader is done, delivers the
  // result. Offset 390 plus 50 bytes is 440, past the entry's 400.
  audioservice();
  ASSERT_TRUE(waitreader());
  audioservice();
  EXPECT_EQ(donestatus, -1);
  resetreader();
  setbig(nullptr);
  delasync();
}

}  // namespace
