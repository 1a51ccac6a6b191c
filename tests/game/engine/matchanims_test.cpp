// The synthetic match set: long enough for every release and key frame, with
// strides that cycle and push, stops that slow down and turns that turn.
#include <gtest/gtest.h>

#include <cstdint>

#include "animsynth.h"
#include "ai/faceoffs.h"
#include "engine/actors.h"
#include "engine/anim.h"
#include "engine/animctl.h"
#include "engine/animctlhelp.h"
#include "engine/animset.h"
#include "engine/rules.h"
#include "engine/shoot.h"
#include "engine/skate.h"
#include "engine/staterng.h"
#include "filefixture.h"
#include "matchharness.h"
#include "mem.h"
#include "vivwriter.h"

namespace {

struct matchsets {
  tempdrive c;
  matchsets() {
    defaultmemtype = 1;
    initmem(1 << 23);
    writebytes(c.host("gamedata/anims.viv"), matchanimsviv());
    loadanims();
  }
  ~matchsets() { freeanims(); }
};

animentry *entryof(int32_t row) { return animbankentry(animbanks[size_t(row >> 8)], row & 255); }

TEST(MatchAnims, ReleaseAndSwingFramesLieInsideTheirRows) {
  matchsets fx;
  for (const releaseentry &e : releasetable) {
    releaseframes f = getreleaseframes(e.row);
    int32_t frames = animentryframes(entryof(e.row));
    EXPECT_LT(f.end, frames) << e.row;
    EXPECT_LE(f.release, f.end) << e.row;
  }
  for (const swingkeyrow &k : swingkeys) {
    int32_t a = 0, b = 0, c = 0, d = 0;
    swingkeyframes(k.row, &a, &b, &c, &d);
    EXPECT_LT(d, animentryframes(entryof(k.row))) << k.row;
  }
  // Strides cycle, with a push (key frame) and a join frame; stops slow down.
  for (int32_t row : {44, 104, 33, 3080}) {
    EXPECT_NE(animentryflags(entryof(row)) & ae_cyclic, 0) << row;
    EXPECT_GT(animsummaries[size_t(animnumber(row))].firsttravel, 0.0f) << row;
    EXPECT_LT(animsyncframes[size_t(animnumber(row))], animentryframes(entryof(row))) << row;
  }
  const animsummary &stop = animsummaries[size_t(animnumber(4))];
  EXPECT_GT(stop.firsttravel * float(animentryframes(entryof(4))), stop.totaltravel);
  // A turn turns: a quarter of a circle, to opposite sides for the two of a pair.
  EXPECT_EQ(animsummaries[size_t(animnumber(6))].totalturn, int16_t(0x4000));
  EXPECT_EQ(animsummaries[size_t(animnumber(7))].totalturn, int16_t(-0x4000));
}

}  // namespace

// A skater or carrier standing with his target far ahead starts with row 48
// or 292, which the motion rules give no facing change: the rows skate
// straight off (a half turn there sent every penalty shooter back to his
// own end at the start of his attempt).
TEST(MatchAnims, TheStandingStartsSkateStraightOff) {
  matchsets fx;
  for (int32_t row : {48, 292}) {
    const animsummary &s = animsummaries[size_t(animnumber(row))];
    EXPECT_EQ(s.totalturn, 0) << row;
    EXPECT_GT(s.totaltravel, 0.0f) << row;
  }
}
