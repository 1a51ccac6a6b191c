// Game set-up bits and in-game commands: what each command of a tick command
// does to the match, the recount of the human positions, and the joystick
// records.
#include "engine/setupcmd.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "bytes.h"
#include "engine/actors.h"
#include "engine/flow.h"
#include "engine/gamedata.h"
#include "engine/human.h"
#include "engine/presflow.h"
#include "engine/replay.h"
#include "engine/tickcmd.h"
#include "joystick.h"
#include "matchharness.h"
#include "mem.h"
#include "plat/joystick.h"

namespace {

// A tick command that carries a home and an away code (0 for none).
tickcommand commandtick(int32_t home, int32_t away) {
  tickcommand t = plaintick();
  uint8_t flags = 0;
  if (home != 0) {
    flags |= tc_homecommand;
    t.sethomecode(uint8_t(home));
  }
  if (away != 0) {
    flags |= tc_awaycommand;
    t.setawaycode(uint8_t(away));
  }
  t.setcommandflags(flags);
  return t;
}

void decode(const tickcommand &t) {
  currenttick = t;
  decodesetupcommands();
}

struct setupfixture : testing::Test {
  void SetUp() override { harnessstart(); }
  void TearDown() override { harnessstop(); }
};

plat::joycaps padcaps(uint32_t buttons, bool yaxis) {
  plat::joycaps c{};
  snprintf(c.product, sizeof c.product, "pad %u", buttons);
  snprintf(c.regkey, sizeof c.regkey, "%s", "rinkjoy");
  c.buttons = buttons;
  c.axes = yaxis ? 2 : 1;
  c.xmax = 65535;
  c.ymax = yaxis ? 65535 : 0;
  return c;
}

}  // namespace

TEST_F(setupfixture, LineCommandsPutTheirLineOn) {
  const struct {
    int32_t code;
    int16_t line;
  } cases[] = {{5, 0}, {8, 3}, {6, 1}, {7, 2}, {9, 2}, {4, 2}, {29, 2}};
  for (const auto &c : cases) {
    decode(commandtick(c.code, 0));
    EXPECT_EQ(teams[0].line, c.line) << c.code;
    EXPECT_NE(mstate.flowword & fw_homeset, 0u) << c.code;
  }
  mstate.flowword &= ~fw_awayset;
  decode(commandtick(0, 8));
  EXPECT_EQ(teams[1].line, 3);
  EXPECT_NE(mstate.flowword & fw_awayset, 0u);
  EXPECT_EQ(teams[0].line, 2);
}

// Code 31 on the home side starts the instant replay the flow asked for
// (with no request kept it only clears the flow word's request bits); on the
// away side, or from a tick played back, it does nothing.
TEST_F(setupfixture, HomeCodeThirtyOneStartsTheInstantReplay) {
  constexpr uint32_t requestbits = (1u << 10) | (1u << 11);
  const struct {
    int32_t home, away, playback;
    bool started;
  } cases[] = {{31, 0, 0, true}, {0, 31, 0, false}, {31, 0, 1, false}, {30, 0, 0, false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.home << " " << c.away << " " << c.playback);
    clearreplayrequest();
    mstate.flowword |= requestbits;
    replayplayback = c.playback;
    decode(commandtick(c.home, c.away));
    replayplayback = 0;
    EXPECT_EQ((mstate.flowword & requestbits) == 0, c.started);
    EXPECT_EQ(replayactive, 0);
  }
  mstate.flowword &= ~requestbits;
}

TEST_F(setupfixture, TheGoaliePullTogglesAndShowsInTheOptions) {
  humanposition[0] = 1;  // the pull is a human team's choice
  decode(commandtick(cmd_goaliepull, 0));
  ASSERT_LT(teams[0].goalieslot, 0);
  EXPECT_NE(optionsword() & opt_homepulled, 0u);
  EXPECT_NE(gdget32(gd_workoptions) & opt_homepulled, 0u);
  EXPECT_TRUE(goaliepulled(0));
  EXPECT_EQ(mstate.pulledgoalie[0], 18);  // the goalie's figure (roster slot 18), not a skater's
  decode(commandtick(cmd_goaliepull, 0));  // already pulled: he comes back
  EXPECT_GE(teams[0].goalieslot, 0);
  EXPECT_EQ(optionsword() & opt_homepulled, 0u);
  EXPECT_EQ(gdget32(gd_workoptions) & opt_homepulled, 0u);
  // The away side has no human: nothing happens and bit 30 stays clear.
  decode(commandtick(0, cmd_goaliepull));
  EXPECT_GE(teams[1].goalieslot, 0);
  EXPECT_EQ(optionsword() & opt_awaypulled, 0u);
}

