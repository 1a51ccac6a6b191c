// Animation event handlers, overlays, set pieces and motion rules.
#include "engine/animevt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "ai/aianim.h"
#include "ai/faceoffs.h"
#include "ai/goalie.h"
#include "ai/setpieces.h"
#include "animfixture.h"
#include "engine/actors.h"
#include "engine/anim.h"
#include "engine/animctl.h"
#include "engine/animset.h"
#include "engine/checks.h"
#include "engine/fight.h"
#include "engine/gameclock.h"
#include "engine/pass.h"
#include "engine/ratings.h"
#include "engine/reactions.h"
#include "engine/shoot.h"
#include "engine/skate.h"
#include "mem.h"

namespace {

// An entry of n frames with a still root, handler h, action class c.
animkeys still(const char *name, int32_t frames, uint8_t handler = 5, uint8_t action = 0) {
  animkeys k;
  k.name = name;
  k.handler = handler;
  k.action = action;
  // Three values are the least the motion code needs: animstep takes heading offset, facing change
  // and travel from values 0 to 2. All are zero here, so a test that wants movement writes
  // h->values itself.
  k.values.assign(size_t(frames), std::vector<int32_t>(3, 0));
  return k;
}

// Banks of sets 0, 1 and 2 in the set table: every row of the sets the
// handlers of this module start, 6 frames long; rows 557-560 are the look and
// twist overlays, row 266 the puck overlay (not added twice).
struct evtfixture {
  // Holds the bank of set 2. The destructor body runs before members are destroyed, so the blocks
  // in extra are released while this is still alive.
  std::unique_ptr<animfixture> pool;
  // Blocks reserved by bankof, released by the destructor. The bank of set 2 belongs to pool and
  // must not be added here.
  std::vector<uint8_t *> extra;

  evtfixture() {
    std::vector<animkeys> set2;
    // A row number is set * 256 + entry, so the 59 entries cover rows 512 to 570, and row 557 is
    // entry 557 - 512 = 45. A handler that starts a row beyond these needs a larger count.
    for (int32_t i = 0; i < 59; i++) set2.push_back(still("act", 6, 5));
    set2[557 - 512] = still("lookl", 4, 18);
    set2[558 - 512] = still("lookr", 4, 18);
    set2[559 - 512] = still("twistl", 4, 19);
    set2[560 - 512] = still("twistr", 4, 19);
    // Handler 12 is lockedend in the handler table, so the seat row is the one that releases the
    // animation lock at its end.
    set2[514 - 512] = still("seat", 6, 12);
    pool = std::make_unique<animfixture>(set2);
    animbanks = {};
    animbanks[2] = pool->bank;
    std::vector<animkeys> set0, set1;
    for (int32_t i = 0; i < 110; i++) set0.push_back(still("skate", 6, 1));
    for (int32_t i = 0; i < 73; i++) set1.push_back(still("puck", 6, 34));
    // Handler 9 is endpuckoverlay. The no-double flag on the next line is what refuses a second
    // overlay once the motion flag has been cleared.
    set1[266 - 256] = still("carry", 8, 9);
    set1[266 - 256].flags = ae_nodouble | ae_cyclic;
    animbanks[0] = bankof(set0);
    animbanks[1] = bankof(set1);
    // With every class byte 0 no row counts as a locomotion row. A test that needs one sets bit
    // 0x40 for that row.
    animsummaries = {};
    for (int32_t i = 0; i < actorcount; i++) {
      actor &a = actors[size_t(i)];
      // This wipes the links into the parallel tables too, so index, objective, motion, animslot
      // and steer have to be set again below.
      a = actor{};
      a.index = uint8_t(i);
      a.active = 0;  // no other actor to run into
      a.objective = i;
      a.motion = i;
      // Actors past animatedcount have no animation slot or steer request. The helpers below index
      // animslots with this value, so they must not be given such an actor.
      a.animslot = i < animatedcount ? i : -1;
      a.steer = i < animatedcount ? i : -1;
      // Within each block of six players the first is the goalie: actors 0 and 6 get position 0,
      // actor 7 gets position 1. The referee and the other non-players get -1.
      a.position = int16_t(i < playercount ? (i % 6 == 0 ? 0 : i % 6) : -1);
      a.radius = i <= refindex ? 72.0f : 12.0f;
      a.rosterslot = 255;
      a.figure = -1;
      motions[size_t(i)] = motionrecord{};
      motions[size_t(i)].speedfactor = 1.0f;
      objectives[size_t(i)] = objective{};
    }
    // -1 marks an empty chain; base puts the first record in.
    animslots.fill(-1);
    rink = rinkwords{9600, 4800, 4080, 2040, 4272, 1412};
    // The nets on their goal lines, out of the way.
    net14actor->fz = 4272.0f;
    // Position is kept as a float and an integer copy. Both are set, so code reading either one
    // finds the net in the same place.
    net14actor->z = 4272;
    net15actor->fz = -4272.0f;
    net15actor->z = -4272;
    puckactor->holder = -1;
    mstate.playflags = {};
  }
  ~evtfixture() {
    // The table is cleared before the blocks go, so no entry of it points at released memory
    // afterwards.
    animbanks = {};
    for (uint8_t *b : extra) purgememadr(b);
  }

  // Builds a bank and copies it into engine memory, because the vector with the built bytes ends
  // with this call. The returned pointer stays good until the fixture is destroyed. It does not
  // enter the bank in animbanks; the caller does that.
  uint8_t *bankof(const std::vector<animkeys> &entries) {
    std::vector<uint8_t> bytes = buildanimbank(entries);
    auto *b = static_cast<uint8_t *>(reservememadr("set.4da", int32_t(bytes.size()), 0));
    memcpy(b, bytes.data(), bytes.size());
    extra.push_back(b);
    return b;
  }

