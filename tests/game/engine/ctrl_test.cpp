// The input layer: controllers from the match set-up and the users, keys and
// sticks into controller words, the command queues into tick commands, the
// menu rings and the key task.
#include "engine/ctrl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "ctrlfixture.h"
#include "engine/actors.h"
#include "engine/gamedata.h"
#include "engine/setupcmd.h"
#include "keyboard.h"
#include "plat/joystick.h"
#include "present/scene.h"
#include "timer.h"

namespace {

// One sample into a fresh slot.
tickcommand sample() {
  tickcommand t{};
  t.bytes.fill(0xEE);  // the sampler clears what it does not fill
  ctrlpolltask(&t);
  return t;
}

uint32_t stickof(uint32_t w) { return (w >> 8) & 255; }
uint32_t deflectionof(uint32_t w) { return (w >> 16) & 3; }
uint32_t actionsof(uint32_t w) { return (w >> 18) & 0x3FF; }

std::vector<int32_t> menucodes() {
  std::vector<int32_t> out;
  int32_t code = 0;
  while (ctrlgetkey(&code) != 0) out.push_back(code);
  return out;
}

struct ctrlfixture : ctrltest {};

}  // namespace

// ---- the controllers of a match ------------------------------------------------------

TEST_F(ctrlfixture, PositionsGetTheirDevicesInPositionOrder) {
  struct devicecase {
    const char *what;
    std::vector<seat> seats;  // position, user, device
    int32_t pads;             // joysticks plugged in
    uint8_t kind;
    std::vector<std::array<int32_t, 3>> made;  // side, slot, device of each controller
    std::vector<int32_t> removed;               // positions taken out of the set-up
  };
  const devicecase cases[] = {
      {"keyboard and a pad", {{0, 1, 0}, {6, 2, 1}}, 1, 0, {{0, 0, 0}, {1, 0, 1}}, {}},
      {"the second on the same pad gets the free keyboard", {{1, 2, 1}, {7, 3, 1}}, 1, 0, {{0, 1, 1}, {1, 1, 0}}, {}},
      {"the second on the same pad is removed when the keyboard was asked for",
       {{0, 1, 0}, {2, 2, 1}, {8, 3, 1}}, 1, 0, {{0, 0, 0}, {0, 2, 1}}, {8}},
      {"a missing pad gives way to the keyboard", {{3, 2, 2}}, 1, 0, {{0, 3, 0}}, {}},
      {"a device above 5 is the keyboard", {{4, 1, 9}}, 0, 0, {{0, 4, 0}}, {}},
      {"a shootout keeps the first position of each side", {{0, 1, 0}, {1, 2, 1}, {6, 3, 2}, {9, 4, 1}}, 2, 2,
       {{0, 0, 0}, {1, 0, 2}}, {1, 9}},
  };
  for (const devicecase &c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    for (int32_t k = 0; k < c.pads; k++) plugpad(k, 8);
    gdput8(gd_gamekind, c.kind);
    seatall(c.seats);
    ctrlinit();
    ASSERT_EQ(ctrltab.count, int16_t(c.made.size()));
    for (size_t i = 0; i < c.made.size(); i++) {
      EXPECT_EQ(ctrltab.ctrls[i].side, c.made[i][0]) << i;
      EXPECT_EQ(ctrltab.ctrls[i].slot, c.made[i][1]) << i;
      EXPECT_EQ(ctrltab.ctrls[i].device, c.made[i][2]) << i;
    }
    for (int32_t p : c.removed) {
      EXPECT_EQ(gdget8(gd_ctrlsetup + p), 0) << p;
      EXPECT_EQ(gdget8(gd_ctrlsetup + 12 + p), 0) << p;
      EXPECT_EQ(gdget8(gd_ctrlsetup + 28 + p), 0) << p;
    }
    ctrlexit();
    for (int32_t k = 0; k < c.pads; k++) plat::unplugjoystick(k);
  }
}

