// The exhibition screen: its controls in both modes, the unusable team
// choice, the skill level written back to the common database file, the
// teams of the settings, and the team controls' pictures.
#include "frontend/exbase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bytes.h"
#include "createw.h"
#include "data/dbsettings.h"
#include "frontend/controls.h"
#include "frontend/guielem.h"
#include "frontend/lists.h"
#include "frontend/menu.h"
#include "frontend/texts.h"
#include "graphics.h"
#include "fshwriter.h"
#include "screenfixture.h"
#include "teamartwriter.h"
#include "shape.h"

namespace {

// The plan stands for the settings file the fixture starts from: one options word and a team
// number a byte wide for each side.
settingsplan settingswith(uint32_t options, uint8_t home, uint8_t away) {
  settingsplan p;
  p.options = options;
  p.home = home;
  p.away = away;
  return p;
}

// Reads the first pixel as two little-endian bytes, so a picture whose first bytes are 1 and 26
// gives 0x1A01.
uint32_t firstpixel16(const void *shape) { return get16le(shapepixels(shape)); }

// The control of the screen whose position is an item's.
FEcontrol *controlat(const char *item) {
  // The match is by position alone, so a control is found only while it stands exactly at its
  // item. Controls without elements are passed over, the first match wins, and an item with
  // nothing on it gives null.
  int32_t x = 0, y = 0;
  exbaseitempos(item, &x, &y);
  for (int32_t i = 0; i < exbasecontrolcount; i++) {
    FEcontrol *c = &exbase.controls[i];
    if (c->elements != nullptr && c->x == x && c->y == y) return c;
  }
  return nullptr;
}

// The normal-state text of a bullet button.
std::string buttontext(const FEcontrol *c) {
  // The text is the third element, so the count and the element's ops are checked before txt is
  // read. A null control or one built otherwise gives an empty string, which fails the caller's
  // comparison and does not crash it.
  return c != nullptr && controlelementcount(c) > 2 && c->elements[2].ops == &guitextops ? c->elements[2].txt.text
                                                                                          : "";
}

// Unusable means disabled and also drawn so: shapes and animations at opacity 100, texts in one
// grey. The ASSERT on null returns from this helper only; the calling test goes on with its next
// check.
void expectunusable(const FEcontrol *c, const char *what) {
  ASSERT_NE(c, nullptr) << what;
  EXPECT_EQ(c->flags & feenabled, 0u) << what;
  int32_t shapes = 0, texts = 0;
  for (int32_t i = 0; i < controlelementcount(c); i++) {
    const GUIelement &e = c->elements[i];
    if (e.ops == &guishapeops) {
      EXPECT_EQ(e.shp.opacity, 100) << what << " element " << i;
      shapes++;
    } else if (e.ops == &guianimops) {
      EXPECT_EQ(e.anm.opacity, 100) << what << " element " << i;
    } else if (e.ops == &guitextops) {
      EXPECT_EQ(e.txt.colour, 0xff7f7f7fu) << what << " element " << i;
      texts++;
    }
  }
  // Without these counts a control that had no shapes or texts would pass, since the loop would
  // have nothing to compare. Animations are checked but need not be there.
  EXPECT_GT(shapes, 0) << what;
  EXPECT_EQ(texts, 3) << what;
}

}  // namespace

TEST(ExhibitionScreen, ControlsOfBothModes) {
  struct row {
    int32_t mode;
    const char *rules, *options, *grey1, *grey2;
  };
  // Shootout has no rules button, so the other three each move up one slot: options stands at BTN1
  // in exhibition and at BTN0 in shootout. A null rules entry marks the mode without the button.
  const row rows[] = {
      {exbaseexhibition, "BTN0", "BTN1", "BTN2", "BTN3"},
      {exbaseshootout, nullptr, "BTN0", "BTN1", "BTN2"},
  };
  for (const row &r : rows) {
    screenfixture f;
    f.enter(exbasescreen, r.mode);
    ASSERT_NE(exbase.controls, nullptr);
    EXPECT_EQ(menucontrols(), exbase.controls);
    EXPECT_EQ(menucontrolcount(), 16);
    EXPECT_EQ(exbase.mode, r.mode);
    // The search covers every control of the screen because a look at one item's position could
    // not prove that the rules button is absent everywhere.
    int32_t rulesbuttons = 0;
    for (int32_t i = 0; i < exbasecontrolcount; i++)
      if (buttontext(&exbase.controls[i]) == gettext(0, 9)) rulesbuttons++;
    EXPECT_EQ(rulesbuttons, r.rules != nullptr ? 1 : 0) << r.mode;
    if (r.rules != nullptr) {
      EXPECT_EQ(buttontext(controlat(r.rules)), gettext(0, 9));
    }
    EXPECT_EQ(buttontext(controlat(r.options)), gettext(0, 10)) << r.mode;
    EXPECT_EQ(buttontext(controlat(r.grey1)), gettext(0, 11)) << r.mode;
    EXPECT_EQ(buttontext(controlat(r.grey2)), gettext(0, 12)) << r.mode;
    expectunusable(controlat("TEAM"), "TEAM");
    expectunusable(controlat(r.grey1), r.grey1);
    expectunusable(controlat(r.grey2), r.grey2);
    EXPECT_NE(controlat(r.options)->flags & feenabled, 0u);
    // Help texts of the options button and the forward button.
    EXPECT_STREQ(controlat(r.options)->helptext, gettext(0, 1551));
  }
}