  // Starts a row as the head of the actor's chain, with the row's own handler.
  animstate *base(actor *a, int32_t row, uint16_t flags = 0x0002) {
    animrequest r = animtemplate;
    r.row = row;
    r.owner = a->index;
    // The high part of the row picks the bank and the low 8 bits the entry: row 520 is bank 2,
    // entry 8. The bank must be loaded, so only sets filled by the constructor or by the test
    // itself can be used.
    r.bank = animbanks[size_t(row >> 8)];
    r.entry = animbankentry(r.bank, row & 255);
    r.flags = flags;
    // The handler comes from the entry rather than the template, so a tick runs the same handler
    // the engine would run for that row.
    r.handler = animentryhandler(r.entry);
    return startanim(&animslots[size_t(a->animslot)], &r);
  }

  // Moves the clock by 333 units, the length of one frame at normal speed, and then updates this
  // actor's chain alone. The clock goes first so that the update sees the time as passed.
  void tick(actor *a, int32_t ticks = 1) {
    for (int32_t i = 0; i < ticks; i++) {
      advancegameclock(333);
      updateanims(&animslots[size_t(a->animslot)]);
    }
  }

  // Rows in chain order from the head. The tests compare the whole list, so a stray overlay, a
  // doubled one or a changed order all fail.
  std::vector<int32_t> chainrows(const actor *a) const {
    std::vector<int32_t> rows;
    for (animstate *s = animat(animslots[size_t(a->animslot)]); s != nullptr; s = animnext(s)) rows.push_back(s->row);
    return rows;
  }
  // Returns the first record playing the row, or null. The pointer is into the live chain and is
  // stale once the record has ended and been freed.
  animstate *find(const actor *a, int32_t row) const {
    for (animstate *s = animat(animslots[size_t(a->animslot)]); s != nullptr; s = animnext(s))
      if (s->row == row) return s;
    return nullptr;
  }
};

}  // namespace

// Bank entries store a handler as an index into this table, so an entry that moves would silently
// give animations the wrong handler. Several indices share a function, such as 0 and 4 or 16 and
// 27. Indices not listed, such as 21, are not checked.
TEST(AnimEvt, HandlerTableKeepsTheOwnersEntries) {
  struct row {
    int32_t index;
    animhandler handler;
  };
  const row rows[] = {
      {0, animend},         {1, animendpuck},     {2, animendskate},        {3, animendaction},
      {4, animend},         {5, animendplain},    {6, passanimevent},       {7, shotanimevent},
      {8, shotorpassevent}, {9, endpuckoverlay},  {10, moveevent},          {11, standend},
      {12, lockedend},      {14, blockanimevent}, {16, noanimevent},        {17, faceanimend},
      {18, lookoverlay},    {19, twistoverlay},   {27, noanimevent},        {34, locomotionendevent},
      {13, swinghandler},   {15, celebrationend}, {20, hitfallevent},   {28, checkhitevent},  {31, stealcheck},
      {35, hitsoundevent},  {47, refhandevent},   {50, refnewpuckevent}, {36, stickrowend},
      {52, glovesevent},    {63, squareoffhitevent}, {64, soundfaceevent},
  };
  for (const row &r : rows) EXPECT_EQ(animhandlers[size_t(r.index)], r.handler) << "entry " << r.index;
}

TEST(AnimEvt, LookAndTwistRowsAndFrames) {
  evtfixture fx;
  actor *a = &actors[2];
  motionrecord &m = actormotion(a);
  struct lookcase {
    int32_t look;
    uint8_t hand;
    uint32_t motionflags;
    int32_t row;
  };
  // Angles count 65536 to a full turn, so the threshold between 1819 and 1820 is about 10 degrees.
  // Hand 1 swaps the two rows because the overlay is then played mirrored, and a fall suppresses
  // the look. -32768 has no positive counterpart in 16 bits, so its magnitude must be taken in a
  // wider type.
  const lookcase looks[] = {
      {1819, 0, 0, 0},       {1820, 0, 0, row_lookright}, {-1820, 0, 0, row_lookleft},
      {-1819, 0, 0, 0},      {1820, 1, 0, row_lookleft},  {-5000, 1, 0, row_lookright},
      {5000, 0, mf_fall, 0}, {-32768, 0, 0, row_lookleft},
  };
  for (const lookcase &c : looks) {
    a->attr[13] = c.hand;
    m.flags = c.motionflags;
    EXPECT_EQ(lookrow(a, c.look), c.row) << "look " << c.look << " hand " << int(c.hand);
  }
  a->attr[13] = 0;
  struct twistcase {
    int32_t twist;
    uint32_t motionflags;
    int32_t row;
    int32_t frame;
  };
  // The frame is the size of the twist divided by 5461, rounded down: 5460 gives 0, 8000 gives 1,
  // 10921 still 1 and 10922 gives 2. It does not depend on the flags, which is why the last two
  // cases have row 0 but frame 1.
  const twistcase twists[] = {
      {8000, mf_twistenable, row_twistright, 1},   {-8000, mf_twistenable, row_twistleft, 1},
      {1819, mf_twistenable, 0, 0},                {5460, mf_twistenable, row_twistright, 0},
      {10921, mf_twistenable, row_twistright, 1},  {10922, mf_twistenable, row_twistright, 2},
      {8000, 0, 0, 1},                             {8000, mf_twistenable | mf_fall, 0, 1},
  };
  for (const twistcase &c : twists) {
    m.flags = c.motionflags;
    // twistrow takes the twist as an argument while twistframe reads it from the motion record, so
    // both have to be given the same value.
    m.twist = int16_t(c.twist);
    EXPECT_EQ(twistrow(a, c.twist), c.row) << "twist " << c.twist;
    EXPECT_EQ(twistframe(a), c.frame) << "twist " << c.twist;
  }
  // The look has two frames, with the change just above 12743, about 70 degrees. The sign does not
  // matter here; the side is already chosen by the row.
  const std::pair<int32_t, int32_t> frames[] = {{12743, 0}, {12744, 1}, {-12744, 1}, {0, 0}};
  for (auto [look, frame] : frames) {
    setobjectivelook(a, int16_t(look));
    EXPECT_EQ(lookframe(a), frame) << "look " << look;
  }
}