TEST_F(ctrlfixture, AnUnreadableUserIsReplacedByTheDevicesDefaultUser) {
  plugpad(0, 8);
  users[2] = makeuser("pad one");  // the first pad's default user
  users.erase(7);
  users.erase(8);
  users.erase(9);
  seatall({{0, 9, 0}, {6, 7, 1}, {7, 8, 0}});  // users 9, 7, 8 cannot be read
  ctrlinit();
  // The keyboard position falls back to user 1, the pad position to user 2.
  ASSERT_EQ(ctrltab.count, 2);
  EXPECT_EQ(gdget8(gd_ctrlsetup + 0), 1);
  EXPECT_EQ(gdget8(gd_ctrlsetup + 6), 2);
  // Position 7 asked for the keyboard too, which position 0 took: removed.
  EXPECT_EQ(gdget8(gd_ctrlsetup + 7), 0);
  const uint8_t *r0 = &gamedata[gd_userrecords];
  EXPECT_STREQ(reinterpret_cast<const char *>(r0 + 8), "keys");
  EXPECT_STREQ(reinterpret_cast<const char *>(r0 + 24), "KEYS");  // the name in capitals for the markers
  const uint8_t *r6 = &gamedata[gd_userrecords + 6 * gd_userrecordsize];
  EXPECT_STREQ(reinterpret_cast<const char *>(r6 + 8), "pad one");
  // The users of the devices: the keyboard 1, pad 1 user 2, the rest by default.
  const uint8_t expected[6] = {1, 2, 3, 4, 5, 6};
  EXPECT_EQ(memcmp(&gamedata[gd_devices], expected, 6), 0);
  EXPECT_EQ(ctrltab.homehumans, 1);
  EXPECT_EQ(ctrltab.awayhumans, 1);
  EXPECT_EQ(ctrltab.menuside, 1);
}

TEST_F(ctrlfixture, WithoutAnyUserTheComputerPlaysAndTheRecordIsCleared) {
  users.clear();
  memset(&gamedata[gd_userrecords + 3 * gd_userrecordsize], 0x5A, gd_userrecordsize);
  seatall({{3, 4, 0}});
  ctrlinit();
  EXPECT_EQ(ctrltab.count, 0);
  EXPECT_EQ(gdget8(gd_ctrlsetup + 3), 0);
  const uint8_t *r = &gamedata[gd_userrecords + 3 * gd_userrecordsize];
  for (int32_t i = 0; i < gd_userrecordsize; i++) ASSERT_EQ(r[i], 0) << i;
  EXPECT_EQ(homehumans(), 0);
}

TEST_F(ctrlfixture, OnlyPositionsWithTheMarkOfTheSetUpTakePart) {
  seatall({{0, 1, 0}});
  gdput8(gd_ctrlsetup + 28, 2);  // another set-up's mark
  ctrlinit();
  EXPECT_EQ(ctrltab.count, 0);
  ctrlexit();
  seatall({{0, 1, 0}});
  gdput8(gd_ctrlsetup + 24, 0);
  gdput8(gd_ctrlsetup + 28, 0);  // no mark at all: nobody takes part
  ctrlinit();
  EXPECT_EQ(ctrltab.count, 0);
}

// ---- keys and sticks into controller words ------------------------------------------------

TEST_F(ctrlfixture, KeysBecomeTheStickAndTheActions) {
  seatall({{2, 1, 0}});
  ctrlinit();
  struct keycase {
    std::vector<int32_t> keys;
    uint32_t stick, deflection, actions;
  };
  const keycase cases[] = {
      {{}, 0, 0, 0},
      {{0x48}, 0, 2, 0},                  // up
      {{0x4D}, 64, 2, 0},                 // right
      {{0x50, 0x4B}, 160, 2, 0},          // down and left
      {{0x48, 0x50}, 0, 0, 0},            // up and down cancel
      {{0x48, 0x1E}, 0, 1, 0},            // the slow key halves a full push
      {{0x1E}, 0, 0, 0},                  // and leaves a centred stick alone
      {{0x39}, 0, 0, 1u << 0},            // space: action 0
      {{0x2E, 0x2C}, 0, 0, (1u << 1) | (1u << 3)},
      {{0x4B, 0x2D}, 192, 2, 1u << 2},
  };
  for (const keycase &c : cases) {
    hold(c.keys);
    uint32_t w = sample().word(2);
    EXPECT_EQ(stickof(w), c.stick) << c.keys.size();
    EXPECT_EQ(deflectionof(w), c.deflection) << c.keys.size();
    EXPECT_EQ(actionsof(w), c.actions) << c.keys.size();
    EXPECT_NE(w & cw_mapped, 0u);
  }
}