TEST(ExhibitionScreen, ArrowsAndSwapTakeNoFocus) {
  screenfixture f;
  f.enter(exbasescreen, exbaseexhibition);
  for (const char *item : {"RALF", "RART", "HALF", "HART", "SWAP"}) {
    FEcontrol *c = controlat(item);
    ASSERT_NE(c, nullptr) << item;
    EXPECT_EQ(c->flags & feenabled, 0u) << item;
    int32_t x = 0, y = 0;
    exbaseitempos(item, &x, &y);
    // Four pixels right of and below the item's corner puts the pointer inside even the small
    // arrows, so a missing focus comes from the control being disabled and not from a miss.
    f.script.move(x + 4, y + 4);
    f.passes(3);
    EXPECT_NE(menufocus(), c) << item;
    EXPECT_EQ(menuhelpline, nullptr) << item;
  }
  // The options button, by contrast, takes the focus and shows its help.
  int32_t x = 0, y = 0;
  // This is the counter-check: the same pointer moves and passes do give focus and help to an
  // enabled control, so the nulls found above mean something.
  exbaseitempos("BTN1", &x, &y);
  FEcontrol *options = controlat("BTN1");
  f.script.move(x + 20, y + 16);
  f.passes(3);
  EXPECT_EQ(menufocus(), options);
  EXPECT_STREQ(menuhelpline, gettext(0, 1551));
}

// Starts with both low bits set: 0xC0F3 must become 0xC0F0 on entry. The second check proves that
// the clearing touches no other bit, including the skill level in bits 14 and 15.
TEST(ExhibitionScreen, OpeningClearsBitsZeroAndOne) {
  screenfixture f(settingswith(0x0000C0F3u, 1, 2));
  f.enter(exbasescreen, exbaseexhibition);
  EXPECT_EQ(get32le(DBsettings.b) & 3u, 0u);
  EXPECT_EQ(get32le(DBsettings.b) & ~3u, 0x0000C0F0u);
}

TEST(ExhibitionScreen, LevelIsWrittenToTheCommonFileOnLeaving) {
  // 1 << 14 is skill level 1, the level being a two-bit number in bits 14 and 15 of the options
  // word.
  screenfixture f(settingswith(1u << 14, 5, 8));
  f.enter(exbasescreen, exbaseexhibition);
  FEcontrol *level = &exbase.controls[0];
  // The tag must be right before the test goes on, because the code below takes the second child
  // for the forward arrow.
  ASSERT_EQ(level->tag, fetagldr);
  // The four level names and the title.
  EXPECT_EQ(exbase.leveltexts[0], gettext(0, 1216));
  // The names are not consecutive in the text table: level 0 uses text 1216, while levels 1 to 3
  // use texts 4 to 6.
  EXPECT_EQ(exbase.leveltexts[1], gettext(0, 4));
  EXPECT_EQ(exbase.leveltexts[2], gettext(0, 5));
  EXPECT_EQ(exbase.leveltexts[3], gettext(0, 6));
  // The forward arrow of the selector steps the level from 1 to 2, then 3,
  // then round to 0.
  FEcontrol *forward = &level->children[1];
  const uint32_t expected[] = {2, 3, 0};
  for (uint32_t want : expected) {
    // The event goes straight to the arrow, with no pointer or pass needed, and the settings word
    // in memory follows at once.
    sendcontrol(forward, feactivate);
    EXPECT_EQ((get32le(DBsettings.b) >> 14) & 3u, want);
  }
  sendcontrol(forward, feactivate);  // 1 again
  f.leave();
  // The file is read only after the screen is left, since leaving is what writes it. The teams 5
  // and 8 must come through a change of level untouched.
  const settingsplan disk = parsesettings(f.shell.tree.settingsondisk());
  EXPECT_EQ(f.shell.tree.settingsondisk().size(), 44u);
  EXPECT_EQ((disk.options >> 14) & 3u, 1u);
  EXPECT_EQ(disk.home, 5);
  EXPECT_EQ(disk.away, 8);
  EXPECT_EQ(exbase.controls, nullptr);
  EXPECT_EQ(exbase.teamids, nullptr);
  // Leaving also has to release what the screen allocated: no memory block named EXBASE may
  // remain, and the pointers are back to null.
  EXPECT_EQ(countblocks("EXBASE"), 0);
}

