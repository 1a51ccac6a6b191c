// Human player control: binding the controller slots, the position locks,
// switching players and what the buttons and the stick ask of the player.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/actors.h"
#include "engine/checks.h"
#include "engine/fight.h"
#include "engine/flow.h"
#include "engine/gamedata.h"
#include "engine/human.h"
#include "engine/pairgeom.h"
#include "engine/pass.h"
#include "engine/setupcmd.h"
#include "engine/skate.h"
#include "engine/stateblk.h"
#include "engine/tickcmd.h"
#include "matchharness.h"
#include "matchworld.h"

namespace {

// ---- what the player asked for ----------------------------------------------------------

struct request {
  // The name of the action asked for, which find, last and count compare.
  std::string what;
  int32_t who = -1;
  // Their meaning depends on the action. For skate they are the goal's kind, speed class, angle
  // and target index; for check the action, direction, count and victim index. A missing target or
  // victim is logged as -1.
  int32_t a = 0, b = 0, c = 0, d = 0;
};
// The log shared by the functions below and the tests. SetUp and bind empty it, so a test sees
// only what was asked after them.
std::vector<request> asked;

void note(const char *what, const actor *who, int32_t a = 0, int32_t b = 0, int32_t c = 0, int32_t d = 0) {
  asked.push_back({what, who != nullptr ? int32_t(who->index) : -1, a, b, c, d});
}
// Returns the oldest match, or null. The pointer goes into the log, so it is stale once another
// request is noted or the log is cleared; tests look the request up again after further ticks.
const request *find(const std::string &what) {
  for (const request &r : asked)
    if (r.what == what) return &r;
  return nullptr;
}
// The newest match, for actions asked for more than once in a test, such as the return pass that
// is first withdrawn and later requested.
const request *last(const std::string &what) {
  for (auto r = asked.rbegin(); r != asked.rend(); ++r)
    if (r->what == what) return &*r;
  return nullptr;
}
int32_t count(const std::string &what) {
  int32_t n = 0;
  for (const request &r : asked) n += r.what == what ? 1 : 0;
  return n;
}

// SetUp puts this function and those down to nextanim into humanactions. They log the call and
// start nothing, so a state that a real shot or pass would bring about, such as the steer status
// or the puck's holder, has to be set by the test.
int16_t skate(actor *a, movegoal *g) {
  note("skate", a, g->kind, g->speedclass, g->angle, g->target != nullptr ? g->target->index : -1);
  return 0;
}
int16_t checkoutcome = 1;  // no check started
int16_t check(actor *a, checkrequest *r, int32_t action) {
  note("check", a, action, r->direction, r->count, r->victim != nullptr ? r->victim->index : -1);
  return checkoutcome;
}
void meter(actor *a) { note("meter", a); }
int32_t shot(actor *a, int32_t kind, int32_t options, int32_t shotclass) {
  note("shot", a, kind, options, shotclass);
  return 0;
}
int32_t returnpass(actor *a, int32_t second) {
  note("returnpass", a, second);
  return 1;
}
// The receiver is read without a null check, so a pass that found nobody has to go through
// passpoint.
int32_t pass(actor *a, actor *r, int32_t kind, int32_t second, int32_t third) {
  note("pass", a, kind, second, third, r->index);
  return 0;
}
int32_t passpoint(actor *a, int32_t kind, int32_t second, int32_t third, int16_t angle) {
  note("passpoint", a, kind, second, third, angle);
  return 0;
}
int32_t shotopen(actor *a) {
  note("shotopen", a);
  return 1;
}
int32_t aim(actor *a, int32_t code) {
  note("aim", a, code);
  return 0;
}
int32_t release(actor *a) {
  note("release", a);
  return 0;
}
int32_t block(actor *a, int32_t, int32_t) {
  note("block", a);
  return 1;
}
int32_t poke(actor *a, actor *) {
  note("poke", a);
  return 0;
}
int32_t deflect(actor *a) {
  note("deflect", a);
  return 0;
}
int32_t turn(actor *a) {
  note("turn", a);
  return 0;
}
int32_t draw(actor *a, int32_t direction) {
  note("draw", a, direction);
  return 0;
}
// Returning 1 lets the control code carry on to a shot or a turn, which the special move test
// relies on.
int32_t special(actor *a, int32_t, int32_t, int32_t mask) {
  note("special", a, mask);
  return 1;
}
void nextanim(actor *a) { note("nextanim", a); }

// A controller word: the stick's eighth-of-a-turn byte, its deflection and the action bits.
uint32_t word(uint32_t direction, uint32_t deflection, uint32_t actions) {
  // The direction fills the low byte, the deflection bits 16 and 17, and the actions start at bit
  // 18. For example word(0x40, 2, act(1)) is 0x40 + 0x20000 + 0x80000 = 0xA0040. A deflection
  // above 3 would spill into the action bits.
  return (direction & 0xFF) | (deflection << 16) | (actions << 18);
}
// Gives the bit before word shifts it, so act(4) ends up as bit 22 of the controller word.
constexpr uint32_t act(int32_t k) { return 1u << k; }

// Sets up twelve players and a loose puck with play under way, and drives the control code one
// tick at a time. Tests that loop over rows call SetUp again to drop the slots, presses and
// positions of the row before.
struct humanfixture : testing::Test {
  void SetUp() override {
    clearmatchworld();
    setrinksize();
    hslots = humanslots{};
    controlreset();
    asked.clear();
    checkoutcome = 1;
    humanactions = {skate, check, meter,  shot,    returnpass, pass,    passpoint, shotopen, aim,
                    release, block, poke, deflect, turn,       draw,    special,   nextanim};
    // Goalie, left and right defence, left wing, centre, right wing.
    for (int32_t i = 0; i < playercount; i++) {
      // Actors 0 to 5 are the home side and 6 to 11 the away side. The remainder by 6 is the
      // position, so actor 9 is the away left wing.
      actor &a = actors[size_t(i)];
      int32_t side = i / 6;
      a.active = 1;
      a.position = int16_t(i % 6);
      a.homeposition = a.position;
      a.controller = -1;
      a.ownteam = side;
      a.oppteam = side ^ 1;
      a.steer = i;
      a.animslot = i;
      a.rosterslot = uint8_t(i % 6);
      a.flags = side == 0 ? af_attackplus : af_away;
      int32_t sign = side == 0 ? 1 : -1;
      a.x = (i % 6 - 3) * 300;
      // The away side mirrors the home side in z only. The home centre, actor 4, stands at x 300,
      // z -1000 and the away centre, actor 10, at x 300, z 1000. Several tests depend on these
      // distances.
      a.z = sign * (-3000 + 500 * (i % 6));
      // Goalies stand 60 in front of their own goal line, which keeps them inside the crease that
      // the sent-back test checks.
      if (i % 6 == 0) a.x = 0, a.z = -sign * (rink.goalline - 60);
      // The position is held both as integers and as floats, and the two have to agree; place
      // keeps the same rule.
      a.fx = float(a.x);
      a.fz = float(a.z);
    }
    teams[0].goalieactor = 0;
    teams[1].goalieactor = 6;
    puckactor->active = 1;
    puckactor->holder = -1;
    net14actor->z = -rink.goalline;
    net15actor->z = rink.goalline;
    mstate.playflags[2] |= 0x10;  // the faceoff is decided: play goes on
    mstate.gameclock = 100000;
    currenttick = plaintick();
  }