TEST(AnimEvt, LookOverlayFollowsTheLookWord) {
  evtfixture fx;
  actor *a = &actors[3];
  // The look is the wanted direction less the facing, so a facing other than 0 shows that the
  // subtraction is made: 0x1000 + 1819 must give a look of 1819.
  a->facing = 0x1000;
  // A base animation must be playing first: the overlays join its chain behind the head.
  ASSERT_NE(fx.base(a, 512), nullptr);
  motionrecord &m = actormotion(a);
  // Below the threshold nothing starts.
  setfacing(a, 0x1000 + 1819);
  EXPECT_EQ(objectivelook(a), 1819);
  updatelookoverlays(a);
  EXPECT_EQ(fx.chainrows(a), std::vector<int32_t>({512}));
  // 5000 to the right: one overlay, weighted by the look at frame 0, not started twice.
  setobjectivelook(a, 5000);
  updatelookoverlays(a);
  updatelookoverlays(a);
  EXPECT_EQ(m.lookrow, row_lookright);
  EXPECT_EQ(fx.chainrows(a), std::vector<int32_t>({512, row_lookright}));
  animstate *o = fx.find(a, row_lookright);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->playflags & (ap_holdlast | ap_everyframe), ap_holdlast | ap_everyframe);
  // The overlay is flagged to call its handler every frame, and that handler holds the frame and
  // renews the weight. At 5000 the weight is 5000 / 12743, about 0.39, so the turn of the head
  // grows with the look.
  fx.tick(a);
  EXPECT_EQ(o->frame, 0);
  EXPECT_FLOAT_EQ(o->weight, 5000.0f / 12743.0f);
  // Past 12743 the overlay is held at its turned frame.
  setobjectivelook(a, 13000);
  fx.tick(a);
  EXPECT_EQ(o->frame, 1);
  // The look swings to the left: the right overlay ends and the left one starts.
  setobjectivelook(a, -4000);
  // One tick both ends the old overlay and starts the other. From here on o is no longer in the
  // chain and must not be read.
  fx.tick(a);
  EXPECT_EQ(m.lookrow, row_lookleft);
  EXPECT_EQ(fx.chainrows(a), std::vector<int32_t>({512, row_lookleft}));
  // Looking ahead again: the overlay ends and the row is forgotten.
  setobjectivelook(a, 0);
  fx.tick(a, 2);
  EXPECT_EQ(m.lookrow, 0);
  EXPECT_EQ(fx.chainrows(a), std::vector<int32_t>({512}));
}

TEST(AnimEvt, LookOverlayStartsAgainAfterItsRecordIsGone) {
  evtfixture fx;
  actor *a = &actors[4];
  ASSERT_NE(fx.base(a, 512), nullptr);
  setobjectivelook(a, 6000);
  updatelookoverlays(a);
  animstate *o = fx.find(a, row_lookright);
  ASSERT_NE(o, nullptr);
  // The record is freed behind the handler's back (its last frame, say).
  animfree(o);
  ASSERT_EQ(fx.chainrows(a), std::vector<int32_t>({512}));
  updatelookoverlays(a);
  EXPECT_EQ(fx.chainrows(a), std::vector<int32_t>({512, row_lookright}));
}

TEST(AnimEvt, TwistOverlayWeightAboveOne) {
  evtfixture fx;
  actor *a = &actors[1];
  ASSERT_NE(fx.base(a, 512), nullptr);
  motionrecord &m = actormotion(a);
  m.flags |= mf_twistenable;
  m.twist = 8000;
  updatelookoverlays(a);
  EXPECT_EQ(m.twistrow, row_twistright);
  animstate *o = fx.find(a, row_twistright);
  ASSERT_NE(o, nullptr);
  // The twist overlay starts at the frame its twist calls for, before any tick: 8000 / 5461 rounds
  // down to 1.
  EXPECT_EQ(o->frame, 1);
  fx.tick(a);
  EXPECT_EQ(o->frame, 1);
  // The weight is about 1.46 and is not cut to 1, so a cap added to the blending weight would
  // break this.
  EXPECT_FLOAT_EQ(o->weight, 8000.0f / 5461.0f);
  // Without the twist-enable flag no twist overlay starts.
  actor *b = &actors[2];
  ASSERT_NE(fx.base(b, 512), nullptr);
  actormotion(b).twist = 8000;
  updatelookoverlays(b);
  EXPECT_EQ(fx.chainrows(b), std::vector<int32_t>({512}));
}

TEST(AnimEvt, MirroredOverlaysForLeftHandedActors) {
  evtfixture fx;
  actor *a = &actors[5];
  a->attr[13] = 1;
  ASSERT_NE(fx.base(a, 512), nullptr);
  // 3000 is a look to the right. For a left-handed actor it is played with the left row, and the
  // mirror flag turns that back into a look to the right; row and flag must change together.
  setobjectivelook(a, 3000);
  updatelookoverlays(a);
  animstate *o = fx.find(a, row_lookleft);
  ASSERT_NE(o, nullptr);
  EXPECT_NE(o->playflags & ap_mirror, 0);
}

