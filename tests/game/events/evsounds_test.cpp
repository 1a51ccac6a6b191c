// The sounds the play hooks make of their own: the delayed whistle's
// referee whistle, and the game's end letting the streamed clip go, heard
// through the recorder in front of the audio library.
#include <gtest/gtest.h>

#include <vector>

#include "bankwriter.h"
#include "engine/presflow.h"
#include "engine/rules.h"
#include "evbench.h"
#include "events/evhooks.h"
#include "events/evrules.h"
#include "events/gsnd.h"
#include "events/gsndsfx.h"
#include "events/gsndstream.h"
#include "events/sfxtable.h"
#include "gsndfixture.h"
#include "threads.h"
#include "present/overlay.h"
#include "sndlib.h"

namespace {

constexpr int32_t refereewhistle = 40;

class evsoundstest : public evbench {
 protected:
  void SetUp() override {
    ASSERT_NE(gsndaudioup(), nullptr);
    ASSERT_EQ(GSNDinit(6), 0);
    ASSERT_EQ(GSNDsfxinit(), 0);
    // The program's file system takes its pages before any streamer, which
    // learns the page size from them.
    uint32_t bytes = 1;
    freesyspages(allocsyspages(&bytes));
    ASSERT_EQ(GSNDstreamopen(), 0);
    // The whistle's bank in the slot its group plays from.
    const int32_t slot = sfxtable[refereewhistle].group;  // the first slot of its group
    uint8_t *block = placebank(gsndbank(64).build());
    ASSERT_GE(SNDbankadd(&bank, block), 0);
    gsndslots[slot] = {block, bank};
    s.rec.clear();
  }
  void TearDown() override {
    gsndaudiodown();
    mstate.playflags[0] = 0;
    setstoppagekind(0);
    overlaystate.count = 0;
  }
  int32_t bank = -1;
};

}  // namespace

TEST_F(evsoundstest, TheDelayedWhistleBlowsTheRefereesWhistleButForKindsOneAndTwo) {
  struct row {
    int32_t kind;
    bool blows;
  };
  for (const row r : {row{1, false}, row{2, false}, row{3, true}, row{20, true}}) {
    SCOPED_TRACE(r.kind);
    s.rec.clear();
    evdelayedwhistle(r.kind);
    const std::vector<sndcall> plays = s.rec.named("SNDplay");
    if (!r.blows) {
      EXPECT_TRUE(plays.empty());
      continue;
    }
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].options.patchnum, sfxtable[refereewhistle].sound);
    EXPECT_EQ(plays[0].options.banknum, bank);
  }
}

TEST_F(evsoundstest, BothEndsOfTheGameLetTheStreamedClipGo) {
  for (void (*end)() : {evgameendtie, evgameendwin}) {
    s.reset();
    s.rec.clear();
    end();
    EXPECT_EQ(s.rec.count("SNDstreampurge"), 1u);
  }
}