  // One tick with the given controller words: the binding, then each
  // controlled actor reads and acts on his word.
  void tick(std::vector<std::pair<int32_t, uint32_t>> words = {}) {
    // A slot left out of words is absent and gets released, while a slot given word 0 stays bound
    // with nothing pressed.
    currenttick = plaintick(words);
    // A tick is 333 clock units, so hold times are counted in these steps: 2,664 units are 8 ticks
    // and 3,330 are 10.
    mstate.gameclock += 333;
    // Cached distances between players belong to the positions of an earlier moment and would
    // mislead the choice of player.
    playerpaircacheclear();
    controlassign();
    for (int32_t i = 0; i < playercount; i++) {
      actor &a = actors[size_t(i)];
      // The controller is read as the loop gets to the actor, so a slot that moves to a
      // higher-numbered actor during controlupdate is handled again in the same tick.
      if (a.controller < 0) continue;
      controlinput(a.controller);
      controlupdate(&a, a.controller);
    }
  }
  // Slot s present with word w, driving actor a.
  void bind(int32_t s, int32_t a, uint32_t w = 0) {
    // The words of the other slots in use are carried over, because leaving them out would release
    // those slots while this one is bound.
    std::vector<std::pair<int32_t, uint32_t>> words;
    for (int32_t k = 0; k < controlslots; k++)
      if (k != s && humanposition[size_t(k)] != 0) words.emplace_back(k, currenttick.word(k));
    words.emplace_back(s, w);
    // The first tick binds the slot to whichever skater the code picks; only then can
    // controlswitch move it to the wanted actor.
    tick(words);
    controlswitch(s, a);
    // A failed ASSERT leaves only this helper, and the calling test carries on.
    ASSERT_EQ(hslots.slotactor[size_t(s)], a);
    tick(words);  // the new player's first update
    ASSERT_EQ(hslots.slotactor[size_t(s)], a);
    // Drops what the two set-up ticks asked for, so that counts in the test start at zero.
    asked.clear();
  }
  // Moves the integer and the float position together, then clears the distance cache so that the
  // next question sees the new place.
  void place(actor &a, int32_t x, int32_t z) {
    a.x = x;
    a.z = z;
    a.fx = float(x);
    a.fz = float(z);
    playerpaircacheclear();
  }
};

// ---- binding --------------------------------------------------------------------------------

TEST_F(humanfixture, SlotsBindWhenTheirWordAppearsAndReleaseWhenItGoes) {
  tick({{0, 0}, {7, 0}});
  EXPECT_EQ(hslots.slotcount[0], 1);
  EXPECT_EQ(hslots.slotcount[1], 1);
  EXPECT_EQ(hslots.firstslot[0], 0);
  EXPECT_EQ(hslots.firstslot[1], 7);
  EXPECT_EQ(humanposition[0], 1);
  EXPECT_EQ(humanposition[7], 2);
  int32_t home = hslots.slotactor[0], away = hslots.slotactor[7];
  // A new slot takes a skater, so neither goalie, actor 0 or actor 6, may come out here.
  ASSERT_GE(home, 1);  // a skater of the home side
  ASSERT_LT(home, 6);
  ASSERT_GE(away, 7);
  EXPECT_EQ(actors[size_t(home)].controller, 0);
  EXPECT_NE(actors[size_t(home)].flags & af_hold, 0);

  // Cleared by hand so that finding it set after the next tick proves that the release set it.
  actors[size_t(home)].flags &= uint8_t(~af_justentered);
  tick({{7, 0}});
  EXPECT_EQ(hslots.slotactor[0], -1);
  EXPECT_EQ(actors[size_t(home)].controller, -1);
  EXPECT_EQ(actors[size_t(home)].flags & af_hold, 0);
  EXPECT_NE(actors[size_t(home)].flags & af_justentered, 0);
  EXPECT_EQ(hslots.slotactor[7], away);
  EXPECT_EQ(hslots.firstslot[0], -1);
}

TEST_F(humanfixture, APresetSlotIsBoundOnTheFirstTick) {
  // The match loader marks the slot in use before any tick ran.
  humanposition[2] = 1;
  // The mark in humanposition must not pass for a finished binding: the slot still has to be given
  // a player.
  tick({{2, 0}});
  EXPECT_GE(hslots.slotactor[2], 0);
}

TEST_F(humanfixture, APeriodSetUpThatFreesThePlayersLetsTheSlotsBindAgain) {
  bind(0, 4);
  actors[4].controller = -1;  // what the period's set-up does to every actor
  tick({{0, 0}});
  // The slot still names actor 4, who no longer names the slot. The tick has to mend both sides of
  // the link, whichever player it picks.
  int32_t now = hslots.slotactor[0];
  ASSERT_GE(now, 0);
  EXPECT_EQ(actors[size_t(now)].controller, 0);
}

TEST_F(humanfixture, TheNewSlotTakesTheSkaterNearestThePuck) {
  place(*puckactor, actors[2].x, actors[2].z + 40);
  tick({{0, 0}});
  EXPECT_EQ(hslots.slotactor[0], 2);
}

TEST_F(humanfixture, ALockedSlotStaysWithItsPosition) {
  // Slot 1 of a side stands for the left wing (position 3).
  tick({{1, cw_positionlock}});
  // Both tables store their value plus one, so that 0 can mean no lock: position 3 is stored as 4,
  // and slot 1 as 2.
  EXPECT_EQ(hslots.locktable[1], 4);
  EXPECT_EQ(hslots.positiontable[3], 2);
  EXPECT_EQ(hslots.slotactor[1], 3);
  // Even a direct request for another player is refused while the lock holds.
  controlswitch(1, 4);
  EXPECT_EQ(hslots.slotactor[1], 3);
  // Switch actions do nothing for it.
  tick({{1, cw_positionlock | word(0, 0, act(5))}});
  tick({{1, cw_positionlock | word(0, 0, act(7))}});
  EXPECT_EQ(hslots.slotactor[1], 3);
  // An away lock carries bit 7.
  tick({{6 + 4, cw_positionlock}});
  // Slot 10 is the fifth away slot and stands for position 2. That is stored as 3 with bit 7
  // added, and the player is actor 6 + 2 = 8.
  EXPECT_EQ(hslots.locktable[10], 0x80 | 3);
  EXPECT_EQ(hslots.slotactor[10], 8);
}

TEST_F(humanfixture, TheLockTablesComeFromTheSetUpWordBeforeTheFirstTick) {
  // Lock bits for the home slots start at bit 8 and those for the away slots at bit 14, so this
  // locks slot 0 and slot 6 + 5 = 11.
  gdput32(gd_ctrlsetup + cs_word, (1u << (8 + 0)) | (1u << (14 + 5)));
  initlocktables();
  EXPECT_EQ(hslots.locktable[0], 4 + 1);       // home centre
  EXPECT_EQ(hslots.positiontable[4], 1);
  EXPECT_EQ(hslots.locktable[11], 0x80 | 1);   // away goalie
  // Away positions follow the six home ones in this table, and slot 11 is stored as 12.
  EXPECT_EQ(hslots.positiontable[6 + 0], 12);
  EXPECT_EQ(hslots.locktable[3], 0);
}

TEST_F(humanfixture, AReleasedGoalieAwayFromHisNetIsSentBack) {
  struct row {
    const char *name;
    int32_t x, z;
    uint8_t state;
    bool sentback;
  };
  const int32_t g = rink.goalline;
  const row rows[] = {
      {"in the crease", 0, -g + 60, 0, false},
      {"300 from the goal line's middle", 0, -g + 300, 0, true},
      {"behind the goal line", 0, -g - 40, 0, true},
      {"wide of the net", 200, -g + 20, 0, true},
      {"on the bench", 0, -g + 60, 23, true},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.name);
    actor &goalie = actors[0];
    place(goalie, r.x, r.z);
    // The ring has eight entries and the masked top selects the current one, so this sets the
    // state the goalie is in now.
    goalie.ring[goalie.ringtop & 7] = r.state;
    // Starting with 0x20 alone makes both results visible: a goalie in place keeps it, while one
    // who is sent back has it replaced by 0x40. It also wipes the 0x40 of the row before.
    goalie.flags3 = 0x20;
    controlswitch(0, 0);
    ASSERT_EQ(goalie.controller, 0);
    controlswitch(0, 2);
    EXPECT_EQ(goalie.controller, -1);
    EXPECT_EQ((goalie.flags3 & 0x40) != 0, r.sentback);
    EXPECT_EQ((goalie.flags3 & 0x20) != 0, !r.sentback);
    // Frees the slot so that the next row can take the goalie again.
    controlswitch(0, -1);
  }
}