TEST(AnimEvt, PuckOverlayIsNotAddedTwice) {
  evtfixture fx;
  actor *a = &actors[2];
  // Row 0 is a skating row; the overlay is expected behind it in the chain.
  ASSERT_NE(fx.base(a, 0), nullptr);
  motionrecord &m = actormotion(a);
  // Only for the holder.
  addpuckoverlay(a);
  EXPECT_EQ(fx.chainrows(a), std::vector<int32_t>({0}));
  puckactor->holder = 2;
  addpuckoverlay(a);
  EXPECT_NE(m.flags & mf_puckoverlay, 0u);
  EXPECT_EQ(fx.chainrows(a), std::vector<int32_t>({0, row_puckoverlay}));
  animstate *o = fx.find(a, row_puckoverlay);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->playflags & (ap_loop | ap_everyframe), ap_loop | ap_everyframe);
  // The flag stops a second request; without the flag the entry's no-double bit does.
  addpuckoverlay(a);
  // Clearing the flag takes away the first guard, so the next request gets as far as the entry's
  // own no-double check.
  m.flags &= ~mf_puckoverlay;
  addpuckoverlay(a);
  EXPECT_EQ(fx.chainrows(a), std::vector<int32_t>({0, row_puckoverlay}));
  // Not for a goalie, the referee, or with the AI overlay playing.
  for (int32_t i : {0, int32_t(refindex)}) {
    // Each of these actors is made the holder first, so it is the role and not the missing puck
    // that refuses the overlay.
    actor *b = &actors[size_t(i)];
    ASSERT_NE(fx.base(b, 0), nullptr);
    puckactor->holder = int8_t(i);
    addpuckoverlay(b);
    EXPECT_EQ(fx.chainrows(b), std::vector<int32_t>({0})) << "actor " << i;
  }
}

TEST(AnimEvt, PuckOverlayEndsWhenThePuckIsLost) {
  evtfixture fx;
  actor *a = &actors[3];
  // A locomotion base row (class bit 6).
  animsummaries[size_t(animnumber(0))].classbyte = 0x40;
  ASSERT_NE(fx.base(a, 0), nullptr);
  puckactor->holder = 3;
  addpuckoverlay(a);
  animstate *o = fx.find(a, row_puckoverlay);
  ASSERT_NE(o, nullptr);
  // Called directly while the actor holds the puck and his base row is a locomotion row: both
  // conditions for keeping the overlay are met, so it must not be marked as ended.
  endpuckoverlay(o);
  EXPECT_EQ(o->blendflags & ab_ended, 0);
  puckactor->holder = -1;
  // The tick reaches endpuckoverlay through handler 9 of the entry. It must clear the motion flag
  // as well as end the record, or the request further down would be refused by the leftover flag.
  fx.tick(a);
  EXPECT_EQ(actormotion(a).flags & mf_puckoverlay, 0u);
  EXPECT_EQ(fx.chainrows(a), std::vector<int32_t>({0}));
  // A base row that is not a locomotion row ends it as well.
  puckactor->holder = 3;
  addpuckoverlay(a);
  animsummaries[size_t(animnumber(0))].classbyte = 0x00;
  fx.tick(a);
  EXPECT_EQ(fx.chainrows(a), std::vector<int32_t>({0}));
}

TEST(AnimEvt, AiOverlayForPlayersOnly) {
  evtfixture fx;
  actor *a = &actors[4];
  ASSERT_NE(fx.base(a, 0), nullptr);
  motionrecord &m = actormotion(a);
  // Both values are set to what the call must undo: the AI overlay takes the place of the puck
  // overlay flag and puts the speed factor back to 1.
  m.flags |= mf_puckoverlay;
  m.speedfactor = 2.0f;
  addaioverlay(a, 520);
  EXPECT_EQ(m.flags & (mf_aioverlay | mf_puckoverlay), mf_aioverlay);
  EXPECT_EQ(m.speedfactor, 1.0f);
  animstate *o = fx.find(a, 520);
  ASSERT_NE(o, nullptr);
  // The overlay starts at frame 4, which exists because the fixture's rows have frames 0 to 5.
  EXPECT_EQ(o->frame, 4);
  EXPECT_FLOAT_EQ(o->weight, 0.8f);
  // The referee gets none, and loses the puck-overlay flag.
  actor *r = refereeactor;
  ASSERT_NE(fx.base(r, 0), nullptr);
  actormotion(r).flags |= mf_puckoverlay;
  addaioverlay(r, 520);
  EXPECT_EQ(actormotion(r).flags & (mf_aioverlay | mf_puckoverlay), 0u);
  EXPECT_EQ(fx.chainrows(r), std::vector<int32_t>({0}));
}

