// The controller set-up screen: the controllers offered and where their
// icons stand, the keys and the stick that push them, the level bars, the
// user list, storing the assignment in the match set-up and the settings or
// the league, and the play button's help text.
#include "frontend/consetup.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "bytes.h"
#include "data/config.h"
#include "data/dbleague.h"
#include "data/dbsettings.h"
#include "data/league.h"
#include "engine/gamedata.h"
#include "frontend/controls.h"
#include "frontend/guielem.h"
#include "frontend/menu.h"
#include "frontend/texts.h"
#include "keyboard.h"
#include "plat/joystick.h"
#include "screenfixture.h"
#include "userlogwriter.h"

namespace {

plat::joycaps pad(const char *product) {
  plat::joycaps c{};
  snprintf(c.product, sizeof c.product, "%s", product);
  snprintf(c.regkey, sizeof c.regkey, "%s", "rinkjoy");
  c.buttons = 4;
  c.axes = 2;
  c.xmax = c.ymax = 65535;
  return c;
}

// Pads plugged for one test, unplugged afterwards.
struct pads {
  std::vector<int> slots;
  explicit pads(int count) {
    for (int i = 0; i < count; i++) slots.push_back(plat::plugjoystick(900 + uint64_t(i), pad("Pad")));
  }
  ~pads() {
    for (int s : slots)
      if (s >= 0) plat::unplugjoystick(s);
  }
  void stick(int n, uint32_t x) {
    plat::joyraw r{};
    r.axis[0] = x;
    r.axis[1] = 32768;
    plat::setjoystickstate(slots[size_t(n)], r);
  }
};

// Keys held through the keyboard table, released afterwards.
struct heldkey {
  int32_t scan;
  explicit heldkey(int32_t s) : scan(s) { keydowntable[size_t(s)].store(1); }
  ~heldkey() { keydowntable[size_t(scan)].store(0); }
};

void writeusers(screenfixture &f, const std::vector<std::pair<int32_t, int16_t>> &users) {
  userlogdesc d;
  userrecorddesc blank;
  blank.used = 2;  // record 0 is the file's own, never listed
  d.records.push_back(blank);
  for (const auto &[index, device] : users) {
    userrecorddesc u;
    u.index = index;
    u.name = "U" + std::to_string(index);
    u.device = device;
    while (int32_t(d.records.size()) < index) {
      userrecorddesc unused;
      unused.index = int32_t(d.records.size());
      unused.used = 0;
      d.records.push_back(unused);
    }
    d.records.push_back(u);
  }
  f.shell.tree.db.tree.file("USER", "USER.LOG", userlogbytes(d));
}

FEcontrol *icon(int32_t c) { return conset.icons[size_t(c)]; }

}  // namespace

TEST(ControllerSetup, KeyboardAloneWithoutAPad) {
  screenfixture f;
  f.enter(consetenter);
  ASSERT_NE(conset.controls, nullptr);
  EXPECT_EQ(menucontrolcount(), 27);
  EXPECT_EQ(conset.controllers, 1);
  EXPECT_EQ(conset.state[0], consetavailable);
  EXPECT_EQ(conset.state[1], consetunavailable);
  ASSERT_NE(icon(0), nullptr);
  EXPECT_EQ(icon(1), nullptr);
  EXPECT_EQ(icon(0)->x, 320);
  EXPECT_EQ(icon(0)->y, 245);
}

TEST(ControllerSetup, OnlyTheFirstOfTwoPadsIsOffered) {
  pads p(2);
  screenfixture f;
  f.enter(consetenter);
  EXPECT_EQ(conset.controllers, 2);
  EXPECT_EQ(conset.state[1], consetavailable);
  EXPECT_EQ(conset.state[2], consetunavailable);
  ASSERT_NE(icon(1), nullptr);
  // Rows 34 apart, centred for two controllers.
  EXPECT_EQ(icon(0)->y, consetrowy(2, 0));
  EXPECT_EQ(icon(1)->y, icon(0)->y + 34);
  EXPECT_EQ(icon(0)->y, 160 + 4 * 17);
}

TEST(ControllerSetup, KeysAndTheStickPushIcons) {
  pads p(1);
  screenfixture f;
  f.enter(consetenter);
  {
    heldkey right(77);
    f.passes(2);
  }
  EXPECT_EQ(icon(0)->x, 559);
  EXPECT_EQ(conset.slotcontroller[6], 1);  // away slot 0: the keyboard
  // Held on, the key pushes no further; a new press after the pause moves it
  // back to the middle and on to the home side.
  f.passes(30);
  for (int32_t k = 0; k < 2; k++) {
    {
      heldkey left(75);
      f.passes(2);
    }
    f.passes(1);  // the release is seen
    f.script.idle(25);
  }
  f.passes(1);
  EXPECT_EQ(icon(0)->x, 81);
  EXPECT_EQ(conset.slotcontroller[0], 1);
  EXPECT_EQ(conset.slotcontroller[6], 0);
  // The pad's stick: a deflection of 8,192 is not enough, beyond it pushes.
  p.stick(0, 32768 + 8192);
  f.passes(3);
  EXPECT_EQ(icon(1)->x, 320);
  p.stick(0, 32768 + 8193);
  f.passes(3);
  EXPECT_EQ(icon(1)->x, 559);
  EXPECT_EQ(conset.slotcontroller[6 + 1], 2);
  p.stick(0, 32768);
  f.passes(30);
  p.stick(0, 32768 - 9000);
  f.passes(3);
  EXPECT_EQ(icon(1)->x, 320);
}