TEST_F(humanfixture, ASlotCannotTakeAnotherSlotsPlayer) {
  bind(0, 3);
  bind(2, 4);
  controlswitch(2, 3);
  // The refused switch must leave both bindings as they were, not merely keep actor 3 with slot 0.
  EXPECT_EQ(hslots.slotactor[2], 4);
  EXPECT_EQ(actors[3].controller, 0);
}

// ---- the stick and the buttons --------------------------------------------------------------

TEST_F(humanfixture, SkatingFollowsTheStick) {
  // The stick's byte is the high byte of a 16-bit angle, so 0x40 becomes 0x4000. The deflection
  // gives speed class 1 or 2, and action 2 raises it to 3.
  struct row {
    const char *name;
    uint32_t w;
    bool request;
    int32_t speedclass, angle;
  };
  const row rows[] = {
      {"half way", word(0x40, 1, 0), true, 1, 0x4000},
      {"full", word(0x40, 2, 0), true, 2, 0x4000},
      {"burst along the stick", word(0x40, 2, act(2)), true, 3, 0x4000},
      {"burst with the stick centred: along facing", word(0, 0, act(2)), true, 3, -0x4000},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.name);
    SetUp();
    // Facing is opposite to the stick's 0x4000, so the angle shows which of the two was used.
    actors[4].facing = -0x4000;
    place(*puckactor, -3000, 4000);  // far off the stick: no chase
    bind(0, 4);
    tick({{0, r.w}});
    const request *s = find("skate");
    ASSERT_EQ(s != nullptr, r.request);
    EXPECT_EQ(s->a, 4);  // along the stick
    EXPECT_EQ(s->b, r.speedclass);
    // Both are cut to 16 bits so that angles a full turn apart compare equal.
    EXPECT_EQ(int16_t(s->c), int16_t(r.angle));
  }
}