TEST_F(setupfixture, TheOptionsCommandTakesItsBitsAndTheControllerArea) {
  uint32_t before = 0xFFFFFFFFu & ~(opt_homepulled | opt_awaypulled);
  gdput32(gd_options, before);
  gdput32(gd_setup, set_changedpaused | set_homehandicap | 2u | (2u << 2));
  gdput32(gd_worksetup, set_changedpaused);
  gdput8(gd_ctrlsetup + cs_word, 7);
  tickcommand t = commandtick(cmd_options, 0);
  put32le(t.args(), 0);                                       // every copied bit cleared
  put32le(t.args() + 4, set_awayhandicap | set_homeswitch | 2u | (2u << 2));
  for (int32_t i = 0; i < cs_size; i++) t.args()[8 + i] = uint8_t(i < 12 ? (i == 2 || i == 9 ? 4 : 0) : 0x30 + i);
  decode(t);
  EXPECT_EQ(optionsword(), before & ~opt_commandbits);
  uint32_t s = setupword();
  EXPECT_EQ(s & set_changedpaused, 0u);
  EXPECT_EQ(gdget32(gd_worksetup) & set_changedpaused, 0u);
  EXPECT_EQ(s & set_homehandicap, set_homehandicap);  // not carried by the command
  EXPECT_EQ(s & set_awayhandicap, 0u);
  EXPECT_NE(s & set_homeswitch, 0u);
  EXPECT_EQ(gdget8(gd_ctrlsetup + 2), 4);
  EXPECT_EQ(gdget8(gd_ctrlsetup + 9), 4);
  EXPECT_EQ(gdget8(gd_ctrlsetup + cs_word), 7);  // the mark keeps its value
  EXPECT_EQ(gdget8(gd_ctrlsetup + 25), 0x30 + 25);
  EXPECT_EQ(homehumans(), 1);
  EXPECT_EQ(awayhumans(), 1);

  // The reverse: every copied bit set from a cleared word.
  gdput32(gd_options, 0);
  put32le(t.args(), 0xFFFFFFFFu & ~(opt_homepulled | opt_awaypulled));
  decode(t);
  EXPECT_EQ(optionsword(), opt_commandbits);

  // From the away side the command does nothing.
  std::vector<uint8_t> was(gamedata.begin(), gamedata.end());
  put32le(t.args(), 0x12345678);
  decode(commandtick(0, cmd_options));
  EXPECT_TRUE(std::equal(was.begin(), was.end(), gamedata.begin()));
}

TEST_F(setupfixture, AChangedLineModePutsTheNextLineOnWhileOneIsToBeChosen) {
  gdput32(gd_setup, (setupword() & ~(set_homelines | set_awaylines)) | 2u | (2u << 2));
  mstate.flowword |= fw_homechoose | fw_awaychoose;
  mstate.flowword &= ~(fw_homeset | fw_awayset);
  tickcommand t = commandtick(cmd_options, 0);
  put32le(t.args(), optionsword());
  put32le(t.args() + 4, setupword() & ~set_homelines);  // home mode 0, away unchanged
  memcpy(t.args() + 8, &gamedata[gd_ctrlsetup], cs_size);
  t.args()[8 + 0] = 1;  // humans on both sides: the recount leaves the modes
  t.args()[8 + 6] = 2;
  decode(t);
  EXPECT_EQ(setupword() & set_homelines, 0u);
  EXPECT_NE(mstate.flowword & fw_homeset, 0u);
  EXPECT_EQ(mstate.flowword & fw_homechoose, 0u);
  EXPECT_EQ(mstate.flowword & fw_awayset, 0u);  // the away mode did not change
  // Mode 3 takes the value and nothing more.
  mstate.flowword |= fw_homechoose;
  put32le(t.args() + 4, (setupword() & ~set_homelines) | 3u);
  decode(t);
  EXPECT_EQ(setupword() & set_homelines, 3u);
  EXPECT_NE(mstate.flowword & fw_homechoose, 0u);
}

TEST_F(setupfixture, TheRecountSettlesTheLineModes) {
  const struct {
    int32_t home, away;     // human positions
    uint32_t modes;         // home mode | away mode << 2 before
    int32_t skill;
    uint32_t after;         // the modes after
    bool nobody;            // options bit 24
  } cases[] = {
      {2, 0, 1, 0, 1 | 2 << 2, false},
      {1, 0, 0, 1, 0, false},
      {0, 3, 1 << 2, 1, 2 | 1 << 2, false},
      {0, 1, 3, 1, 0 | 0 << 2, false},
      {0, 0, 0, 2, 2 | 2 << 2, true},
      {0, 0, 1, 0, 2 | 2 << 2, false},
      {1, 1, 1 | 3 << 2, 3, 1 | 3 << 2, false},
  };
  for (const auto &c : cases) {
    memset(&gamedata[gd_ctrlsetup], 0, 12);
    for (int32_t k = 0; k < c.home; k++) gdput8(gd_ctrlsetup + k, 1);
    for (int32_t k = 0; k < c.away; k++) gdput8(gd_ctrlsetup + 6 + k, 2);
    gdput32(gd_setup, c.modes);
    gdput32(gd_options, uint32_t(c.skill) << 14);
    recounthumans();
    EXPECT_EQ(homehumans(), c.home);
    EXPECT_EQ(awayhumans(), c.away);
    EXPECT_EQ(setupword() & (set_homelines | set_awaylines), c.after) << c.home << " " << c.away;
    EXPECT_EQ((optionsword() & opt_nobodyplays) != 0, c.nobody) << c.home << " " << c.away;
  }
}

