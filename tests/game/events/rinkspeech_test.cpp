// The rink speech: the request ring and its service, the rule callbacks'
// conditions and memory, and the hooks' controls.
#include "events/rinkspeech.h"

#include <gtest/gtest.h>

#include <array>

#include "data/crand.h"
#include "events/pbp.h"
#include "speechfixture.h"

namespace {

// Speech is on and started with four known banks, so a test only has to break the one condition it
// is about.
class RinkSpeech : public SpeechTest {
 protected:
  void SetUp() override {
    SpeechTest::SetUp();
    // Entry i answers to bank 40 + i and its clips start at 1000 * (i + 1): clip 7 of bank 40 is
    // at 1007, clip 9 of bank 42 at 3009.
    for (int32_t i = 0; i < 4; i++) entries[size_t(i)] = speechbankentry{nullptr, 10, 40 + i, 1000 * (i + 1)};
    // The table points into this fixture's own array, so TearDown must clear it before the array
    // goes, or later code would follow a dangling pointer.
    speechbanks.table = entries.data();
    speechbanks.defined = 4;
    snprintf(speechbanks.streampath.data(), speechbanks.streampath.size(), "%s", "C:\\PBP\\AUDPBPE.BIG");
    soundon();
    rinkspeech.on = 1;
    rinkspeech.started = 1;
    rec.answers["SNDstreamqueue"] = 0;
    rec.answers["SNDstreamautovol"] = 0;
    config.pbpvolume = 80;
  }
  void TearDown() override {
    speechbanks.table = nullptr;
    speechbanks.defined = 0;
    rinkspeech.started = 0;
    SpeechTest::TearDown();
  }
  std::array<speechbankentry, 4> entries{};
};

TEST_F(RinkSpeech, TheRingHoldsSixtyThree) {
  // Equal indices mean an empty ring, so the 64th request is dropped and write stays at 63 instead
  // of meeting read.
  for (int32_t i = 0; i < 64; i++) rinkspeechplaycallback(41, i, 5, 21);
  EXPECT_EQ(rinkspeech.write, 63);
  EXPECT_EQ(rinkspeech.read, 0);
  EXPECT_EQ(rinkspeech.ring[62].position, 62 + 2000);
  // An unknown bank is dropped.
  rinkspeechreset();
  // Set again after the reset, so that the drops below come from the unknown banks and not from
  // speech being off.
  rinkspeech.on = 1;
  rinkspeechplaycallback(99, 0, 5, 21);
  rinkspeechplaycallback(-1, 0, 5, 21);
  EXPECT_EQ(rinkspeech.write, 0);
  EXPECT_EQ(speechentryofbank(99), -1);
}

TEST_F(RinkSpeech, ClipsStreamTwentyTicksApart) {
  // 4000 is already past at the fixture's tick 5000, so the empty ring alone holds the service
  // back.
  rinkspeech.nexttime = 4000;
  rinkspeechservice();  // empty ring: the next time stays
  EXPECT_EQ(rinkspeech.nexttime, 4000);
  rinkspeechplaycallback(40, 7, 5, 21);
  rinkspeechplaycallback(42, 9, 5, 21);
  rinkspeechservice();
  // Two clips wait, but one service call starts only the first and sets the next time to 5000 +
  // 20.
  ASSERT_EQ(rec.count("SNDstreamqueue"), 1u);
  EXPECT_EQ(rec.named("SNDstreamqueue")[0].args.back(), 1007);
  EXPECT_EQ(rinkspeech.nexttime, 5020);
  ASSERT_EQ(rec.count("SNDstreamautovol"), 1u);
  // The volume setting is scaled as a percentage in whole numbers before it is turned into the
  // library's volume.
  EXPECT_EQ(rec.named("SNDstreamautovol")[0].args[1], gsndlibvol(80 * rinkpbpstreamfactor / 100));
  // One tick early nothing starts; at 5020 exactly the second clip goes.
  timerticks.store(5019);
  rinkspeechservice();
  EXPECT_EQ(rec.count("SNDstreamqueue"), 1u);
  timerticks.store(5020);
  rinkspeechservice();
  ASSERT_EQ(rec.count("SNDstreamqueue"), 2u);
  EXPECT_EQ(rec.named("SNDstreamqueue")[1].args.back(), 3009);
}

TEST_F(RinkSpeech, PausedOrSpeechOffDropsClips) {
  // The result tells whether the call changed anything: 1 for the first pause, 0 when already
  // paused. Requests made meanwhile are lost, not kept for the resume.
  EXPECT_EQ(speechpause(), 1);
  EXPECT_EQ(speechpause(), 0);
  rinkspeechplaycallback(40, 7, 5, 21);
  EXPECT_EQ(rinkspeech.write, 0);
  speechresume();
  gsnd.category[gsnd_speech] = 0;
  rinkspeechplaycallback(40, 7, 5, 21);
  EXPECT_EQ(rinkspeech.write, 0);
  // When it cannot speak, pbpforce hands back its own argument.
  EXPECT_EQ(pbpforce(33), 33);
  gsnd.category[gsnd_speech] = 1;
  rinkspeechplaycallback(40, 7, 5, 21);
  EXPECT_EQ(rinkspeech.write, 1);
  // Speech off holds the ring.
  gsnd.category[gsnd_speech] = 0;
  // The clip queued while speech was on stays unread, unlike new requests, which are dropped.
  rinkspeechservice();
  EXPECT_EQ(rinkspeech.read, 0);
}

TEST_F(RinkSpeech, ForceSpeaksOnlyWhenStartedOnAndEnabled) {
  rec.answers["SPCH_Update"] = 0;
  EXPECT_EQ(pbpforce(7), 0);
  EXPECT_EQ(rec.count("SPCH_Update"), 1u);
  EXPECT_STREQ(pbpdebuglast.data(), "\nFORCE\n");
  rinkspeech.started = 0;
  EXPECT_EQ(pbpforce(7), 7);
  rinkspeech.started = 1;
  speechpause();
  EXPECT_EQ(pbpforce(7), 7);
  // The count is still 1, so neither refused call reached the sequencer.
  EXPECT_EQ(rec.count("SPCH_Update"), 1u);
}

TEST_F(RinkSpeech, IdleWithAnEmptyRingAndAtMostOneShortClip) {
  struct idlecase {
    int32_t files, buffered, queued, idle;
  };
  // With an empty ring, one file is idle up to 49 buffered and busy from 50. Two files are busy
  // even with nothing buffered, and so is one waiting request.
  for (const idlecase c : {idlecase{0, 0, 0, 1}, idlecase{1, 49, 0, 1}, idlecase{1, 50, 0, 0}, idlecase{2, 0, 0, 0},
                           idlecase{0, 0, 1, 0}}) {
    rinkspeech.read = rinkspeech.write = 0;
    if (c.queued != 0) rinkspeechplaycallback(40, 0, 5, 21);
    gsndlib.SNDstreamqueued = nullptr;
    // Static, because the lambda below becomes a plain function pointer and so can capture
    // nothing.
    static int32_t files, buffered;
    files = c.files;
    buffered = c.buffered;
    gsndlib.SNDstreamqueued = [](int32_t *f, int32_t *b) {
      *f = files;
      *b = buffered;
      return 0;
    };
    EXPECT_EQ(rinkspeechidle(), c.idle) << c.files << " " << c.buffered << " " << c.queued;
  }
}

TEST_F(RinkSpeech, Conditions) {
  pbptokeninit(pbpringwords);
  // The times in the rows count back from here: for kind 1, 4901 is 99 ticks ago and holds, 4900
  // is 100 and does not. For kind 3, 300 ticks ago holds and 350 does not.
  const int32_t now = 5000;
  // Four ticks a frame make the five frames of kind 13 last 20 ticks: 4981 is 19 ago and still too
  // soon, 4980 is 20 ago and passes.
  rinkspeech.frameperiod = 4;
  struct conditioncase {
    const char *what;
    void (*set)();
    // The expected result is not always 0 or 1: kind 5 gives a byte, 0x34 out of 0x1234.
    int32_t event, kind, value, holds;
  };
  static const conditioncase cases[] = {
      {"1 within 100", [] { rinkspeech.kind1time = 4901; }, 5, 1, 0, 1},
      {"1 after 100", [] { rinkspeech.kind1time = 4900; }, 5, 1, 0, 0},
      {"3 the same name once", [] { rinkspeech.kind3key = 9; rinkspeech.kind3run = 1; rinkspeech.kind3time = 4700; }, 5, 3, 9, 1},
      {"3 run of two", [] { rinkspeech.kind3key = 9; rinkspeech.kind3run = 2; rinkspeech.kind3time = 4700; }, 5, 3, 9, 0},
      {"3 too old", [] { rinkspeech.kind3key = 9; rinkspeech.kind3run = 1; rinkspeech.kind3time = 4650; }, 5, 3, 9, 0},
      {"3 never for 301", [] { rinkspeech.kind3key = 9; rinkspeech.kind3run = 1; rinkspeech.kind3time = 4990; }, 301, 3, 9, 0},
      {"3 never for -1", [] { rinkspeech.kind3key = -1; rinkspeech.kind3run = 1; rinkspeech.kind3time = 4990; }, 5, 3, -1, 0},
      {"4 same value within 350", [] { rinkspeech.kind4value = 6; rinkspeech.kind4time = 4651; }, 5, 4, 6, 1},
      {"4 other value", [] { rinkspeech.kind4value = 6; rinkspeech.kind4time = 4990; }, 5, 4, 7, 0},
      {"4 after reset", [] { rinkspeech.kind4value = 6; rinkspeech.kind4time = 4990; rinkspeechresetkind4(); }, 5, 4, -1, 0},
      {"5 seconds' low byte", [] { pbptimecallseconds = 0x1234; }, 5, 5, 0, 0x34},
      {"10 event 120 ticks ago", [] { timerticks.store(4880); pbpaddtoken(7, 0, nullptr); timerticks.store(5000); }, 7, 10, 0, 1},
      {"10 event 40 ticks ago", [] { timerticks.store(4960); pbpaddtoken(7, 0, nullptr); timerticks.store(5000); }, 7, 10, 0, 0},
      {"10 no event", [] {}, 8, 10, 0, 0},
      {"10 shot bit 0x80", [] {
         // The fourth word decides here. With 0x80 in it the event fails, though it is 120 ticks
         // old, an age that passes for event 7.
         const int32_t args[5] = {0, 1, 1, 0x80, 0};
         // A token is stamped with the current tick, so the clock goes back for the add and
         // returns to 5000 before the question is asked.
         timerticks.store(4880);
         pbpaddtoken(1, 5, args);
         timerticks.store(5000);
       }, 1, 10, 0, 0},
      {"10 shot without the bit", [] {
         // Same event and age with another bit set: this one holds, so it is the 0x80 that
         // refuses.
         const int32_t args[5] = {0, 1, 1, 0x40, 0};
         timerticks.store(4880);
         pbpaddtoken(1, 5, args);
         timerticks.store(5000);
       }, 1, 10, 0, 1},
      {"11 tied", [] { teams[0].goals = 2; teams[1].goals = 2; }, 5, 11, 0, 1},
      {"11 not tied", [] { teams[0].goals = 3; teams[1].goals = 2; }, 5, 11, 0, 0},
      {"12 as at the summary", [] { teams[0].goals = 3; teams[1].goals = 2; rinkspeech.summarygoals = {3, 2}; }, 5, 12, 0, 1},
      {"12 a goal since", [] { teams[0].goals = 4; teams[1].goals = 2; rinkspeech.summarygoals = {3, 2}; }, 5, 12, 0, 0},
      {"13 state 2 within 5 frames", [] { rinkspeech.kind13state = 2; rinkspeech.kind13time = 4981; }, 5, 13, 0, 0},
      {"13 state 2 after 5 frames", [] { rinkspeech.kind13state = 2; rinkspeech.kind13time = 4980; }, 5, 13, 0, 1},
      {"13 state 1", [] { rinkspeech.kind13state = 1; rinkspeech.kind13time = 4999; }, 5, 13, 0, 1},
      {"other kinds", [] {}, 5, 7, 0, 0},
  };
  for (const conditioncase &c : cases) {
    // Empties the token ring, so that an event added by one row cannot answer for the next.
    pbptokeninit(pbpringwords);
    timerticks.store(now);
    mstate.secondsleft = 900;
    rinkspeech.frameperiod = 4;
    // The speech memory is not cleared between rows, so each row has to set the fields its
    // condition reads.
    c.set();
    EXPECT_EQ(speechcondition(c.event, c.kind, c.value), c.holds) << c.what;
  }
  teams[0].goals = teams[1].goals = 0;
}

TEST_F(RinkSpeech, SaidMovesThresholdsAndMemory) {
  mstate.secondsleft = 400;
  setcrand(11);
  speechsaid(145, 4, 3);
  EXPECT_EQ(rinkspeech.kind4value, 3);
  EXPECT_EQ(rinkspeech.kind4time, 5000);
  // With 400 seconds left the new threshold is 400 - 75 less a draw of 0 to 29, so it lies from
  // 296 to 325.
  EXPECT_LE(pbpsummarythreshold, 400 - 75);
  EXPECT_GE(pbpsummarythreshold, 400 - 75 - 29);
  // Every draw of 0..29 is reached.
  std::array<int32_t, 30> seen{};
  for (int32_t i = 0; i < 3000; i++) {
    speechsaid(145, 4, 3);
    // Turns the threshold back into its draw: 325 gives index 0, 296 gives 29.
    seen[size_t(400 - 75 - pbpsummarythreshold)] = 1;
  }
  for (int32_t d : seen) EXPECT_EQ(d, 1);
  // Another event's kind 4 leaves the threshold.
  pbpsummarythreshold = 1;
  speechsaid(140, 4, 3);
  EXPECT_EQ(pbpsummarythreshold, 1);
  teams[0].goals = 2;
  teams[1].goals = 1;
  // Kind 5 of the same event moves the other threshold and stores the score, which condition 12
  // later compares with the current goals.
  speechsaid(145, 5, 0);
  EXPECT_EQ(rinkspeech.summarygoals, (std::array<int32_t, 2>{2, 1}));
  EXPECT_LE(pbptimecallthreshold, 325);
  speechsaid(5, 13, 2);
  EXPECT_EQ(rinkspeech.kind13state, 2);
  // A 2 is kept as it is, while 5 is stored as 1, the state for which condition 13 does not wait.
  speechsaid(5, 13, 5);
  EXPECT_EQ(rinkspeech.kind13state, 1);
  // The run counts the same key said in a row: 9 twice makes 2, at which condition 3 stops
  // holding, and 8 starts again at 1.
  speechsaid(5, 3, 9);
  speechsaid(5, 3, 9);
  EXPECT_EQ(rinkspeech.kind3run, 2);
  speechsaid(5, 3, 8);
  EXPECT_EQ(rinkspeech.kind3run, 1);
  // Moved off 5000, so that the stored time must come from this call.
  timerticks.store(5050);
  speechsaid(5, 1, 0);
  EXPECT_EQ(rinkspeech.kind1time, 5050);
  teams[0].goals = teams[1].goals = 0;
}

TEST_F(RinkSpeech, ExcitementGoesToTheSequencer) {
  pbpsetexcitement(2);
  EXPECT_EQ(rinkspeech.excitement, 2);
  ASSERT_EQ(rec.count("SPCH_SetEventMode"), 1u);
  EXPECT_EQ(rec.named("SPCH_SetEventMode")[0].args[0], 2);
}

}  // namespace