TEST_F(humanfixture, ACentredStickStopsThePlayer) {
  bind(0, 4, word(0x40, 2, 0));
  tick({{0, word(0x40, 2, 0)}});
  tick({{0, 0}});
  steerfields s = loadsteer(&actors[4]);
  EXPECT_EQ(s.speedclass, 0);
  EXPECT_NE(s.flags0 & 0x02, 0);
  // The one request comes from the tick with the stick pushed. The centred tick asks for no
  // skating and instead leaves speed class 0 and flag 0x02 in the steer fields.
  EXPECT_EQ(count("skate"), 1);
}

TEST_F(humanfixture, ALoosePuckNearTheStickIsChased) {
  struct row {
    const char *name;
    double bearing;    // of the puck from the player, 16-bit angle
    uint32_t stick;    // the stick's byte
    int32_t kind;
  };
  // A full turn is 65536, so 3641 is 20 degrees and 7282 is 40. In the seam row the stick 0x83 is
  // 0x8300, or -32000 as a signed angle. The plain difference from 32000 is 64000, but wrapped to
  // 16 bits it is 1536, about 8 degrees, so the puck is chased.
  const row rows[] = {
      {"20 degrees off", 3641, 0, 7},
      {"40 degrees off", 7282, 0, 4},
      {"across the half-turn seam", 32000, 0x83, 7},  // the stick at -32000
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.name);
    SetUp();
    actor &a = actors[4];
    // Angle 0 points toward +z and 0x4000 toward +x, which is why x takes the sine and z the
    // cosine.
    double t = r.bearing * 2 * M_PI / 65536.0;
    place(*puckactor, a.x + int32_t(std::lround(1000 * std::sin(t))), a.z + int32_t(std::lround(1000 * std::cos(t))));
    bind(0, 4);
    tick({{0, word(r.stick, 2, 0)}});
    const request *s = find("skate");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->a, r.kind);
    if (r.kind == 7) {
      EXPECT_EQ(s->d, puckindex);
    }
  }
}

TEST_F(humanfixture, AHeldPlayerAsksForNothing) {
  bind(0, 4);
  // Hold bit 1 blocks skating, passing and checking. The check also has to report outcome -1
  // without reaching the logged check function.
  actors[4].hold = 1;
  humanskate(&actors[4]);
  currenttick = plaintick();
  // The actions are called directly here, so the command that controlinput would have read is put
  // in place by hand.
  hinput.command = word(0x40, 2, 0);
  humanskate(&actors[4]);
  humanpass(&actors[4]);
  EXPECT_EQ(humancheck(&actors[4], ck_body), 0);
  EXPECT_EQ(checkreq.outcome, -1);
  EXPECT_TRUE(asked.empty());
  // The hold bit of a computer player does not stop a human's.
  actors[4].hold = 2;
  humanskate(&actors[4]);
  EXPECT_EQ(count("skate"), 1);
}