TEST_F(setupfixture, StrategyAndLineCards) {
  int32_t home = teamblock(0) + team_strategy, away = teamblock(1) + team_strategy;
  gdput32(home, 0x40FFF000u);  // the pending bit and fields 12-23 set
  gdput32(away, 0x40000000u);
  tickcommand t = commandtick(cmd_strategy, cmd_strategy);
  uint32_t hw = 1u | 2u << 3 | 3u << 6 | 4u << 9 | 5u << 24 | 6u << 27;
  put32le(t.args(), hw);
  put32le(t.args() + 4, 7u << 27);
  decode(t);
  EXPECT_EQ(gdget32(home), 0x00FFF000u | hw);  // the other fields stay, the pending bit is gone
  EXPECT_EQ(gdget32(away), 7u << 27);

  std::array<uint8_t, 60> cards{};
  for (int32_t i = 0; i < 60; i++) cards[size_t(i)] = uint8_t(i % 20);
  tickcommand l = commandtick(0, cmd_linecards);
  memcpy(l.args(), cards.data(), 60);
  gdput8(gd_workawaylines + 59, 1);
  gdput8(gd_workhomelines + 59, 1);
  decode(l);
  EXPECT_EQ(memcmp(&gamedata[teamblock(1) + team_lines], cards.data(), 60), 0);
  EXPECT_EQ(gdget8(gd_workawaylines + 59), 0);
  EXPECT_EQ(gdget8(gd_workhomelines + 59), 1);
}

TEST_F(setupfixture, CommandsTravelThroughTheTick) {
  mstate.endmark = 0;
  tickcommand t = commandtick(cmd_options, 0);
  put32le(t.args(), optionsword() | opt_offside);
  put32le(t.args() + 4, setupword());
  memcpy(t.args() + 8, &gamedata[gd_ctrlsetup], cs_size);
  harnesstick(t);
  EXPECT_NE(optionsword() & opt_offside, 0u);
}

TEST(Joysticks, OnlyPadsWithTwoButtonsAndBothAxesAreTaken) {
  if (mempool() == nullptr) {
    defaultmemtype = 1;
    initmem(17825792);
  }
  freejoysticks();
  for (int32_t slot = 0; slot < plat::maxjoysticks; slot++) plat::unplugjoystick(slot);
  const struct {
    uint32_t buttons;
    bool y;
    bool usable;
  } pads[] = {{4, true, true}, {1, true, false}, {6, false, false}, {2, true, true},
              {20, true, true}, {8, true, true}, {8, true, true}};
  for (uint64_t k = 0; k < 7; k++) ASSERT_EQ(plat::plugjoystick(k + 5001, padcaps(pads[k].buttons, pads[k].y)), int(k));
  initjoysticks();
  ASSERT_NE(joyrecords, nullptr);
  EXPECT_EQ(joyrecordcount, 6);  // the seventh gets no record
  EXPECT_EQ(getmemsize(joyrecords), 6 * 104);
  EXPECT_STREQ(getmemname(joyrecords), "JSTICKS");
  for (int32_t j = 0; j < 6; j++) {
    const joyrecord &r = joyrecords[j];
    EXPECT_EQ((r.flags & 1u) != 0, pads[j].usable) << j;
    if (!pads[j].usable) {
      joyrecord zero{};
      EXPECT_EQ(memcmp(&r, &zero, sizeof r), 0) << j;
      continue;
    }
    EXPECT_EQ((r.flags >> 2) & 15, pads[j].buttons > 15 ? 15u : pads[j].buttons) << j;
    EXPECT_EQ(r.xcentre, 32768);
    EXPECT_EQ(r.ymax, 65535);
    EXPECT_EQ(r.deadsquare, 29822521);
    EXPECT_EQ(r.fullsquare, 119290084);
  }
  EXPECT_EQ(joyrecords[4].buttonmask, 0xFFFFFu);
  joyrecord *first = joyrecords;
  initjoysticks();  // once only
  EXPECT_EQ(joyrecords, first);

  plat::joyraw raw{};
  raw.axis[0] = 1000;
  raw.axis[1] = 60000;
  raw.buttons = 0xFF;
  raw.pov = plat::joypovcentred;
  plat::setjoystickstate(0, raw);
  EXPECT_EQ(polljoysticks(), 6);
  EXPECT_EQ(joyrecords[0].x, 1000);
  EXPECT_EQ(joyrecords[0].y, 60000);
  EXPECT_EQ(joyrecords[0].buttons, 0x0Fu);  // four buttons
  plat::unplugjoystick(3);
  polljoysticks();
  EXPECT_EQ(joyrecords[3].flags & 1u, 0u);
  plat::plugjoystick(5004, padcaps(2, true));  // the same pad again
  polljoysticks();
  EXPECT_EQ(joyrecords[3].flags & 1u, 0u);  // dropped for good
  freejoysticks();
  EXPECT_EQ(joyrecords, nullptr);
  EXPECT_EQ(polljoysticks(), 0);
  for (int32_t slot = 0; slot < plat::maxjoysticks; slot++) plat::unplugjoystick(slot);
}