TEST_F(ctrlfixture, ACommandKeyQueuesOnceAndRepeatsWhileHeld) {
  seatall({{0, 1, 0}});
  ctrlinit();
  hold({0x2F});  // V: the goalie pull
  std::vector<int32_t> codes;
  for (int32_t i = 0; i < 11; i++) codes.push_back(sample().homecode());
  // The key queues in one sample and the tick command carries it in the next
  // sample's in-game command step.
  const std::vector<int32_t> expected = {13, 0, 0, 0, 0, 13, 0, 0, 0, 0, 13};
  EXPECT_EQ(codes, expected);
  hold({});
  sample();
  hold({0x2F});
  EXPECT_EQ(sample().homecode(), 13);  // released: the next press counts at once
}

TEST_F(ctrlfixture, TheStickOfAPadAroundItsCentre) {
  plugpad(0, 12);
  seatall({{6, 2, 1}});
  ctrlinit();
  initjoysticks();
  ASSERT_EQ(ctrltab.count, 1);
  struct stickcase {
    uint32_t x, y;
    uint32_t stick, deflection;
  };
  const stickcase cases[] = {
      {32767, 32767, 0, 0},
      {32767 + 5461, 32767, 0, 0},  // within the dead zone
      {32767 - 5000, 32767 + 3000, 0, 0},
      {32767, 0, 0, 2},             // full up
      {65535, 32767, 64, 2},        // full right
      {32767, 65535, 128, 2},       // full down
      {0, 32767, 192, 2},           // full left
      {32767 + 16000, 32767, 64, 1},  // part way
  };
  for (const stickcase &c : cases) {
    movepad(0, c.x, c.y, 0);
    uint32_t w = sample().word(6);
    EXPECT_EQ(deflectionof(w), c.deflection) << c.x << "," << c.y;
    if (c.deflection != 0) {
      EXPECT_EQ(stickof(w), c.stick) << c.x << "," << c.y;
    }
  }
  movepad(0, 32767, 32767, 0x1 | 0x8 | 0x400);  // buttons 1, 4 and 11
  EXPECT_EQ(actionsof(sample().word(6)), (1u << 0) | (1u << 3) | (1u << 8));
  // A pad that stops answering is dropped: its stick reads centred.
  movepad(0, 65535, 32767, 0x2);
  plat::unplugjoystick(0);
  uint32_t w = sample().word(6);
  EXPECT_EQ(deflectionof(w), 0u);
  EXPECT_EQ(actionsof(w), 0u);
  EXPECT_EQ(joyrecords[0].flags & 1u, 0u);
}

TEST_F(ctrlfixture, TheRinkDirectionTurnsWithTheCamera) {
  const struct {
    uint32_t screen;
    float yaw;
    uint32_t rink;
  } cases[] = {
      {0, 0.0f, 0},
      {64, 0.0f, 64},
      {64, float(M_PI / 2), 0},
      {0, float(M_PI / 2), 192},
      {0, float(-M_PI), 128},
      {10, float(2 * M_PI / 256 * 0.6), 9},  // rounded to the nearest 1/256 turn
      {10, NAN, 10},
  };
  for (const auto &c : cases) EXPECT_EQ(rinkdirection(c.screen, c.yaw), c.rink) << c.screen << " " << c.yaw;
  seatall({{1, 1, 0}});
  ctrlinit();
  camerayaw.store(float(M_PI / 2));
  hold({0x4D});
  uint32_t w = sample().word(1);
  EXPECT_EQ(stickof(w), 64u);
  EXPECT_EQ(w & cw_rinkdirection, 0u);
  camerayaw.store(0.0f);
}

TEST_F(ctrlfixture, APositionLockIsSetForItsSlot) {
  seatall({{1, 1, 0}, {8, 2, 1}});
  plugpad(0, 8);
  ctrlinit();
  initjoysticks();
  gdput32(gd_ctrlsetup + 24, gdget32(gd_ctrlsetup + 24) | 1u << (8 + 1) | 1u << (14 + 3));
  tickcommand t = sample();
  EXPECT_NE(t.word(1) & cw_positionlock, 0u);
  EXPECT_EQ(t.word(8) & cw_positionlock, 0u);  // slot 2 of the away side: bit 16 is clear
  EXPECT_EQ(t.mask(), (1u << 1) | (1u << 8));
}