TEST(ExhibitionScreen, TeamsTheListDoesNotHoldBecomeTheFirstUsedTeam) {
  struct row {
    uint8_t home, away;
    int32_t wanthome, wantaway;
  };
  // The fixture's list holds four teams, so 40, 50 and 9 are not in it and become 0. Each side is
  // judged alone: {40, 3} gives 0 and 3, and {9, 9} leaves both sides on team 0.
  const row rows[] = {{2, 3, 2, 3}, {40, 3, 0, 3}, {1, 50, 1, 0}, {9, 9, 0, 0}};
  for (const row &r : rows) {
    screenfixture f(settingswith(0, r.home, r.away), 4);
    f.enter(exbasescreen, exbaseexhibition);
    EXPECT_EQ(exbase.teamcount, 4);
    EXPECT_EQ(exbase.sides[0], r.wanthome) << int(r.home);
    EXPECT_EQ(exbase.sides[1], r.wantaway) << int(r.away);
    f.leave();
    const settingsplan disk = parsesettings(f.shell.tree.settingsondisk());
    // The replacement is not just for show: leaving the screen stores the corrected numbers in
    // place of the unknown ones.
    EXPECT_EQ(disk.home, r.wanthome);
    EXPECT_EQ(disk.away, r.wantaway);
  }
}

TEST(ExhibitionScreen, TeamControlsShowTheNamePictureAndTheLogo) {
  screenfixture f(settingswith(0, 26, 5));
  f.enter(exbasescreen, exbaseexhibition);
  struct side {
    int32_t index, team;
    const char *logo, *name;
  };
  const side sides[] = {{0, 26, "HTM", "HNM"}, {1, 5, "RTM", "RNM"}};
  for (const side &s : sides) {
    FEcontrol *c = exbase.teams[s.index];
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(controlelementcount(c), 2);
    int32_t lx = 0, ly = 0, nx = 0, ny = 0;
    exbaseitempos(s.logo, &lx, &ly);
    exbaseitempos(s.name, &nx, &ny);
    EXPECT_EQ(c->x, lx);
    EXPECT_EQ(c->y, ly);
    // The name picture: shape 0 of the team's "00%02d.FSH", centred in the
    // name rectangle (140 x 30).
    const GUIelement &name = c->elements[0];
    ASSERT_NE(name.shp.source, nullptr);
    EXPECT_EQ(shapewidth(name.shp.source), 48);
    // The first pixel carries the team number in its high byte, 0x1A01 for team 26 and 0x0501 for
    // team 5, so a picture taken from another team's file would be noticed.
    EXPECT_EQ(firstpixel16(name.shp.source), uint32_t(s.team << 8 | 1));
    // Element positions are relative to the control, which stands at the logo item, hence the
    // subtraction of lx and ly. The centre is (size - 1) / 2 in whole numbers: 69 for 140, 14 for
    // 30, and 49 for the logo's 100.
    EXPECT_EQ(name.x, nx + 69 - lx);
    EXPECT_EQ(name.y, ny + 14 - ly);
    // The logo window (scale 1.0) centred in the logo rectangle (140 x 100).
    const GUIelement &logo = c->elements[1];
    // The source pointer may be a shape or a window, and only this flag tells which, so it is
    // checked before the cast.
    ASSERT_NE(logo.flags & guiwindowsource, 0u);
    const window *w = static_cast<const window *>(logo.shp.source);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(logo.x, 69);
    EXPECT_EQ(logo.y, 49);
    // Team 26 has a logo and team 5 has none. The second case still gets a window, so the
    // element's source is never null here.
    if (s.team == 26) {
      EXPECT_EQ(w->width, 40);
      EXPECT_EQ(w->height, 30);
    } else {
      EXPECT_EQ(w->width, 1);  // no logo: an empty window
    }
  }
}

TEST(ExhibitionScreen, DamagedNamePictureShowsNothing) {
  screenfixture f(settingswith(0, 2, 3));
  // Only team 3 gets a good picture here; the entry for team 2, the home side, is added below with
  // a truncated file.
  std::vector<vivfile> names = teamnameentries({3});
  fshfile damaged;
  fshshape s;
  s.type = 0x78;
  s.width = 48;
  s.height = 12;
  s.pixels.assign(size_t(fshrowbytes(0x78, 48)) * 12, 0);
  damaged.shapes.push_back(s);
  damaged.damage = fshdamage::truncated;
  names.push_back({"0002.FSH", buildfsh(damaged)});
  // The archive has to be in place before the screen is entered, which is when the pictures are
  // loaded.
  f.shell.tree.db.tree.archive("GUI", "TEAMNAME.VIV", names);
  f.enter(exbasescreen, exbaseexhibition);
  ASSERT_NE(exbase.teams[0], nullptr);
  // A bad file costs only its own picture: the home control still exists with an empty source, and
  // the away side's file loads as usual.
  EXPECT_EQ(exbase.logofiles[0], nullptr);
  EXPECT_EQ(exbase.teams[0]->elements[0].shp.source, nullptr);
  EXPECT_NE(exbase.logofiles[1], nullptr);
}
