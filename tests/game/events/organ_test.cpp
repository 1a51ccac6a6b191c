// The arena organ: the tune index's load, the regular tunes' cycle, the cues
// and what reaches the audio director.
#include "events/organ.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "data/config.h"
#include "data/crand.h"
#include "engine/actors.h"
#include "events/audiodir.h"
#include "events/gsndspeech.h"
#include "installtree.h"
#include "mem.h"
#include "speechidxwriter.h"
#include "timer.h"

namespace {

// The tune values that reached the stream, played or queued.
std::vector<int32_t> tunes;

// Starts from the direct operations and replaces the stream and speech calls, so a cue passes
// through the real director and ends in the tunes vector. A ditty is recorded by its value and
// anything else by its file number, so a sound from another file would also disturb the counts.
audiodirops recordingops() {
  audiodirops o = audiodirdirect;
  o.streamplay = [](int32_t f, int32_t v) { tunes.push_back(f == dittiesfile ? v : f); return 0; };
  o.streamqueue = [](int32_t f, int32_t v) { tunes.push_back(f == dittiesfile ? v : f); return 0; };
  o.streamvol = [](int32_t, int32_t) { return 0; };
  o.streampurge = [] { return 0; };
  o.streambusy = [] { return 0; };
  o.speechidle = [] { return 1; };
  return o;
}

class Organ : public testing::Test {
 protected:
  void SetUp() override {
    initmem(1 << 22);
    timerticks.store(1000);
    tunes.clear();
    organreset();
    audiodirreset();
    ASSERT_EQ(audioqinit(), 1);
    audiodirdo = recordingops();
    mstate.playflags[0] |= pf_stopped;
    // The index must be in the tree before organinit reads it.
    tree = std::make_unique<installtree>();
    // Values 1000 + k: offsets into the archive.
    tree->file("REQUIRED", "DITTIES.IDX", dittiesindex({0, 1001, 1002, 1003, 1004, 1005, 1006, 1007}));
    organinit();
  }
  void TearDown() override {
    organclose();
    organreset();
    audioqclose();
    audiodirreset();
    mstate.playflags[0] = 0;
    gsndspeech.state = speech_idle;
    tree.reset();
  }
  std::unique_ptr<installtree> tree;
};

// The cue draws at random, but a tune played stays out until the other five have had their turn.
// The seventh draw may be any of them, so only the count covers it.
TEST_F(Organ, SevenRegularCuesPlayAllSixFirst) {
  setcrand(3);
  for (int32_t i = 0; i < 7; i++) {
    audiodir.mode = 0;
    organplaycue(8);
  }
  ASSERT_EQ(tunes.size(), 7u);
  const std::set<int32_t> first(tunes.begin(), tunes.begin() + 6);
  EXPECT_EQ(first, (std::set<int32_t>{1001, 1002, 1003, 1004, 1005, 1006}));
}

TEST_F(Organ, TunePickWalksForwardAndRefills) {
  // Leaves 0x33, bits 0, 1, 4 and 5: from 2 the walk passes the cleared 2 and 3 and stops at 4. An
  // empty mask refills to 0x3F before the pick, and taking 5 leaves 0x1F. With only bit 0 left, a
  // start at 3 wraps round to 0.
  organ.unplayed = 0x3F & ~(1 << 2) & ~(1 << 3);
  EXPECT_EQ(organtunepick(2), 4);
  organ.unplayed = 0;
  EXPECT_EQ(organtunepick(5), 5);
  EXPECT_EQ(organ.unplayed, 0x1F);
  organ.unplayed = 1;
  EXPECT_EQ(organtunepick(3), 0);
}

TEST_F(Organ, Cues) {
  struct cuecase {
    const char *what;
    int32_t cue, crowd, sentence;
    size_t played;
  };
  // Only the horn gets through a sentence; cues 2 and 8 are dropped. Cue 2 also gives way to an
  // audible crowd, so its sentence case sets the crowd to 0 to leave speech as the only obstacle.
  for (const cuecase c : {cuecase{"2 with the crowd", 2, 60, 0, 0}, cuecase{"2 silent crowd", 2, 0, 0, 1},
                          cuecase{"0 no home tune", 0, 60, 0, 0}, cuecase{"1 the horn", 1, 60, 0, 2},
                          cuecase{"1 during a sentence", 1, 60, 1, 2}, cuecase{"8 during a sentence", 8, 60, 1, 0},
                          cuecase{"2 during a sentence", 2, 0, 1, 0}, cuecase{"13 a drill", 13, 60, 0, 0}}) {
    tunes.clear();
    audiodir.mode = 0;
    config.crowdvolume = c.crowd;
    // An announcer sentence in progress, as the speech channel keeps it.
    gsndspeech.state = c.sentence != 0 ? speech_announcer : speech_idle;
    organplaycue(c.cue);
    EXPECT_EQ(tunes.size(), c.played) << c.what;
  }
  // The horn: played, then queued once more.
  EXPECT_EQ(organhometune[12], -1);
  tunes.clear();
  audiodir.mode = 0;
  gsndspeech.state = speech_idle;
  organplaycue(1);
  EXPECT_EQ(tunes, (std::vector<int32_t>{1007, 1007}));
}

TEST_F(Organ, NoIndexOrAShortOneOrANegativeValue) {
  organclose();
  tunes.clear();
  organplaycue(8);
  organplaycue(1);
  EXPECT_TRUE(tunes.empty());
  // Seven values of four bytes are one short of the eight needed, and the index is refused whole.
  // Values of -1 do load, but neither a tune nor the horn is then played.
  tree->file("REQUIRED", "DITTIES.IDX", dittiesindex({0, 1, 2, 3, 4, 5, 6}));  // 28 bytes
  organinit();
  EXPECT_EQ(organ.index, nullptr);
  tree->file("REQUIRED", "DITTIES.IDX", dittiesindex({0, -1, -1, -1, -1, -1, -1, -1}));
  organinit();
  ASSERT_NE(organ.index, nullptr);
  organplaycue(8);
  organplaycue(1);
  EXPECT_TRUE(tunes.empty());
}

}  // namespace