TEST_F(ctrlfixture, AShotMirrorsTheStickWhenTheOwnNetLiesBelowZero) {
  seatall({{0, 1, 0}});
  ctrlinit();
  mstate.lasttoucher = 2;
  cameranetz[0].store(-100.0f);
  struct mirrorcase {
    std::vector<int32_t> keys;
    int16_t toucher;
    uint32_t stick;
  };
  const mirrorcase cases[] = {
      {{0x4D, 0x2E}, 2, 192},   // right, shooting, own team last: mirrored
      {{0x4D}, 2, 192},         // the shot key was down in the previous sample
      {{0x4D}, 2, 64},          // no longer
      {{0x4D, 0x2E}, 7, 64},    // the other team touched last
      {{0x4D, 0x2E}, -1, 64},   // nobody touched it yet
      {{0x2E}, 2, 0},           // a centred stick stays
  };
  for (const mirrorcase &c : cases) {
    mstate.lasttoucher = c.toucher;
    hold(c.keys);
    EXPECT_EQ(stickof(sample().word(0)), c.stick) << c.keys.size() << " " << c.toucher;
  }
  cameranetz[0].store(100.0f);
  hold({0x4D, 0x2E});
  EXPECT_EQ(stickof(sample().word(0)), 64u);
  mstate.playflags[0] |= pf_endsswitched;  // after the change of ends: net 2
  cameranetz[1].store(-1.0f);
  hold({0x4D, 0x2E});
  EXPECT_EQ(stickof(sample().word(0)), 192u);
  cameranetz[1].store(0.0f);
}

// ---- in-game commands ----------------------------------------------------------------

TEST_F(ctrlfixture, AFullCommandQueueDropsTheNewest) {
  ctrlinit();
  for (int32_t i = 0; i < 70; i++) ctrlqueuecommand(1, 0, 5 + i % 2);
  int32_t n = 0;
  for (int32_t i = 0; i < 80; i++)
    if (sample().awaycode() != 0) n++;
  EXPECT_EQ(n, commandqueuesize - 1);
}

TEST_F(ctrlfixture, CommandsAndTheirArgumentBlocks) {
  ctrlinit();
  std::array<uint8_t, 60> homecards{}, awaycards{};
  for (int32_t i = 0; i < 60; i++) {
    homecards[size_t(i)] = uint8_t(i + 1);
    awaycards[size_t(i)] = uint8_t(200 - i);
  }
  memcpy(&gamedata[gd_workhomelines], homecards.data(), 60);
  memcpy(&gamedata[gd_workawaylines], awaycards.data(), 60);
  gdput32(gd_workoptions, 0x11223344);
  gdput32(gd_worksetup, 0x55667788);
  gdput32(teamblock(0) + team_strategy, 0x01010101);
  gdput32(teamblock(1) + team_strategy, 0x02020202);

  // Line cards of both sides: the away side's goes first.
  ctrlqueuecommand(0, 0, cmd_linecards);
  ctrlqueuecommand(1, 0, cmd_linecards);
  tickcommand t = sample();
  EXPECT_EQ(t.homecode(), 0);
  EXPECT_EQ(t.awaycode(), cmd_linecards);
  EXPECT_EQ(t.commandflags(), tc_awaycommand);
  EXPECT_EQ(t.mask(), 0);
  EXPECT_EQ(memcmp(t.args(), awaycards.data(), 60), 0);
  t = sample();
  EXPECT_EQ(t.homecode(), cmd_linecards);
  EXPECT_EQ(t.commandflags(), tc_homecommand);
  EXPECT_EQ(memcmp(t.args(), homecards.data(), 60), 0);

  // The options hold the away queue back for a tick.
  ctrlqueuecommand(0, 0, cmd_options);
  ctrlqueuecommand(1, 0, 6);
  t = sample();
  EXPECT_EQ(t.homecode(), cmd_options);
  EXPECT_EQ(t.awaycode(), 0);
  EXPECT_EQ(t.word(0), 0x11223344u);
  EXPECT_EQ(t.word(1), 0x55667788u);
  EXPECT_EQ(memcmp(t.args() + 8, &gamedata[gd_ctrlsetup], 40), 0);
  for (int32_t i = 56; i < 68; i++) EXPECT_EQ(t.bytes[size_t(i)], 0) << i;
  EXPECT_EQ(sample().awaycode(), 6);

  // Strategy from both sides in one tick, with a controller playing.
  ctrlqueuecommand(0, 0, cmd_strategy);
  ctrlqueuecommand(1, 0, cmd_strategy);
  t = sample();
  EXPECT_EQ(t.commandflags(), tc_homecommand | tc_awaycommand);
  EXPECT_EQ(t.word(0), 0x01010101u);
  EXPECT_EQ(t.word(1), 0x02020202u);
  for (int32_t k = 2; k < 12; k++) EXPECT_EQ(t.word(k), 0u) << k;

  // The pause and replay requests never reach the tick; a plain code has no block.
  ctrlqueuecommand(0, 7, cmd_pause);
  ctrlqueuecommand(1, 0, cmd_replayscreen);
  t = sample();
  EXPECT_EQ(t.commandflags(), 0);
  EXPECT_EQ(t.homecode(), 0);
  EXPECT_EQ(t.awaycode(), 0);
  ctrlqueuecommand(1, 9, 31);
  EXPECT_EQ(sample().awaycode(), 31);
}