// Each set piece must leave its row alone in the chain, take the animation lock and mark itself as
// a set piece. The speed factor of some also depends on whether play is stopped: standstill has
// 2.0 live and 1.0 stopped.
TEST(AnimEvt, SetPieces) {
  struct piece {
    const char *name;
    std::function<void(actor *)> start;
    bool stopped;
    int32_t row;
    float speedfactor;
    bool standing;
    bool thirdbit;
  };
  const piece pieces[] = {
      {"standstill live", standstill, false, 513, 2.0f, true, true},
      {"standstill stopped", standstill, true, 513, 1.0f, true, true},
      {"benchentry live", benchentryanim, false, 512, 1.6f, false, false},
      {"benchentry stopped", benchentryanim, true, 512, 0.85f, false, false},
      {"seat", seatanim, false, 514, 0.9f, true, true},
      {"boxexit", boxexitanim, false, 542, 1.2f, false, false},
  };
  for (const piece &p : pieces) {
    // A new fixture for each piece, since the chain, flags and lock left by one piece would hide
    // what the next one sets.
    evtfixture fx;
    actor *a = &actors[2];
    mstate.playflags[0] = p.stopped ? pf_stopped : 0;
    a->speed = 7.0f;
    // The bit starts at the opposite of the expected value, so a start function that leaves it
    // alone fails for either expectation.
    a->flags3 = p.thirdbit ? 0 : 1;
    // 3000 is past the look threshold, yet the chain check below allows the piece's row only, with
    // no look overlay beside it.
    setobjectivelook(a, 3000);
    p.start(a);
    motionrecord &m = actormotion(a);
    EXPECT_EQ(fx.chainrows(a), std::vector<int32_t>({p.row})) << p.name;
    EXPECT_EQ(m.speedfactor, p.speedfactor) << p.name;
    EXPECT_NE(m.flags & mf_setpiece, 0u) << p.name;
    EXPECT_NE(actoranimbits(a) & aa_lock, 0) << p.name;
    EXPECT_EQ((a->flags & af_absent) != 0, p.standing) << p.name;
    EXPECT_EQ((a->flags3 & 1) != 0, p.thirdbit) << p.name;
  }
  evtfixture fx;
  actor *a = &actors[3];
  a->fx = 100.0f;
  a->fz = -200.0f;
  a->prevfx = 0.0f;
  boxexitanim(a);
  // 0xC000 less a full turn is -0x4000, a quarter turn toward - x, written so because the facing
  // is a signed 16-bit value.
  EXPECT_EQ(a->facing, int16_t(0xC000 - 0x10000));
  // The previous position is brought up to the present one, so the actor does not seem to have
  // just moved here from (0, 0).
  EXPECT_EQ(a->prevfx, 100.0f);
  EXPECT_EQ(a->prevfz, -200.0f);
  actor *b = &actors[4];
  b->speed = 5.0f;
  setobjectivelook(b, 2000);
  seatanim(b);
  EXPECT_EQ(b->facing, 0x4000);
  EXPECT_EQ(b->speed, 0.0f);
  EXPECT_EQ(objectivelook(b), 0);
}

// The fixture is rebuilt for each draw, but the random sequence has to carry on across the
// rebuilds, or one row would come up every time. With three equally likely rows, 24 draws miss one
// of them about once in 5600 runs.
TEST(AnimEvt, RandomSetPiecesDrawTheirRows) {
  std::set<int32_t> seen;
  for (int32_t i = 0; i < 24; i++) {
    evtfixture fx;
    actor *a = &actors[2];
    penaltyreactanim(a);
    std::vector<int32_t> rows = fx.chainrows(a);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0] == 547 || rows[0] == 548 || rows[0] == 554) << rows[0];
    seen.insert(rows[0]);
    EXPECT_NE(actormotion(a).flags & mf_setpiece, 0u);
    EXPECT_NE(actoranimbits(a) & aa_lock, 0);
  }
  EXPECT_EQ(seen.size(), 3u);
  for (int32_t i = 0; i < 8; i++) {
    evtfixture fx;
    actor *a = &actors[2];
    boxanim(a);
    animstate *h = animat(animslots[2]);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->row, 534);
    // Time scale 0.80..1.19 stretches the 333-unit frames.
    EXPECT_GE(h->frametime, int16_t(333 * 0.80f) - 1);
    EXPECT_LE(h->frametime, int16_t(333 * 1.19f) + 1);
  }
}

TEST(AnimEvt, LockedEndOfTheSeatRow) {
  evtfixture fx;
  actor *a = &actors[2];
  seatanim(a);
  motionrecord &m = actormotion(a);
  // These fields are given values that the end must reset, so a reset that is dropped shows up.
  m.state = 3;
  m.goaldistance = 50.0f;
  m.twist = 900;
  m.speedfactor = 0.9f;
  animstate *s = animat(animslots[2]);
  ASSERT_NE(s, nullptr);
  lockedend(s);  // not ended: the lock stays
  EXPECT_NE(actoranimbits(a) & aa_lock, 0);
  // The handler runs before the end as well, and acts on this flag. Releasing the lock earlier
  // would let the locomotion machine replace the seat row halfway.
  s->blendflags |= ab_ended;
  lockedend(s);
  EXPECT_EQ(actoranimbits(a) & aa_lock, 0);
  EXPECT_EQ(m.state, 0);
  EXPECT_EQ(m.goaldistance, 0.0f);
  EXPECT_EQ(m.twist, 0);
  EXPECT_EQ(m.speedfactor, 1.0f);
}

// Rows 75 and 76 make the holder lose the puck, with a countdown of 45 and the set-piece flag.
// Without the puck nothing is changed, and row 74 keeps it, so both the row and the holder decide.
TEST(AnimEvt, HardStopDropsThePuck) {
  struct stopcase {
    int32_t row;
    bool holds;
    int32_t frame;
    int8_t holder;
    int32_t countdown;
  };
  const stopcase cases[] = {
      {75, true, 5, -1, 45}, {76, true, 5, -1, 45}, {75, false, 5, -1, 0}, {74, true, 5, 2, 0},
  };
  for (const stopcase &c : cases) {
    evtfixture fx;
    actor *a = &actors[2];
    animstate *s = fx.base(a, c.row, 0x0000);
    ASSERT_NE(s, nullptr);
    // Frame 5 is the last of the fixture's 6-frame rows.
    seekanim(s, c.frame);
    puckactor->holder = c.holds ? 2 : -1;
    actormotion(a).turnstep = 100;
    animendpuck(s);
    EXPECT_EQ(puckactor->holder, c.holder) << "row " << c.row;
    EXPECT_EQ(a->countdown, c.countdown) << "row " << c.row;
    // The flag is expected only where the puck was held and then lost; in the third case the
    // holder is -1 from the start, so the flag must stay clear.
    EXPECT_EQ((actormotion(a).flags & mf_setpiece) != 0, c.holds && c.holder < 0) << "row " << c.row;
    EXPECT_EQ(actormotion(a).turnstep, 100);  // no turn-clearing flag on that frame
  }
}

TEST(AnimEvt, StandEndClearsTheStandingFlag) {
  evtfixture fx;
  actor *a = &actors[2];
  animstate *s = fx.base(a, 513);
  a->flags |= af_absent;
  standend(s);
  EXPECT_NE(a->flags & af_absent, 0);
  // The flag must outlast the ordinary calls made during the animation and go only once the record
  // is marked as ended.
  s->blendflags |= ab_ended;
  standend(s);
  EXPECT_EQ(a->flags & af_absent, 0);
}