TEST(ControllerSetup, LevelBarsCycle) {
  settingsplan s;
  s.setup = 2u << 8 | 3u << 12;  // away 2, home 3
  screenfixture f(s);
  f.enter(consetenter);
  EXPECT_EQ(conset.levels[0], 3);
  EXPECT_EQ(conset.levels[1], 2);
  FEcontrol *homebar = &conset.controls[4];
  const int32_t expected[] = {0, 1, 2, 3, 0};
  for (int32_t want : expected) {
    sendcontrol(homebar, feactivate);
    EXPECT_EQ(conset.levels[0], want);
    int32_t lit = 0;
    for (int32_t i = 1; i <= 3; i++)
      if ((homebar->elements[i].flags & guilayermask) != 0) lit++;
    EXPECT_EQ(lit, want);
  }
  EXPECT_STREQ(homebar->helptext, gettext(0, 1922));
}

TEST(ControllerSetup, StoringTheAssignment) {
  settingsplan s;
  s.setup = 0x3Fu | 1u << 20;                // line-change bits and a bit nobody here touches
  s.controllers = {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0};  // the keyboard on the away side
  s.seconds = {0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0, 0};
  screenfixture f(s);
  gdput32(gd_sidevalues, 0xFFFFFFFFu);
  f.enter(consetenter);
  EXPECT_EQ(icon(0)->x, 559);
  EXPECT_EQ(conset.slotuser[6], 7);
  sendcontrol(&conset.controls[5], feactivate);  // away level 1
  sendcontrol(&conset.controls[4], feactivate);  // home level 1
  sendcontrol(&conset.controls[4], feactivate);  // home level 2
  sendcontrol(&conset.controls[0], fechosen);    // done
  EXPECT_EQ(gdget32(gd_sidevalues), 0xFFF000FFu);
  EXPECT_EQ(gdget32(gd_setup) & 0xFFu, 0u);
  EXPECT_EQ(gdget8(gd_controllers + 6), 1);
  EXPECT_EQ(gdget8(gd_ctrlindex + 6), 7);
  EXPECT_EQ(gdget8(gd_ctrlflags + 6), 1);
  const settingsplan disk = parsesettings(f.shell.tree.settingsondisk());
  EXPECT_EQ(disk.setup & 0xFFu, 0u);
  EXPECT_EQ((disk.setup >> 8) & 0xFu, 1u);
  EXPECT_EQ((disk.setup >> 12) & 0xFu, 2u);
  EXPECT_NE(disk.setup & 1u << 20, 0u);
  EXPECT_EQ(disk.controllers[6], 1);
  EXPECT_EQ(disk.seconds[6], 7);
}

TEST(ControllerSetup, FullSidesSetTheirFlagsIndependently) {
  struct row {
    bool homefull, awayfull;
    uint32_t bits;
  };
  const row rows[] = {{true, false, 1u << 6}, {false, true, 1u << 7}, {true, true, 3u << 6}, {false, false, 0}};
  for (const row &r : rows) {
    screenfixture f;
    f.enter(consetenter);
    for (int32_t s = 0; s < 6; s++) {
      conset.slotcontroller[size_t(s)] = r.homefull ? 3 : 0;
      conset.slotcontroller[size_t(6 + s)] = r.awayfull ? 4 : 0;
    }
    sendcontrol(&conset.controls[0], fechosen);
    EXPECT_EQ(gdget32(gd_setup) & 0xFFu, r.bits) << r.homefull << r.awayfull;
    EXPECT_EQ(parsesettings(f.shell.tree.settingsondisk()).setup & 0xC0u, r.bits);
  }
}

TEST(ControllerSetup, PlayHelpTextByKind) {
  struct row {
    int32_t kind, text;
  };
  const row rows[] = {{3, 1912}, {2, 1913}, {0, 1532}};
  for (const row &r : rows) {
    screenfixture f({}, 27, r.kind);
    f.enter(consetenter);
    EXPECT_STREQ(conset.controls[1].helptext, gettext(0, r.text)) << r.kind;
  }
}