TEST_F(ctrlfixture, EscapeAsksForThePauseOncePerPress) {
  seatall({{0, 1, 0}});
  ctrlinit();
  int32_t hooks = 0;
  hold({1});
  for (int32_t i = 0; i < 5; i++) sample();
  hold({});
  sample();
  hold({1});
  sample();
  hold({});
  // Two presses: two pause requests wait for the key task.
  hooks = ctrlpausewaiting();
  EXPECT_EQ(hooks, 2);
  reset();
  gdput8(gd_gamekind, 1);  // an attract match asks for none
  ctrlinit();
  hold({1});
  sample();
  EXPECT_EQ(ctrlpausewaiting(), 0);
}

TEST_F(ctrlfixture, TheElapsedTimeIsMeasuredBetweenSamples) {
  ctrlinit();
  const struct {
    int32_t step;
    int16_t elapsed;
  } cases[] = {{4, 4}, {1, 1}, {49, 49}, {50, 4}, {0, 4}, {-3, 4}, {7, 7}};
  timerticks.store(1000);
  sample();
  for (const auto &c : cases) {
    timerticks.store(timerticks.load() + c.step);
    EXPECT_EQ(sample().elapsed(), c.elapsed) << c.step;
  }
}

TEST_F(ctrlfixture, WithoutTheLayerTheSamplerGivesAnEmptyCommand) {
  ctrlqueuecommand(0, 0, 5);
  tickcommand t = sample();
  EXPECT_EQ(t.mask(), 0);
  EXPECT_EQ(t.elapsed(), 4);
  EXPECT_EQ(t.homecode(), 0);
  seatall({{0, 1, 0}});
  ctrlinit();
  ctrlexit();
  hold({0x48});
  t = sample();
  EXPECT_EQ(t.mask(), 0);
  EXPECT_EQ(t.word(0), 0u);
}

// ---- menus --------------------------------------------------------------------------

TEST_F(ctrlfixture, MenuKeysReachTheMenuOfTheirSide) {
  seatall({{0, 1, 0}});
  ctrlinit();
  hold({72});
  sample();
  EXPECT_TRUE(menucodes().empty());  // playing: no menu codes
  hold({});
  ctrlassignside(0, 1);
  EXPECT_EQ(ctrltab.menuside, 1);
  EXPECT_EQ(sample().mask(), 0);  // a controller in a menu sends no word
  std::vector<int32_t> codes;
  auto step = [&](const std::vector<int32_t> &keys) {
    hold(keys);
    sample();
    for (int32_t c : menucodes()) codes.push_back(c);
  };
  step({72});      // up pressed
  step({72, 28});  // select pressed
  step({28, 77});  // up released, right pressed with select held
  step({});        // both released
  EXPECT_EQ(codes, (std::vector<int32_t>{0, 12, 8 + 0, 4 + 1, 13, 8 + 1}));
  // The away menu: arrows on press only.
  ctrlassignside(2, 2);
  EXPECT_EQ(ctrltab.menuside, 2);
  hold({80, 57});  // down and space, a select key while the handlers are on
  sample();
  hold({});
  sample();
  EXPECT_EQ(menucodes(), (std::vector<int32_t>{30, 26 + 2, 31}));
  ctrlsethandlers(0);
  hold({57});
  sample();
  EXPECT_TRUE(menucodes().empty());
  // The ring holds three codes.
  ctrlassignside(2, 1);
  for (int32_t scan : {72, 80, 75, 77, 72}) {
    hold({scan});
    sample();
  }
  EXPECT_EQ(menucodes().size(), 3u);
  ctrlassignside(2, 0);
  EXPECT_EQ(ctrltab.homemenu, 0);
  EXPECT_EQ(ctrltab.awaymenu, 0);
  EXPECT_EQ(sample().mask(), 1);
}