TEST_F(humanfixture, QuickShotAndMeterShot) {
  // Pressed and let go at once: a quick shot.
  puckactor->holder = 4;
  place(actors[4], 0, 2500);
  bind(0, 4);
  tick({{0, word(0, 0, act(1))}});
  // The press only starts the meter and makes the slot busy; whether it becomes a quick or a meter
  // shot is decided by how long the button stays down.
  EXPECT_EQ(count("meter"), 1);
  EXPECT_EQ(slotbusy(0), 1);
  tick({{0, 0}});
  const request *s = find("shot");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->a, 1);
  EXPECT_EQ(hslots.actionflags[0] & ha_shotarmed, ha_shotarmed);

  // Held: the meter shot starts by itself after 3,330 units.
  SetUp();
  puckactor->holder = 4;
  place(actors[4], 0, 2500);
  bind(0, 4);
  int32_t ticks = 0;
  // The limit of 20 keeps a shot that is never asked for from looping for good.
  while (find("shot") == nullptr && ticks < 20) {
    tick({{0, word(0, 0, act(1))}});
    ticks++;
  }
  s = find("shot");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->a, 2);
  EXPECT_EQ(ticks, 12);  // 3,330 units after the press are ten ticks: the eleventh after it is past them
  // The armed shot goes on while the shot is under way, and is let go with the button.
  steerfields st = loadsteer(&actors[4]);
  // The logged shot does not change the steer status, so the value for a shot under way is written
  // by hand before the button is let go.
  st.status = 3;
  storesteer(&actors[4], st);
  tick({{0, word(0, 0, act(1))}});
  EXPECT_EQ(count("release"), 0);
  tick({{0, 0}});
  EXPECT_EQ(count("release"), 1);
  EXPECT_EQ(hslots.actionflags[0] & ha_shotarmed, 0);
}

TEST_F(humanfixture, APassDuringAWindUpCancelsItAndArmsNothing) {
  puckactor->holder = 4;
  bind(0, 4);
  tick({{0, word(0, 0, act(1))}});
  ASSERT_NE(hslots.actionflags[0] & ha_windup, 0);
  // Shoot is still held when pass is added. The wind-up ends and no pass is armed, so letting go
  // of both must lead to neither a shot nor a pass.
  tick({{0, word(0, 0, act(1) | act(0))}});
  EXPECT_EQ(hslots.actionflags[0] & (ha_windup | ha_passarmed), 0);
  tick({{0, 0}});
  EXPECT_EQ(count("shot"), 0);
  EXPECT_EQ(count("pass") + count("passpoint"), 0);
}

TEST_F(humanfixture, AfterAPassHoldingAsksForItBack) {
  // Held past 2,664 units: the return pass.
  puckactor->holder = 4;
  bind(0, 4);
  tick({{0, word(0, 0, act(0))}});
  tick({{0, word(0, 0, act(0))}});  // the stick is centred: made on release
  // The tests count both forms of pass together, because whether a team-mate or a point is chosen
  // depends on where the players stand.
  EXPECT_EQ(count("pass") + count("passpoint"), 0);
  tick({{0, 0}});
  ASSERT_EQ(count("pass") + count("passpoint"), 1);
  EXPECT_NE(hslots.actionflags[0] & ha_passmade, 0);
  // The logged pass does not move the puck, so the carrier is cleared by hand to show that the
  // passer no longer has it.
  puckactor->holder = -1;
  tick({{0, word(0, 0, act(0))}});  // pressed again: withdrawn
  const request *r = find("returnpass");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->a, 0);

  SetUp();
  puckactor->holder = 4;
  bind(0, 4);
  tick({{0, word(0x40, 2, act(0))}});  // the stick makes the pass at once
  ASSERT_EQ(count("pass") + count("passpoint"), 1);
  puckactor->holder = -1;
  // With pass held from the press onwards, the eighth tick reaches exactly 2,664 units and the
  // ninth 2,997, the first one past the limit.
  for (int32_t i = 0; i < 9; i++) tick({{0, word(0x40, 2, act(0))}});
  r = last("returnpass");
  ASSERT_NE(r, nullptr);
  // A second argument of 1 asks for the puck back; the 0 seen earlier withdrew the request.
  EXPECT_EQ(r->a, 1);
  EXPECT_EQ(hslots.actionflags[0] & ha_passmade, 0);
}

TEST_F(humanfixture, LettingGoEarlyFollowsThePuckToTheTeamMate) {
  puckactor->holder = 4;
  bind(0, 4);
  tick({{0, word(0x40, 2, act(0))}});
  puckactor->holder = 5;  // the team-mate took the pass
  tick({{0, word(0x40, 2, act(0))}});
  // Only the button is released and the stick stays pushed. The slot then moves to actor 5, who
  // holds the puck, and actor 4 is given back.
  tick({{0, word(0x40, 2, 0)}});
  EXPECT_EQ(hslots.slotactor[0], 5);
  EXPECT_EQ(actors[5].controller, 0);
  EXPECT_EQ(actors[4].controller, -1);
}