TEST(AnimEvt, MoveEventSetsTheSkatingRequest) {
  evtfixture fx;
  actor *a = &actors[2];
  animstate *s = fx.base(a, 520);
  // loadsteer hands out a copy, so a change takes effect only through storesteer. The starting
  // values differ from the expected ones to show that moveevent writes both.
  steerfields st = loadsteer(a);
  st.speedclass = 0;
  st.desiredspeed = 1.0f;
  storesteer(a, st);
  moveevent(s);
  EXPECT_EQ(loadsteer(a).speedclass, 2);
  EXPECT_EQ(loadsteer(a).desiredspeed, maxskatespeed(a));
}

TEST(AnimEvt, IntegrateOnIceAndInTheAir) {
  struct motioncase {
    float speed, fy, fvy;
    bool holds;
    float dz, speedafter, fyafter, fvyafter;
  };
  // The actor moves by his speed first and friction follows, so 0.1 still carries him 0.1 before
  // he stops. A tick costs 0.2 on the ice, 0.05 for the puck holder and 0.1 in the air. Gravity
  // takes 1.8 from the vertical speed before the height changes: 10 + (0 - 1.8) = 8.2. In the
  // landing case height and vertical speed both become 0, with the friction of the ice.
  const motioncase cases[] = {
      {10.0f, 0.0f, 0.0f, false, 10.0f, 9.8f, 0.0f, 0.0f},    // on the ice
      {10.0f, 0.0f, 0.0f, true, 10.0f, 9.95f, 0.0f, 0.0f},    // the puck holder glides
      {10.0f, 10.0f, 0.0f, false, 10.0f, 9.9f, 8.2f, -1.8f},  // above the ice
      {10.0f, 1.0f, -2.0f, false, 10.0f, 9.8f, 0.0f, 0.0f},   // lands
      {-3.0f, 0.0f, 0.0f, false, 0.0f, 0.0f, 0.0f, 0.0f},     // no backward speed
      {0.1f, 0.0f, 0.0f, false, 0.1f, 0.0f, 0.0f, 0.0f},      // friction stops at 0
  };
  for (const motioncase &c : cases) {
    evtfixture fx;
    actor *a = &actors[2];
    a->heading = 0;
    a->fz = 100.0f;
    a->speed = c.speed;
    a->fy = c.fy;
    a->fvy = c.fvy;
    puckactor->holder = c.holds ? 2 : -1;
    // The fixture leaves the other actors inactive, so nothing is there to collide with and the
    // result is the plain motion.
    collideactor(a);
    EXPECT_NEAR(a->fz - 100.0f, c.dz, 1e-4f) << c.speed << " " << c.fy;
    EXPECT_NEAR(a->speed, c.speedafter, 1e-5f) << c.speed << " " << c.fy;
    EXPECT_FLOAT_EQ(a->fy, c.fyafter) << c.speed << " " << c.fy;
    EXPECT_FLOAT_EQ(a->fvy, c.fvyafter) << c.speed << " " << c.fy;
    EXPECT_EQ(a->prevfz, 100.0f);
    // One unit of tolerance, since the integer copy loses the fraction.
    EXPECT_NEAR(float(a->z), a->fz, 1.0f);  // the integer copy follows
  }
  // Across: heading 0x4000 moves along + x.
  evtfixture fx;
  actor *a = &actors[2];
  a->heading = 0x4000;
  a->speed = 20.0f;
  integrate(a);
  EXPECT_NEAR(a->fx, 20.0f, 1e-3f);
  EXPECT_NEAR(a->fz, 0.0f, 1e-3f);
}

TEST(AnimEvt, ApplySpeedLimitsAndFactors) {
  struct speedcase {
    const char *name;
    bool stopped;
    float speed;       // the actor's speed before
    float step;        // the step's speed
    float factor;
    float drift;
    float desired;     // the limit with the facing-target bit
    float result;
  };
  // The factor is applied before the limit: 4 * 2 = 8 passes under 10. With play stopped, a step
  // of 14 is refused from a speed of 5 but taken from 20, even though it is above the desired 10,
  // and a step of 7 is taken from 5.
  const speedcase cases[] = {
      {"within the limit", false, 5.0f, 8.0f, 1.0f, 0.0f, 10.0f, 8.0f},
      {"capped at the limit", false, 5.0f, 14.0f, 1.0f, 0.0f, 10.0f, 10.0f},
      {"speed factor", false, 5.0f, 4.0f, 2.0f, 0.0f, 10.0f, 8.0f},
      {"drift kept within the limit", false, 5.0f, 8.0f, 1.0f, 6.0f, 10.0f, 10.0f},
      {"stopped: a fast step keeps the old speed", true, 5.0f, 14.0f, 1.0f, 0.0f, 10.0f, 5.0f},
      {"stopped: a slow step stands", true, 5.0f, 7.0f, 1.0f, 0.0f, 10.0f, 7.0f},
      {"stopped: no cap", true, 20.0f, 14.0f, 1.0f, 0.0f, 10.0f, 14.0f},
  };
  for (const speedcase &c : cases) {
    evtfixture fx;
    actor *a = &actors[2];
    mstate.playflags[0] = c.stopped ? pf_stopped : 0;
    // With this bit the desired speed counts toward the limit; each capped case has a present
    // speed of 5, below the desired 10, so the cap is 10.
    objectiveplanbits(a) |= op_facingtarget;
    steerfields st = loadsteer(a);
    st.desiredspeed = c.desired;
    storesteer(a, st);
    motionrecord &m = actormotion(a);
    m.speedfactor = c.factor;
    m.driftspeed = c.drift;
    if (c.drift != 0.0f) m.flags &= ~mf_driftoff;
    setactorpendingaction(a, -1);
    a->speed = c.speed;
    a->facing = 0x1000;
    m.turnstep = 0x100;
    stepvalues s;
    s.speed = c.step;
    s.facingchange = 0x200;
    s.headingoffset = 0x50;
    applyspeed(a, &s);
    EXPECT_FLOAT_EQ(a->speed, c.result) << c.name;
    // The turn step and the facing change add up: 0x1000 + 0x100 + 0x200 = 0x1300. The heading is
    // the new facing plus the offset, 0x1350, so the facing has to be updated first.
    EXPECT_EQ(a->facing, 0x1300) << c.name;
    EXPECT_EQ(a->heading, 0x1350) << c.name;
  }
}