TEST_F(ctrlfixture, AKeyHeldAcrossAFlushMakesNoSecondPress) {
  seatall({{0, 1, 0}});
  ctrlinit();
  ctrlassignside(0, 1);
  hold({28});
  sample();
  EXPECT_EQ(menucodes(), std::vector<int32_t>{12});
  ctrlassignside(0, 1);  // a new page: the rings are flushed
  sample();
  EXPECT_TRUE(menucodes().empty());
  hold({1});
  sample();
  EXPECT_EQ(ctrlpausewaiting(), 1);
  ctrlflush();
  sample();
  EXPECT_EQ(ctrlpausewaiting(), 1);  // Escape still held: no second request
}

TEST_F(ctrlfixture, PadsDriveTheMenusWithStickAndButtons) {
  plugpad(0, 8);
  seatall({{6, 2, 1}});
  ctrlinit();
  initjoysticks();
  ctrlassignside(1, 2);
  movepad(0, 32767, 0, 0);  // up, held
  for (int32_t i = 0; i < 5; i++) sample();
  movepad(0, 32767, 32767, 0x1);  // released; first button
  sample();
  movepad(0, 32767, 32767, 0x2);  // second button
  sample();
  EXPECT_EQ(menucodes().size(), 3u);  // the ring keeps three
  ctrlassignside(1, 1);
  movepad(0, 65535, 32767, 0);
  sample();
  movepad(0, 32767, 32767, 0);
  sample();
  EXPECT_EQ(menucodes(), (std::vector<int32_t>{1, 8 + 1}));
}

TEST_F(ctrlfixture, MouseButtonsBecomeEventsInTheHomeMenu) {
  ctrlinit();
  setmouse(1, 100, 200);
  sample();
  ctrlevent e{};
  EXPECT_EQ(ctrlgetevent(&e), 0);  // nobody in a menu
  setmouse(0, 100, 200);
  ctrlassignside(2, 1);
  std::vector<std::array<int32_t, 4>> got;
  auto step = [&](int32_t buttons, int32_t x, int32_t y) {
    setmouse(buttons, x, y);
    sample();
    while (ctrlgetevent(&e) != 0) got.push_back({e.code, e.button, e.x, e.y});
  };
  step(1, 100, 200);
  step(3, 101, 201);  // the right button while the left is down: not seen
  step(2, 102, 202);  // left up; right now counts
  step(0, 103, 203);
  const std::vector<std::array<int32_t, 4>> expected = {
      {53, 1, 100, 200}, {54, 1, 102, 202}, {53, 2, 102, 202}, {54, 2, 103, 203}};
  EXPECT_EQ(got, expected);
  for (int32_t i = 0; i < 3; i++) EXPECT_EQ(ctrlpostevent(53, 1, i, i), 1);
  EXPECT_EQ(ctrlpostevent(53, 1, 9, 9), 0);  // full
  setmouse(0, 0, 0);
}

// ---- the key task -------------------------------------------------------------------

TEST_F(ctrlfixture, DuringAnAttractMatchOnlyTheStopKeysEndIt) {
  const struct {
    int32_t code, scan;
    int16_t end;
  } cases[] = {{'a', 30, 0}, {' ', 57, 2}, {27, 1, 2}, {13, 28, 2}, {'7', 8, 0}};
  for (const auto &c : cases) {
    reset();
    gdput8(gd_gamekind, 1);
    ctrlinit();
    mstate.endword = 0;
    putringkey(c.code, c.scan, 0);
    ctrlkeytask(0, 0);
    EXPECT_EQ(mstate.endword, c.end) << c.code;
    EXPECT_EQ(ctrlnextkey(), 0);  // nothing reaches the key ring
    ctrlexit();
  }
}