TEST(ControllerSetup, UsersOfAbsentPadsAndHighRecordsAreNotListed) {
  struct row {
    int pads;
    std::vector<int32_t> listed;
  };
  // Users: 1 the keyboard, 2 the first pad, 3 the second pad, 4 no device,
  // 46 and 47 the keyboard again.
  const row rows[] = {{0, {1, 4, 46}}, {1, {1, 2, 4, 46}}, {2, {1, 2, 4, 46}}};
  for (const row &r : rows) {
    pads p(r.pads);
    screenfixture f;
    writeusers(f, {{1, 0}, {2, 1}, {3, 2}, {4, -1}, {46, 0}, {47, 0}});
    f.enter(consetenter);
    std::vector<int32_t> listed;
    for (int32_t i = 0; i < conset.usercount; i++) listed.push_back(conset.users[i].index());
    EXPECT_EQ(listed, r.listed) << r.pads;
    EXPECT_EQ(conset.userposition[46], int16_t(r.listed.size() - 1)) << r.pads;
    EXPECT_EQ(conset.userposition[3], -1) << r.pads;
    EXPECT_STREQ(conset.usernames[0], "U1");
  }
}

TEST(ControllerSetup, DraggingTheKeyboardIcon) {
  screenfixture f;
  writeusers(f, {{1, 0}});
  f.enter(consetenter);
  const int32_t y = consetrowy(1, 0);
  // Onto the home side: the slot records the keyboard and its user.
  f.script.move(320, y);
  f.passes(2);
  f.script.press();
  f.passes(2);
  f.script.move(200, y);
  f.passes(2);
  f.script.move(81, y);
  f.passes(2);
  f.script.release();
  f.passes(3);
  EXPECT_EQ(icon(0)->x, 81);
  EXPECT_EQ(icon(0)->y, y);
  EXPECT_EQ(conset.slotcontroller[0], 1);
  EXPECT_EQ(conset.slotuser[0], 1);
  EXPECT_EQ(conset.slotmarker[0], 1);
  // Back onto the middle column: the slot is cleared.
  f.script.move(81, y);
  f.passes(2);
  f.script.press();
  f.passes(2);
  f.script.move(320, y);
  f.passes(2);
  f.script.release();
  f.passes(3);
  EXPECT_EQ(icon(0)->x, 320);
  EXPECT_EQ(conset.slotcontroller[0], 0);
  // Dropped on nothing it goes home.
  f.script.press();
  f.passes(2);
  f.script.move(320, 60);
  f.passes(2);
  f.script.release();
  f.passes(3);
  EXPECT_EQ(icon(0)->x, 320);
  EXPECT_EQ(icon(0)->y, y);
}

TEST(ControllerSetup, LeagueTeamWithoutAControllerGetsOne) {
  screenfixture f({}, 27, lk_season);
  std::vector<uint8_t> league(leaguestructsize, 0);
  uint8_t *keptleague = leaguetables.league;
  leaguetables.league = league.data();
  league[lg_home] = 0;
  league[lg_away] = 1;
  put16le(&league[size_t(lg_entries) + te_flags], 1);  // home: a user team
  f.enter(consetenter);
  EXPECT_TRUE(conset.league);
  EXPECT_TRUE(conset.human[0]);
  EXPECT_FALSE(conset.human[1]);
  // The right arrow cannot push the keyboard to a computer team.
  {
    heldkey right(77);
    f.passes(2);
  }
  EXPECT_EQ(icon(0)->x, 320);
  sendcontrol(&conset.controls[0], fechosen);
  EXPECT_EQ(league[size_t(lg_entries) + te_controllers], 1);
  EXPECT_EQ(league[size_t(lg_entries) + te_size + te_controllers], 0);
  leaguetables.league = keptleague;
}

// The teams shown are those the match will be built for, before the match
// set-up exists: the settings' pair, or the league's current pairing (team
// ids 27-30 as they are, other numbers as positions in the team list).
TEST(ControllerSetup, TheTeamsShownAreTheMatchsTeams) {
  {
    settingsplan s;
    s.home = 4;
    s.away = 8;
    screenfixture f(s);
    gamedata.fill(0);
    f.enter(consetenter);
    EXPECT_EQ(conset.teams[0], 4);
    EXPECT_EQ(conset.teams[1], 8);
    f.leave();
  }
  struct leaguecase {
    uint8_t home, away;
    int32_t wanthome, wantaway;
  };
  for (const leaguecase c : {leaguecase{1, 0, 12, 7}, leaguecase{27, 29, 27, 29}, leaguecase{9, 0, 0, 7}}) {
    screenfixture f({}, 27, lk_season);
    std::vector<uint8_t> league(leaguestructsize, 0);
    uint8_t *keptleague = leaguetables.league;
    leaguetables.league = league.data();
    league[lg_teamcount] = 2;
    league[lg_teamlist] = 7;
    league[lg_teamlist + 1] = 12;
    league[lg_home] = c.home;
    league[lg_away] = c.away;
    f.enter(consetenter);
    EXPECT_EQ(conset.teams[0], c.wanthome) << int(c.home);
    EXPECT_EQ(conset.teams[1], c.wantaway) << int(c.away);
    f.leave();
    leaguetables.league = keptleague;
  }
}