TEST(AnimEvt, AnimStepSplitsTheTurnBySpeedFactor) {
  evtfixture fx;
  actor *a = &actors[2];
  animstate *h = fx.base(a, 520);
  ASSERT_NE(h, nullptr);
  // Angles in the animation count 64 to the unit: 2.0 becomes 128 and 15.625 becomes 1000.
  h->values[0] = 2.0f;   // heading offset 128
  h->values[1] = 15.625f; // facing change 1000
  h->values[2] = 6.0f;
  struct splitcase {
    float factor;
    bool mirror;
    int16_t offset, change;
  };
  // The facing change is divided by the factor and the offset takes the difference, so their sum
  // stays 1128. Factor 2 gives 500 and 128 + 500 = 628; factor 0.5 gives 2000 and 128 - 1000 =
  // -872. Mirroring negates both.
  const splitcase cases[] = {
      {1.0f, false, 128, 1000}, {2.0f, false, 628, 500}, {1.0f, true, -128, -1000}, {0.5f, false, -872, 2000},
  };
  for (const splitcase &c : cases) {
    actormotion(a).speedfactor = c.factor;
    // The record is shared by the cases, so the flag must also be cleared again for the case after
    // the mirrored one.
    if (c.mirror) h->playflags |= ap_mirror; else h->playflags &= uint8_t(~ap_mirror);
    stepvalues s;
    animstep(a, &s);
    EXPECT_EQ(s.headingoffset, c.offset) << c.factor << " " << c.mirror;
    EXPECT_EQ(s.facingchange, c.change) << c.factor << " " << c.mirror;
    // The speed comes out unscaled for every factor; applyspeed multiplies by it later, and doing
    // so here too would count it twice.
    EXPECT_FLOAT_EQ(s.speed, 6.0f);
  }
}

TEST(AnimEvt, TurnRateAndTurnFacing) {
  evtfixture fx;
  actor *a = &actors[2];
  float top = maxskatespeed(a);
  // The rate depends on the share of top speed, so a top speed of 0 would make the checks below
  // meaningless.
  ASSERT_GT(top, 0.0f);
  a->speed = top * 0.5f;
  // The turn rate falls as speed rises: at half speed it is 655 * 1.9, about 1244. Skating
  // backward the loss is steeper, 1.8 instead of 1.2, which gives 655 * 1.6 = 1048.
  EXPECT_EQ(turnrate(a), int32_t(655.0f * (2.5f - 0.5f * 1.2f)));
  objectiveflags(a) |= of_turnaround;
  EXPECT_EQ(turnrate(a), int32_t(655.0f * (2.5f - 0.5f * 1.8f)));
  objectiveflags(a) = 0;
  a->speed = 0.0f;
  int32_t rate = turnrate(a);
  struct turncase {
    int32_t error, start, change;
  };
  // The change already in the step moves toward the heading error by at most the rate. From 4000
  // the remaining 1000 is less than the rate, so it lands on 5000 without passing it, and from 300
  // it comes back to -100.
  const turncase cases[] = {
      {100, 0, 100}, {5000, 0, rate}, {-5000, 0, -rate}, {5000, 4000, 5000}, {-100, 300, -100},
  };
  for (const turncase &c : cases) {
    actormotion(a).headingerror = int16_t(c.error);
    stepvalues s;
    s.facingchange = int16_t(c.start);
    turnfacing(a, &s);
    EXPECT_EQ(s.facingchange, c.change) << c.error << " from " << c.start;
  }
}

TEST(AnimEvt, ActionClassMovesTheActor) {
  // Class 0 (any other): the animation's own travel; class 21 keeps the
  // heading at 0.6 of the speed; class 25 does not move.
  struct classcase {
    uint8_t action;
    float dz;
  };
  // Travel 6.2 and speed 10.2 are chosen to tell the rules apart: class 0 uses the travel, 6.2,
  // and class 21 gives 0.6 * 10.2 = 6.12, further off than the tolerance.
  const classcase cases[] = {{0, 6.2f}, {21, 6.12f}, {25, 0.0f}};
  for (const classcase &c : cases) {
    evtfixture fx;
    std::vector<animkeys> set2;
    for (int32_t i = 0; i < 59; i++) set2.push_back(still("act", 6, 5, c.action));
    // The action class is stored in the entry, so each case needs its own bank. Only the table
    // entry is replaced; the first bank stays with pool.
    animbanks[2] = fx.bankof(set2);
    actor *a = &actors[2];
    objectiveplanbits(a) |= op_facingtarget;  // the limit is the larger of speed and desired speed
    steerfields st = loadsteer(a);
    // High enough that the speed limit does not cut any of the results.
    st.desiredspeed = 50.0f;
    storesteer(a, st);
    animstate *h = fx.base(a, 520);
    ASSERT_NE(h, nullptr);
    h->values[2] = 6.2f;
    a->speed = 10.2f;
    a->heading = 0;
    a->facing = 0;
    actionmotion(a);
    EXPECT_NEAR(a->fz, c.dz, 1e-4f) << "class " << int(c.action);
  }
}