TEST_F(ctrlfixture, KeysReachTheirHandlersAndTheKeyRing) {
  ctrlinit();
  static std::vector<int32_t> seen;
  seen.clear();
  auto handler = [](int32_t key) { seen.push_back(key); };
  EXPECT_EQ(bindkey('c', handler, 1), nullptr);
  EXPECT_EQ(bindkey(0x3B00, handler, 0), nullptr);   // F1, then locked
  EXPECT_EQ(bindkey(0x3B00, nullptr, 1), nullptr);   // a locked key takes nothing
  EXPECT_EQ(bindkey(0xFF00, handler, 1), handler);   // outside the table
  putringkey('c', 46, 0);
  putringkey(0x3B00, 59, 0);
  putringkey('d', 32, 0);
  ctrlkeytask(0, 0);
  EXPECT_EQ(seen, (std::vector<int32_t>{'c', 0x3B00}));
  EXPECT_EQ(ctrlnextkey(), 'c');
  EXPECT_EQ(ctrlnextkey(), 0x3B00);
  EXPECT_EQ(ctrlnextkey(), 'd');
  EXPECT_EQ(ctrlnextkey(), 0);
  ctrlsethandlers(0);
  putringkey('c', 46, 0);
  ctrlkeytask(0, 0);
  EXPECT_EQ(seen.size(), 2u);
  // The key ring holds fifteen keys.
  for (int32_t i = 0; i < 20; i++) {
    putringkey('x', 45, 0);
    ctrlkeytask(0, 0);
  }
  int32_t n = 0;
  while (ctrlnextkey() != 0) n++;
  EXPECT_EQ(n, ctrlkeyringsize - 1);
}

TEST_F(ctrlfixture, ThePadsCameraButtonCallsTheDeferredCallbackOnce) {
  plugpad(0, 12);
  seatall({{0, 2, 1}});
  ctrlinit();
  initjoysticks();
  static int32_t calls = 0;
  calls = 0;
  ctrlsetdeferred([] { calls++; });
  movepad(0, 32767, 32767, 0x800);  // button 12
  sample();
  sample();
  ctrlkeytask(0, 0);
  ctrlkeytask(0, 0);
  EXPECT_EQ(calls, 1);
  movepad(0, 32767, 32767, 0);
  sample();
  movepad(0, 32767, 32767, 0x800);
  sample();
  ctrlkeytask(0, 0);
  EXPECT_EQ(calls, 2);
  ctrlsetdeferred(nullptr);
}

TEST_F(ctrlfixture, TheKeyboardDrivesTheMenuLastOpenedAndThenItsOwnSide) {
  plugpad(0, 8);
  seatall({{0, 2, 1}, {6, 1, 0}});  // a pad at home, the keyboard away
  ctrlinit();
  initjoysticks();
  EXPECT_EQ(ctrltab.menuside, 2);
  const struct {
    int32_t selector, menu;
    int16_t side, home, away;  // the keyboard's menu side and the menu counts
  } steps[] = {
      {0, 1, 1, 3, 0},  // the home menu: the pad, the keyboard and the mouse
      {1, 2, 2, 1, 3},  // the away menu takes the keyboard and the mouse
      {0, 1, 1, 3, 1},
      {0, 0, 2, 0, 1},  // home closes: the away player is still in his menu
      {1, 0, 2, 0, 0},  // all back to play: the keyboard's own side
      {2, 1, 1, 4, 0},
      {2, 0, 2, 0, 0},
  };
  for (const auto &s : steps) {
    ctrlassignside(s.selector, s.menu);
    EXPECT_EQ(ctrltab.menuside, s.side) << s.selector << " " << s.menu;
    EXPECT_EQ(ctrltab.homemenu, s.home) << s.selector << " " << s.menu;
    EXPECT_EQ(ctrltab.awaymenu, s.away) << s.selector << " " << s.menu;
  }
  EXPECT_EQ(ctrlkeybinding(1, 0x39), 1);       // space: action 0 for the away keyboard
  EXPECT_EQ(ctrlkeybinding(0, 0x39), 0);       // the home side plays with a pad
  int32_t home = 0, away = 0;
  ctrlgetsidecounts(&home, &away);
  EXPECT_EQ(home, 1);
  EXPECT_EQ(away, 1);
}