TEST_F(humanfixture, ThePassGoesToTheReceiverTheStickPointsAt) {
  struct row {
    const char *name;
    // Two team-mates by bearing from the passer (16-bit angles) and distance.
    int32_t bearing1, dist1, bearing2, dist2;
    int32_t receiver;  // 1 or 2, 0 a pass to a point
  };
  // Angle decides before distance: in the first row the second man is nearer, but 12000 is about
  // 66 degrees off and loses to the one at 20. In the second row, 5 and 22 degrees fall in the
  // same cone, so 1800 beats 2000. In the last row 15000 is about 82 degrees, outside the limit.
  const row rows[] = {
      {"20 degrees off and near", 3641, 1000, 12000, 800, 1},
      {"the nearer one of the first cone", 1000, 2000, -4000, 1800, 2},
      {"nobody within 75 degrees", 15000, 900, -15000, 900, 0},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.name);
    SetUp();
    actor &a = actors[4];
    place(a, 0, 0);
    // Clears the two defenders out of the way as well, since any team-mate near the stick's line
    // could be chosen.
    for (int32_t i : {1, 2, 3, 5}) place(actors[size_t(i)], -4000, -3000);  // far behind
    auto put = [&](actor &m, int32_t b, int32_t d) {
      double t = b * 2 * M_PI / 65536.0;
      place(m, int32_t(std::lround(d * std::sin(t))), int32_t(std::lround(d * std::cos(t))));
    };
    put(actors[3], r.bearing1, r.dist1);
    put(actors[5], r.bearing2, r.dist2);
    actor *got = passreceiver(&a, 0);
    actor *want = r.receiver == 1 ? &actors[3] : r.receiver == 2 ? &actors[5] : nullptr;
    EXPECT_EQ(got, want);
  }
}

TEST_F(humanfixture, TheStickAimsTheShot) {
  struct row {
    uint32_t stick, deflection;
    bool attackplus;
    int32_t code;
  };
  // An eighth of a turn is 32 steps of the byte and the nearest one is taken: 0x10 + 16 = 32
  // reaches the next eighth, while 0x0F + 16 = 31 does not. Left and right swap with the attacking
  // direction, so 0x40 gives 6 for one side and 4 for the other.
  const row rows[] = {
      {0x00, 2, true, 1},   // toward +z: centre, high
      {0x80, 2, true, 9},   // toward -z: centre, low
      {0x00, 0, true, 5},   // centred
      {0x40, 2, true, 6},  // toward +x
      {0x40, 2, false, 4},
      {0xC0, 2, true, 4},  // toward -x
      {0x10, 2, true, 2},   // half way to the next eighth rounds up
      {0x0F, 2, true, 1},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.code);
    actors[4].flags = r.attackplus ? af_attackplus : 0;
    hinput.command = word(r.stick, r.deflection, 0);
    EXPECT_EQ(humanaim(&actors[4]), r.code);
  }
}

TEST_F(humanfixture, TheShotWordFollowsWhereAndHowHeShoots) {
  struct row {
    const char *name;
    int32_t z;
    float fvz;
    uint32_t options;
    int32_t w;
  };
  const row rows[] = {
      {"in his own half: toward the corners", -2000, 0.0f, 0, 32},
      {"gliding into the attacking half", 650, 10.0f, 0, 144},
      {"skill level 0: the aim is chosen", 2500, 0.0f, 1u << 28, 144},
      {"higher skill with the own-aim option", 2500, 0.0f, (1u << 14) | (1u << 28), 16},
      {"higher skill without it", 2500, 0.0f, 1u << 14, 144},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.name);
    // The rows share one set-up, so the log is emptied here; find would otherwise return the shot
    // of the first row. For the same reason the options and the speed are written anew for each
    // row.
    asked.clear();
    gdput32(gd_options, r.options);
    place(actors[4], 0, r.z);
    actors[4].fvz = r.fvz;
    humanshot(&actors[4], 1);
    ASSERT_NE(find("shot"), nullptr);
    EXPECT_EQ(find("shot")->b, r.w);
  }
}

TEST_F(humanfixture, ASpecialMoveElseAShotFromTheSlotElseATurn) {
  puckactor->holder = 4;
  bind(0, 4);
  place(actors[4], 200, rink.blueline + 400);
  // The special move is asked first. Its logged function starts none, so the same press goes on to
  // the shot.
  tick({{0, word(0, 0, act(3))}});
  EXPECT_EQ(count("special"), 1);
  EXPECT_EQ(count("shot"), 1);
  EXPECT_EQ(count("turn"), 0);
  // Letting go between the two makes the next tick a new press rather than a held button.
  tick({{0, 0}});
  place(actors[4], 1200, rink.blueline + 400);  // too wide
  tick({{0, word(0, 0, act(3))}});
  EXPECT_EQ(count("shot"), 1);
  EXPECT_EQ(count("turn"), 1);
}

TEST_F(humanfixture, ShootPressedForThePassUnderWayIsAOneTimer) {
  bind(0, 4);
  // The pass is described by hand after bind, so that the ticks bind runs do not act on it.
  passreq().state = ps_inflight;
  passreq().passer = 5;
  passreq().receiver = 4;
  tick({{0, word(0, 2, act(1))}});
  const request *s = find("shot");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->who, 4);
  EXPECT_EQ(s->b, 16);
  EXPECT_EQ(s->c, 8);
  EXPECT_EQ(count("aim"), 1);
  EXPECT_EQ(count("check"), 0);  // the press went to the one-timer
}