TEST(AnimEvt, SetFacingWrapsTheLookWord) {
  evtfixture fx;
  actor *a = &actors[2];
  // The difference wraps to 16 bits, so the actor looks the short way round: -0x7000 - 0x7000 =
  // -0xE000, which plus a full turn is 0x2000.
  const std::array<std::array<int32_t, 3>, 4> cases = {{
      {0, 0x2000, 0x2000}, {0x7000, -0x7000, 0x2000}, {-0x7000, 0x7000, -0x2000}, {0x4000, 0x4000, 0},
  }};
  for (const auto &c : cases) {
    a->facing = int16_t(c[0]);
    setfacing(a, c[1]);
    EXPECT_EQ(objectivelook(a), c[2]) << c[0] << " " << c[1];
  }
}

// The goalie's skating rule: on his way he skates toward the desired speed
// (up by 2.5 a tick, down by 3.75), held back by 0.8 in his stance rows; at
// his target (the request's arrival mark, or within 48 of it) he slows by
// 0.8 a tick and comes to rest instead of circling it.
TEST(AnimEvt, TheGoalieSkatesToHisTargetAndStopsThere) {
  evtfixture fx;
  std::vector<animkeys> set5(size_t(animsets[5].count), still("gskate", 6, 0, 22));
  // Set 8 starts at row 2048, so row 2053 is its entry 5, a stance row, while row 1282 is entry 2
  // of set 5, a skating row.
  std::vector<animkeys> set8(size_t(animsets[8].count), still("gstance", 6, 37, 22));
  animbanks[5] = fx.bankof(set5);
  animbanks[8] = fx.bankof(set8);
  actor *g = &actors[0];
  ASSERT_EQ(g->position, 0);
  struct goaliecase {
    const char *name;
    int32_t row;
    float goal, speed;
    bool arrived;
    float expected;
  };
  // The desired speed is 5. From 12 he loses 3.75 and has 8.25; in the stance the gain of 2.5 is
  // held to 2.5 * 0.8 = 2. At the target 5 * 0.8 = 4, and the stance does not take a second 0.8
  // there. The distance of 48 itself still counts as arrived.
  const goaliecase cases[] = {
      {"on his way, from rest", 1282, 300.0f, 0.0f, false, 2.5f},
      {"on his way, too fast", 1282, 300.0f, 12.0f, false, 8.25f},
      {"on his way, at the desired speed", 1282, 300.0f, 5.0f, false, 5.0f},
      {"in his ready stance", 2053, 300.0f, 0.0f, false, 2.0f},
      {"within 48 of his target", 1282, 40.0f, 5.0f, false, 4.0f},
      {"in his stance at his target", 2053, 48.0f, 5.0f, false, 4.0f},
      {"with the arrival mark", 1282, 300.0f, 5.0f, true, 4.0f},
  };
  for (const goaliecase &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(fx.base(g, c.row), nullptr);
    steerfields st = loadsteer(g);
    st.desiredspeed = 5.0f;
    // The point lies straight ahead, so the braking for a point behind him plays no part here.
    st.steerx = 0;
    st.steerz = 1000;
    st.flags0 = c.arrived ? 0x01 : 0x00;
    storesteer(g, st);
    actormotion(g).goaldistance = c.goal;
    g->speed = c.speed;
    g->heading = g->facing = 0;
    stepvalues s;
    skatespeed(g, &s);
    EXPECT_FLOAT_EQ(s.speed, c.expected);
  }
}

// A point behind the goalie would have him loop round it at his turn rate,
// or circle it: he stops, and from a standstill he sets off straight toward
// it.
TEST(AnimEvt, TheGoalieStopsForAPointBehindHim) {
  evtfixture fx;
  std::vector<animkeys> set5(size_t(animsets[5].count), still("gskate", 6, 0, 22));
  animbanks[5] = fx.bankof(set5);
  actor *g = &actors[0];
  ASSERT_NE(fx.base(g, 1282), nullptr);
  // Runs one step toward a point given relative to the goalie. Speed, heading and facing are set
  // anew on each call, so the calls do not depend on their order.
  auto step = [&](int32_t x, int32_t z, float speed) {
    steerfields st = loadsteer(g);
    st.desiredspeed = 20.0f;
    st.steerx = g->x + x;
    st.steerz = g->z + z;
    st.flags0 = 0;
    storesteer(g, st);
    // Held at 1000 even for nearby points, so the slowing within 48 of the target cannot be
    // mistaken for the braking tested here.
    actormotion(g).goaldistance = 1000.0f;
    g->speed = speed;
    g->heading = g->facing = 0;
    stepvalues s;
    skatespeed(g, &s);
    return s;
  };
  // Ahead, or off to the side: he speeds up and turns at his rate.
  EXPECT_FLOAT_EQ(step(0, 1000, 16.0f).speed, 18.5f);
  // The point is about 84 degrees off to the side, which still counts as ahead. The turn is cut to
  // his rate while the speed rises by the full 2.5.
  stepvalues side = step(1000, 100, 16.0f);
  EXPECT_FLOAT_EQ(side.speed, 18.5f);
  EXPECT_EQ(side.headingoffset, goalieturnrate(g));
  // Behind him, near or far: he brakes.
  EXPECT_FLOAT_EQ(step(0, -300, 10.0f).speed, 10.0f - 3.75f);
  EXPECT_FLOAT_EQ(step(-100, -3000, 10.0f).speed, 10.0f - 3.75f);
  // Standing, he sets off toward it.
  stepvalues back = step(0, -300, 2.0f);
  EXPECT_FLOAT_EQ(back.speed, 4.5f);
  // Half a turn is -32768 as a signed 16-bit value, so it is compared unsigned.
  EXPECT_EQ(uint16_t(back.headingoffset), 0x8000);
}