TEST_F(humanfixture, HoldingPassLongSwitchesToTheGoalieOnlyWithTheOption) {
  for (bool option : {false, true}) {
    SCOPED_TRACE(option);
    SetUp();
    if (option) gdput32(gd_setup, set_homeswitch);
    // An opponent has the puck, so holding pass cannot make a pass here.
    puckactor->holder = 9;
    bind(0, 4);
    // The last of these ticks is 31 x 333 = 10,323 units after the press. Without the option the
    // slot has to stay with the centre for all that time.
    for (int32_t i = 0; i < 32; i++) tick({{0, word(0, 0, act(0))}});
    EXPECT_EQ(hslots.slotactor[0], option ? 0 : 4);
  }
}

TEST_F(humanfixture, ReleasingActionFourSwitchesToTheGoalie) {
  gdput32(gd_setup, set_homeswitch);
  bind(0, 4);
  tick({{0, word(0, 0, act(4))}});
  // The press alone is not enough: the switch to the goalie happens as action 4 is let go.
  tick({{0, 0}});
  EXPECT_EQ(hslots.slotactor[0], 0);
  // With -1 no hand-over is waiting for the home side.
  EXPECT_EQ(hslots.handovertime[0], -1);
}

TEST_F(humanfixture, SwitchActionsPickTheDefence) {
  bind(0, 4);
  tick({{0, word(0, 0, act(6))}});
  EXPECT_EQ(hslots.slotactor[0], 2);
  // The slot now drives actor 2, and the empty tick lets go of action 6 before action 5 is
  // pressed.
  tick({{0, 0}});
  tick({{0, word(0, 0, act(5))}});
  EXPECT_EQ(hslots.slotactor[0], 1);
}

TEST_F(humanfixture, TappingPassWithoutThePuckSwitchesPlayer) {
  // Puts the left wing nearest the loose puck, which makes him the one a tap should select.
  place(*puckactor, actors[3].x, actors[3].z + 20);
  bind(0, 4);
  tick({{0, word(0, 0, act(0))}});
  tick({{0, 0}});
  EXPECT_EQ(hslots.slotactor[0], 3);
  // The press has been used up by the switch, so its bit must not be left pending for a later
  // tick.
  EXPECT_EQ(hslots.pending[0] & 1, 0);
}

TEST_F(humanfixture, ReleasingPassNextToTheCarrierChecksHim) {
  // Nobody to switch to: the release checks the carrier instead.
  puckactor->holder = 9;
  // Skaters on their way to the bench cannot be switched to, which leaves only the check for the
  // release.
  for (int32_t i : {1, 2, 3, 5}) actors[size_t(i)].flags2 |= af2_tobench;
  bind(0, 4);
  tick({{0, word(0, 1, act(0))}});
  tick({{0, word(0, 1, 0)}});
  const request *c = find("check");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->a, ck_body);
  EXPECT_EQ(c->d, 9);
}

TEST_F(humanfixture, AGoaliesPassMovesHisSlotToTheSkaterNearestThePuck) {
  puckactor->holder = 0;
  bind(0, 0);
  place(*puckactor, actors[1].x, actors[1].z + 10);
  puckactor->holder = -1;
  // Called directly, with the puck loose and 10 units from actor 1, as it would be once the goalie
  // has passed it.
  passercontrol(&actors[0]);
  EXPECT_EQ(hslots.slotactor[0], 1);
  EXPECT_EQ(actors[0].controller, -1);
}

TEST_F(humanfixture, InAShootoutTheSlotsFollowTheShooter) {
  gamedata[gd_gamekind] = 2;
  bind(0, 4);
  penshotshooter() = 3;
  passcontrol(&actors[4], 0);
  EXPECT_EQ(hslots.slotactor[0], 3);
  // The slot is on actor 3 by now, and a home slot must not cross over to an away player.
  penshotshooter() = 9;  // the other side's shooter: nothing
  passcontrol(&actors[3], 0);
  EXPECT_EQ(hslots.slotactor[0], 3);
}

TEST_F(humanfixture, TheNewPuckHolderTakesTheFarthestSlot) {
  bind(0, 4);
  bind(1, 1);
  bind(2, 5);
  followpuckholder(3);
  // The left defence and the right wing stand equally far from the left
  // wing, farther than the centre: the earlier slot wins the tie.
  ASSERT_EQ(playerdist(&actors[1], &actors[3]), playerdist(&actors[5], &actors[3]));
  ASSERT_GT(playerdist(&actors[1], &actors[3]), playerdist(&actors[4], &actors[3]));
  EXPECT_EQ(hslots.slotactor[1], 3);
  EXPECT_EQ(actors[3].controller, 1);
  EXPECT_EQ(actors[1].controller, -1);
  EXPECT_EQ(hslots.slotactor[2], 5);
  // A human goalie with the option: his team's hand-over time instead.
  SetUp();
  gdput32(gd_setup, set_homeswitch);
  // The slot drives the goalie here, so he keeps it, and a time 20,000 units ahead is noted for
  // the hand-over.
  bind(0, 0);
  followpuckholder(3);
  EXPECT_EQ(hslots.slotactor[0], 0);
  EXPECT_EQ(hslots.handovertime[0], mstate.gameclock + 20000);
}

TEST_F(humanfixture, BestPlayerForASide) {
  // The puck carrier first, else the player nearest the puck's point 8 ticks on.
  puckactor->holder = 8;
  EXPECT_EQ(bestplayerfor(1), 8);
  puckactor->holder = -1;
  place(*puckactor, actors[10].x - 300, actors[10].z);
  // With 16 fractional bits this is 37.5 units a tick, or 300 in the 8 ticks looked ahead.
  puckactor->vx = 300 << 13;  // arrives at the centre
  EXPECT_EQ(bestplayerfor(1), 10);
  // A locked slot's player comes before all.
  tick({{6 + 2, cw_positionlock}});  // slot 2: right wing
  EXPECT_EQ(bestplayerfor(1), 11);
}

TEST_F(humanfixture, FightersTakeTheFollowingSlots) {
  bind(0, 4);
  tick({{0, 0}, {1, cw_positionlock}});
  fightcontrollers(&actors[2], &actors[8]);
  EXPECT_EQ(hslots.slotactor[0], 2);
  // Slot 1 is locked to the left wing, so only the free slot 0 goes to the home fighter.
  EXPECT_EQ(hslots.slotactor[1], 3);
}

TEST_F(humanfixture, DuringAFightANewSlotTakesItsSidesFighter) {
  fight.fightphase = 1;
  // The away fighter is in the first record on purpose: a slot has to find its fighter by side and
  // not by the order of the records.
  fight.records[0].actor = 9;
  fight.records[1].actor = 2;
  tick({{0, 0}, {6, 0}});
  EXPECT_EQ(hslots.slotactor[0], 2);
  EXPECT_EQ(hslots.slotactor[6], 9);
  // The new puck holder takes no slot while they fight.
  followpuckholder(4);
  EXPECT_EQ(actors[4].controller, -1);
}

TEST_F(humanfixture, TheCentreDrawsTheFaceoffByTheStick) {
  // Takes back the bit that SetUp set, so that the faceoff is still open and the centre can draw.
  mstate.playflags[2] &= uint8_t(~0x10);
  bind(0, 4);
  // Set after bind, whose ticks already run the control code; the ring's current entry decides
  // what the button means.
  actors[4].ring[actors[4].ringtop & 7] = 8;
  tick({{0, word(0x40, 2, act(0))}});
  const request *d = find("draw");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->a, 2);
  tick({{0, 0}});
  // find returns the oldest draw, so the first one has to go before the second is looked at.
  asked.clear();
  tick({{0, word(0, 0, act(0))}});
  ASSERT_NE(find("draw"), nullptr);
  EXPECT_EQ(find("draw")->a, 4);  // straight back toward his own end
}

TEST_F(humanfixture, ResetControlledBindsEverySlotAgain) {
  bind(0, 4);
  // resetcontrolled is called outside tick, so the controller words it binds from are put in place
  // first.
  currenttick = plaintick(std::vector<std::pair<int32_t, uint32_t>>{{0, 0}, {6, 0}});
  resetcontrolled();
  EXPECT_GE(hslots.slotactor[0], 0);
  EXPECT_GE(hslots.slotactor[6], 6);
  EXPECT_EQ(actors[size_t(hslots.slotactor[0])].controller, 0);
  EXPECT_EQ(humanposition[6], 2);
}

TEST_F(humanfixture, ThePenaltyShotSlotsTakeShooterAndGoalie) {
  // With the away option set, slot 6 may take the goalie, actor 6, whom an ordinary new slot
  // passes over.
  gdput32(gd_setup, set_awayswitch);
  mstate.flowword = fs_penshot;
  penshotshooter() = 4;
  currenttick = plaintick(std::vector<std::pair<int32_t, uint32_t>>{{0, 0}, {6, 0}});
  resetcontrolled();
  EXPECT_EQ(hslots.slotactor[0], 4);
  EXPECT_EQ(hslots.slotactor[6], 6);
}

// ---- state --------------------------------------------------------------------------------------

TEST_F(humanfixture, TheSlotStateTravelsWithTheStateBlocks) {
  // The registration is rebuilt with the human block alone, and closed before any size is asked
  // for, so the buffer holds just this state.
  clearstateblocks();
  registerhumanblock();
  closestateblocks();
  bind(0, 4);
  tick({{0, word(0, 0, act(1))}});
  std::vector<uint8_t> saved(size_t(stateblocksize(restoresizes)));
  ASSERT_EQ(savestateblocks(restoresizes, saved), int32_t(saved.size()));
  humanslots before = hslots;
  // Both the slots and humanposition are wiped, so the values compared below can only have come
  // from the load.
  hslots = humanslots{};
  humanposition.fill(0);
  ASSERT_EQ(loadstateblocks(restoresizes, saved), int32_t(saved.size()));
  EXPECT_EQ(hslots.slotactor, before.slotactor);
  EXPECT_EQ(hslots.pending, before.pending);
  EXPECT_EQ(hslots.winduptime, before.winduptime);
  EXPECT_EQ(hslots.pressactor, before.pressactor);
  EXPECT_EQ(humanposition[0], 1);
}

}  // namespace
