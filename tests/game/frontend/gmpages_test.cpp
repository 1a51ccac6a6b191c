// The pages behind the pause menu on the home layer: the statistics menu
// and where each of its buttons leads, the summary page's scroll list and
// its text block, the skater and goalie tables, the team comparison, and
// the settings pages: the presentation page's rows by drawing path, its
// sliders' steps and what closing writes, the audio page's volume steps and
// back, and the rules view that shows the pending words and lets only its
// button take the focus.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ctrlfixture.h"
#include "data/config.h"
#include "data/gamestats.h"
#include "engine/actors.h"
#include "engine/gamedata.h"
#include "engine/setupcmd.h"
#include "events/matchaudio.h"
#include "frontend/dispman.h"
#include "frontend/gamectrl.h"
#include "frontend/gmpages.h"
#include "frontend/gmtables.h"
#include "frontend/gmteam.h"
#include "frontend/grpanel.h"
#include "frontend/ingame.h"
#include "frontend/pausemenu.h"
#include "frontend/texts.h"
#include "graphics.h"
#include "frontfixture.h"
#include "overlayfixture.h"
#include "panelbench.h"
#include "pausepage.h"
#include "plat/registry.h"
#include "present/ovlpanels.h"
#include "present/params.h"
#include "shape.h"
#include "mem.h"
#include "summarywriter.h"
#include "textwriter.h"
#include "winscript.h"

namespace {

// SetUp loads text n as "t" plus its number, so text(751) is "t751". Expectations built on this
// check which text number a control was given, not any wording.
std::string text(int32_t n) { return gettext(0, n); }

// A control's first state text (buttons, choices: the shown text).
std::string shown(const FEcontrol *c) {
  // Any missing link in the chain gives an empty string, so a control without text fails its
  // comparison with a readable message instead of crashing the test.
  return c != nullptr && c->elements != nullptr && c->elements[1].txt.text != nullptr ? c->elements[1].txt.text : "";
}

// Reads a value back from the registry to show that a page really wrote it. A missing key, a
// missing value or a type other than dword gives -1, which none of the tests expects as a stored
// number.
int32_t registrydword(const char *name) {
  plat::regkey *k = plat::openregkey(plat::regroot::localmachine, configkey);
  uint32_t type = 0, size = 4;
  int32_t v = -1;
  bool ok = k != nullptr && plat::readregvalue(k, name, &type, &v, &size) && type == plat::reg_dword;
  plat::closeregkey(k);
  return ok ? v : -1;
}

// Fixture that opens one page at a time on layer 0 and drives it with key events. The pages work
// on globals, so the audio routines, the config record and the presentation switches are copied in
// SetUp and put back in TearDown, which keeps one test's changes from reaching the next.
struct pages : ctrltest {
  std::unique_ptr<panelbench> bench;
  std::unique_ptr<registryfile> reg;
  matchaudioops savedaudio{};
  configrecord savedconfig{};
  presentationswitches savedswitches{};

  void SetUp() override {
    ctrltest::SetUp();
    bench = std::make_unique<panelbench>();
    reg = std::make_unique<registryfile>("");
    // Clears the statistics so that the figures a test writes itself are not mixed with counts
    // left by an earlier test.
    memset(&gamedata[gd_stats], 0, gd_statssize);
    secondperiod();
    installoverlayart();
    std::vector<std::string> t;
    // 900 entries reach past the highest text number the tests ask for, 820.
    for (int32_t n = 0; n < 900; n++) t.push_back("t" + std::to_string(n));
    ASSERT_EQ(settextfile(0, memoryblock(buildtexts(t), "texts"), "GAMETEXT"), 0);
    // The copy has to be taken before the next two lines replace the routines, since TearDown
    // restores from it.
    savedaudio = matchaudiodo;
    quietmatchaudio();
    matchaudiodo.sfxvol = [](int32_t) { return 0; };
    savedconfig = config;
    savedswitches = presswitches;
    // The slider's track pieces, so that a slider holds its value.
    for (const void *&t : gmkit.track) t = createshapeadr(80, 10, 8, 1);
    gmreset();
  }
  // The page is closed first, while the texts, the track shapes and the bench it was opened with
  // still exist. The globals that single tests change are reset here too, so a test that stops
  // early at a failed ASSERT leaves nothing behind.
  void TearDown() override {
    closepage();
    // SetUp allocated these shapes. They are released before the kit is cleared, because clearing
    // it drops the only pointers to them kept here.
    for (const void *t : gmkit.track) purgememadr(const_cast<void *>(t));
    gmkit = gmkitart{};
    matchaudiodo = savedaudio;
    config = savedconfig;
    presswitches = savedswitches;
    renderabout = nullptr;
    sceneparams.soft16 = 0;
    overlayfree();
    freetexts(0);
    bench.reset();
    reg.reset();
    mstate = matchstate{};
    teams = {};
    ctrltest::TearDown();
  }
  // Closes the open page as its panel would, so that it frees what it holds;
  // no next page opens.
  void closepage() {
    home().nextfn = nullptr;
    // With no panel in use the loop does nothing, so the table-driven tests can call closepage at
    // the top of every turn, the first included.
    for (int32_t i = 0; i < grpanelcount; i++)
      if ((grusedmask & (1u << i)) != 0) {
        GRcloseroutine close = grpanels[size_t(i)].close;
        // The routine is taken out of the panel before it is called, so the GRclosepanel below
        // finds no close routine in the entry and cannot run it a second time.
        grpanels[size_t(i)].close = nullptr;
        if (close != nullptr) close(1);
        GRclosepanel(i);
      }
    gmclear();
  }
  // Calls the page's hook function directly instead of waiting for the layer to run it. The record
  // lives on this stack frame and is gone when open returns; key picks the variant for pages that
  // serve more than one button.
  void open(gmhookfn page, int32_t key = 0) {
    gmhookargs record{key, 0, 0, 0};
    page(&record);
  }
  // Feeds one event to the menu as four words with the code in the first. The tests use the
  // direction codes, 12 and 13 as a pair to activate, and 18 for back.
  void key(int32_t code) {
    const int32_t ev[4] = {code, 0, 0, 0};
    gmhandleevent(ev);
  }
  void activate() {
    key(12);
    key(13);
  }
  // Gives the address of control i on the open page without a range check, which is why the tests
  // assert gmpagecount first. The controls they examine start at index 1, so a count of 8 means
  // controls 1 to 7.
  FEcontrol *page(int32_t i) { return &gmpagecontrols(0)[i]; }
  gmlayer &home() { return gmlayers[0]; }
  // Looks for a hook with both this function and this key. Tests use it after gmprocess, when the
  // pause menu is expected among the layer's hooks rather than in nextfn.
  bool hooked(gmhookfn fn, int32_t k) {
    for (int32_t i = 0; i < gmhookcount; i++)
      if (home().hookfn[size_t(i)] == fn && home().hookargs[size_t(i)].key == k) return true;
    return false;
  }
  // Needs an open page, as the result of gmpanel(0) is used as an array index unchecked.
  const GRpanel &panel() { return grpanels[size_t(gmpanel(0))]; }
};

}  // namespace

// ---- the statistics menu ----------------------------------------------------------------

TEST_F(pages, StatisticsMenuButtonsLeadToTheirPages) {
  struct row {
    int32_t button;  // 1..7 in the page
    gmhookfn next;
    int32_t key;
  };
  // Two page functions serve two buttons each, told apart by the key alone: 32 or 128 for the
  // summary, 0 or 1 for the skaters. Checking the function without the key would miss two swapped
  // buttons.
  const row rows[] = {{1, gmsummarypage, 32}, {2, gmsummarypage, 128}, {3, gmskaterpage, 0}, {4, gmskaterpage, 1},
                      {5, gmgoaliepage, 0},   {6, gmteampage, 0},      {7, pausemenu, 2}};
  const int32_t texts[7] = {751, 752, 447, 448, 753, 45, 341};
  for (const row &r : rows) {
    SCOPED_TRACE(r.button);
    // Activating a button leaves the layer waiting to leave, so each row starts again from a
    // freshly opened menu.
    closepage();
    open(gmstatsmenu);
    ASSERT_EQ(gmpagecount(0), 8);
    EXPECT_EQ(panel().x, 90);
    EXPECT_EQ(panel().y, 55);
    EXPECT_EQ(panel().width, 460);
    EXPECT_EQ(panel().height, 360);
    for (int32_t i = 1; i <= 7; i++) {
      EXPECT_EQ(shown(page(i)), text(texts[i - 1]));
      // Buttons stand 26 apart from 80 down, so the seventh is at 80 + 26 * 6 = 236.
      EXPECT_EQ(page(i)->y, 80 + 26 * (i - 1));
      EXPECT_EQ(page(i)->links[gmdown], page(i == 7 ? 1 : i + 1));  // a ring
    }
    EXPECT_EQ(gmgetfocus(0), page(1));
    gmsetfocus(page(r.button), 0);
    activate();
    // No gmprocess has run yet, so the next page is only recorded at this point: the pending mark,
    // the function and its key are checked before anything opens.
    EXPECT_EQ(home().leavepending, 1);
    EXPECT_EQ(home().nextfn, r.next);
    EXPECT_EQ(home().nextargs.key, r.key);
  }
}

TEST_F(pages, StatisticsMenuBackReturnsToThePauseMenu) {
  open(gmstatsmenu);
  // The focus is put on a button that leads to a skater page, which shows that back goes to the
  // pause menu whatever button is focused.
  gmsetfocus(page(4), 0);
  key(18);
  EXPECT_EQ(home().nextfn, pausemenu);
  EXPECT_EQ(home().nextargs.key, 2);
}

// ---- the summary page -------------------------------------------------------------------

TEST_F(pages, SummaryPageScrollsItsLinesAndFreesItsBlock) {
  // One period line and five goals make six lines, two more than the list shows at once, so there
  // is something to scroll.
  std::vector<summaryentrybytes> entries = {summaryperiod(0)};
  for (int32_t i = 0; i < 5; i++) entries.push_back(summarygoal(0, 100 + i, 0, i));
  writesummary(gamedata.data(), entries);
  open(gmsummarypage, 32);
  ASSERT_NE(gmsummarytext(), nullptr);
  ASSERT_EQ(gmpagecount(0), 3);
  EXPECT_EQ(panel().width, 480);
  EXPECT_EQ(panel().height, 390);
  FEcontrol *list = page(1);
  EXPECT_EQ(gamelistcount(list), 6);
  EXPECT_EQ(list->x, 0);
  EXPECT_EQ(list->y, 90);
  FEcontrol *items = list->children[0].children;
  for (int32_t i = 0; i < 6; i++) {
    EXPECT_EQ(items[i].y, 44 * i);
    EXPECT_EQ((items[i].flags & fevisible) != 0, i < 4) << i;
  }
  // The second line's team text is looked up in the page's text block: one line size past the
  // start, then the offset of the team field.
  EXPECT_EQ(std::string(items[1].elements[4].txt.text), std::string(gmsummarytext() + gmsummarylinesize + gmsl_team));
  // Down from the first line scrolls the list by one.
  EXPECT_EQ(gmgetfocus(0), &items[0]);
  key(gmdown);
  EXPECT_EQ(gamelistfirst(list), 1);
  EXPECT_EQ(shown(page(2)), text(341));
  // Back on a line: the statistics menu opens once the panel has closed.
  key(18);
  EXPECT_EQ(home().nextfn, gmstatsmenu);
  // This step finishes the leave: the panel closes, the text block is freed so gmsummarytext gives
  // null, and the statistics menu is opened with its 8 controls.
  gmprocess();
  EXPECT_EQ(gmsummarytext(), nullptr);
  ASSERT_EQ(gmpagecount(0), 8);
  EXPECT_EQ(shown(page(1)), text(751));
}

TEST_F(pages, EmptySummaryShowsOnlyItsButton) {
  writesummary(gamedata.data(), {});
  open(gmsummarypage, 128);
  ASSERT_EQ(gmpagecount(0), 3);
  EXPECT_EQ(gamelistcount(page(1)), 0);
  // With no line to take it, the focus falls on the button, control 2, so the page can still be
  // left.
  EXPECT_EQ(gmgetfocus(0), page(2));
  activate();
  EXPECT_EQ(home().nextfn, gmstatsmenu);
}

// ---- the tables ---------------------------------------------------------------------------

TEST_F(pages, SkaterPageSortsByTheActivatedColumn) {
  // Goals repeat 0 to 4 over the 18 slots, so exactly three slots, 4, 9 and 14, have the top
  // figure of 4.
  for (int32_t slot = 0; slot < 18; slot++) gamedata[size_t(statline(1, slot) + pl_goals)] = uint8_t(slot % 5);
  open(gmskaterpage, 1);
  ASSERT_EQ(gmpagecount(0), 3);
  EXPECT_EQ(gmtable().rows, 18);
  EXPECT_EQ(gmtable().side[0], 1);
  FEcontrol *table = page(1);
  EXPECT_EQ(table->x, 15);
  EXPECT_EQ(table->y, 70);
  EXPECT_EQ(gametablecell(table, 0, 0)->elements[1].txt.text, std::string(text(367)));
  // Column 3 (goals) sorted: the slots with 4 goals come first.
  FEcontrol *goals = gametablecell(table, 3, 0);
  // Row 0 of the table holds the column headings; activating the heading is what sorts.
  gmsetfocus(goals, 0);
  activate();
  const int16_t *order = gmtableorder();
  for (int32_t i = 0; i < 3; i++) EXPECT_EQ(order[i] % 5, 4) << i;
  // Neighbours may be equal but must not rise. The order among slots with the same goals is not
  // checked.
  for (int32_t i = 1; i < 18; i++)
    EXPECT_GE(gamedata[size_t(statline(1, order[i - 1]) + pl_goals)],
              gamedata[size_t(statline(1, order[i]) + pl_goals)]);
  key(18);
  EXPECT_EQ(home().nextfn, gmstatsmenu);
}

TEST_F(pages, GoaliePageMovesTheHomePairDown) {
  open(gmgoaliepage);
  ASSERT_EQ(gmpagecount(0), 4);
  EXPECT_EQ(gmtable().rows, 4);
  FEcontrol *table = page(1);
  for (int32_t j = 0; j <= 6; j++) {
    // Rows 2 and 3 belong to different pairs, so their step is 24 + 50 = 74, while rows 1 and 2
    // keep the plain 24. Each column is checked, since a cell left behind would break its row
    // apart.
    EXPECT_EQ(gametablecell(table, j, 3)->y - gametablecell(table, j, 2)->y, 24 + 50) << j;
    EXPECT_EQ(gametablecell(table, j, 2)->y - gametablecell(table, j, 1)->y, 24) << j;
  }
  EXPECT_EQ(page(2)->y, 155);
  EXPECT_EQ(shown(page(3)), text(341));
  gmsetfocus(page(3), 0);
  activate();
  EXPECT_EQ(home().nextfn, gmstatsmenu);
}

// ---- the team comparison ----------------------------------------------------------------

TEST_F(pages, TeamPageShowsBothTeamsAndFreesItsBuffers) {
  // The two teams get different figures so that swapped columns would show: element 4 must hold
  // the away team's 2 and element 5 the home team's 4.
  put16le(&gamedata[size_t(gd_stats + gs_homeevents + te_goals)], 4);
  put16le(&gamedata[size_t(gd_stats + gs_awayevents + te_goals)], 2);
  open(gmteampage);
  ASSERT_EQ(gmpagecount(0), 3);
  FEcontrol *list = page(1);
  EXPECT_EQ(gamelistcount(list), 18);
  EXPECT_EQ(list->x, 40);
  FEcontrol *rows = list->children[0].children;
  EXPECT_EQ(std::string(rows[0].elements[4].txt.text), "2");
  EXPECT_EQ(std::string(rows[0].elements[5].txt.text), "4");
  EXPECT_EQ(std::string(rows[0].elements[1].txt.text), text(273));
  EXPECT_EQ(std::string(gmteamfigure(0, 0)), "4");
  int32_t visible = 0;
  for (int32_t i = 0; i < 18; i++) visible += (rows[i].flags & fevisible) != 0 ? 1 : 0;
  // All 18 rows exist, but 7 fit in the list at once.
  EXPECT_EQ(visible, 7);
  key(18);
  gmprocess();
  // Closing frees the figure buffers, and gmteamfigure then gives null instead of a pointer into
  // freed memory.
  EXPECT_EQ(gmteamfigure(0, 0), nullptr);
  EXPECT_EQ(gmpagecount(0), 8);
}

// ---- the presentation page ----------------------------------------------------------------

TEST_F(pages, PresentationRowsFollowTheDrawingPath) {
  struct row {
    bool hardware;
    int32_t soft16, gfxmode;
    std::vector<int32_t> labels;
  };
  // Label 528, the window size, appears only on the software path with soft16 and gfxmode both 0;
  // either one set drops it and leaves nine rows. The hardware path loses 520 and 528 and gains
  // 525 and 768, which makes ten again.
  const row rows[] = {
      {false, 0, 0, {523, 702, 520, 601, 820, 528, 769, 770, 771, 772}},
      {false, 1, 0, {523, 702, 520, 601, 820, 769, 770, 771, 772}},
      {false, 0, 2, {523, 702, 520, 601, 820, 769, 770, 771, 772}},
      {true, 0, 0, {523, 702, 601, 820, 525, 768, 769, 770, 771, 772}},
  };
  // Only its address matters: a non-null renderabout is what stands for the hardware path here.
  static const int dummyabout = 0;
  for (const row &r : rows) {
    SCOPED_TRACE(r.labels.size());
    renderabout = r.hardware ? &dummyabout : nullptr;
    sceneparams.soft16 = r.soft16;
    config.gfxmode = r.gfxmode;
    EXPECT_EQ(gmpresentationrows(), int32_t(r.labels.size()));
    renderabout = nullptr;
    if (r.hardware) continue;  // the page itself opens on the software path here
    closepage();
    open(gmpresentationpage);
    const int32_t n = int32_t(r.labels.size());
    // The rows are controls 1 to n and the button is n + 1; with control 0 that makes n + 2.
    ASSERT_EQ(gmpagecount(0), n + 2);
    for (int32_t i = 0; i < n; i++) {
      FEcontrol *c = page(1 + i);
      EXPECT_EQ(c->y, 70 + 24 * i);
      const GUIelement *label = c->elements[0].children != nullptr ? &c->elements[0].children[1] : nullptr;
      ASSERT_NE(label, nullptr);
      EXPECT_EQ(std::string(label->txt.text), text(r.labels[size_t(i)]));
    }
    // The panel grows with its rows and stays centred on 240: ten rows give a height of 444 and y
    // 18, nine give 420 and y 30.
    const int32_t height = n * 24 + 24 + 180;
    EXPECT_EQ(panel().x, 85);
    EXPECT_EQ(panel().y, 240 - height / 2);
    EXPECT_EQ(panel().width, 470);
    EXPECT_EQ(panel().height, height);
    EXPECT_EQ(gmgetfocus(0), page(n + 1));
    EXPECT_EQ(shown(page(n + 1)), text(341));
  }
}

TEST_F(pages, PresentationSlidersStepByTwentyFiveWithinTheirRange) {
  sceneparams.soft16 = 1;  // no window size row: the sliders are rows 6..9
  presswitches.onplayplayer = 240;
  presswitches.offplayplayer = 10;
  open(gmpresentationpage);
  FEcontrol *onplay = page(6), *offplay = page(7);
  EXPECT_EQ(gameslider(onplay), 240);
  gmsetfocus(onplay, 0);
  key(gmright);
  // 240 + 25 would be 265, so the value stops at 255. The next step left counts from there and
  // gives 230, not the 240 it began with.
  EXPECT_EQ(presswitches.onplayplayer, 255);
  EXPECT_EQ(gameslider(onplay), 255);
  key(gmleft);
  EXPECT_EQ(presswitches.onplayplayer, 230);
  gmsetfocus(offplay, 0);
  key(gmleft);
  // 10 - 25 is cut to 0 in the same way, and the step back up lands on 25 rather than 10.
  EXPECT_EQ(presswitches.offplayplayer, 0);
  EXPECT_EQ(gameslider(offplay), 0);
  key(gmright);
  EXPECT_EQ(presswitches.offplayplayer, 25);
  // A list stores its choice at once: Names is the first row.
  closepage();
  config.names = 0;
  open(gmpresentationpage);
  gmsetfocus(page(1), 0);
  key(gmright);
  EXPECT_EQ(config.names, 1);
  key(gmleft);
  key(gmleft);
  // The first press left returns to 0 and the second wraps round to the last choice, 3.
  EXPECT_EQ(config.names, 3);
}

TEST_F(pages, ClosingThePresentationPageCopiesTheLiveValuesAndWritesThem) {
  sceneparams.soft16 = 1;
  open(gmpresentationpage);
  // The switches are set behind the controls' backs after the page has opened, so the values found
  // in config below must come from the live switches and not from what the page showed. The four
  // slider values differ so that a mix-up between them would be seen.
  presswitches.icetexture = 1;
  presswitches.puckshadow = 0;
  presswitches.shotmeter = 1;
  presswitches.reflections = 1;
  presswitches.lighting = 0;
  presswitches.onplayplayer = 11;
  presswitches.offplayplayer = 22;
  presswitches.onplayarena = 33;
  presswitches.offplayarena = 44;
  key(18);  // back on the focused button
  // The copy to config and the registry write happen as the panel closes, so nothing below would
  // hold before this step.
  gmprocess();
  EXPECT_TRUE(hooked(pausemenu, 2));
  EXPECT_EQ(config.icetexture, 1);
  EXPECT_EQ(config.puckshadow, 0);
  EXPECT_EQ(config.shotmeter, 1);
  EXPECT_EQ(config.reflectionsenable, 1);
  EXPECT_EQ(config.lightingenable, 0);
  EXPECT_EQ(config.onplayplayer, 11);
  EXPECT_EQ(config.offplayplayer, 22);
  EXPECT_EQ(config.onplayarena, 33);
  EXPECT_EQ(config.offplayarena, 44);
  EXPECT_EQ(registrydword("Ice Texture"), 1);
  EXPECT_EQ(registrydword("Offplay Arena"), 44);
  EXPECT_EQ(registrydword("Onplay Player"), 11);
}

TEST_F(pages, WindowSizeResizesTheCentredView) {
  config.windowsize = 3;
  // The window size row needs gfxmode 0, and with it present the row is control 6.
  config.gfxmode = 0;
  const int32_t oldw = displaywidth.load(), oldh = displayheight.load();
  displaywidth.store(640);
  displayheight.store(480);
  open(gmpresentationpage);
  FEcontrol *size = page(6);
  ASSERT_EQ(shown(size), "100 %");
  gmsetfocus(size, 0);
  key(gmleft);  // 80 %
  EXPECT_EQ(config.windowsize, 2);
  const int32_t sw = displaywidth.load(), sh = displayheight.load();
  // At 640 by 480 the 80 % step gives w = 640 * 8 / 10 = 512 and h = 480 * 512 / 640 = 384, so the
  // view is placed at 64, 48.
  const int32_t w = sw * 8 / 10, h = sh * w / sw;
  dmanitem *view = dmanmain();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->width, w);
  EXPECT_EQ(view->height, h);
  EXPECT_EQ(view->x, (sw - w) / 2);
  EXPECT_EQ(view->y, (sh - h) / 2);
  EXPECT_EQ(w, 512);
  // Without a screen size nothing is resized.
  displaywidth.store(0);
  key(gmleft);
  // The choice itself still steps down and is stored; just the view keeps its 512 width.
  EXPECT_EQ(config.windowsize, 1);
  EXPECT_EQ(view->width, w);
  displaywidth.store(oldw);
  displayheight.store(oldh);
}

// ---- the audio page -----------------------------------------------------------------------

TEST_F(pages, AudioSlidersShowFifthsAndBackStillWrites) {
  config.soundvolume = 55;
  config.crowdvolume = 100;
  open(gmaudiopage);
  ASSERT_EQ(gmpagecount(0), 9);
  EXPECT_EQ(panel().x, 90);
  EXPECT_EQ(panel().y, 64);
  FEcontrol *sound = page(2), *crowd = page(3);
  // The slider counts in steps of 5: 55 is shown as 11 and 100 as 20, its top. One step right from
  // 11 gives 12 * 5 = 60, and one left from 20 gives 95.
  EXPECT_EQ(gameslider(sound), 11);
  EXPECT_EQ(gameslider(crowd), 20);
  // A ring through the button.
  EXPECT_EQ(page(8)->links[gmdown], page(1));
  EXPECT_EQ(page(1)->links[gmup], page(8));
  EXPECT_EQ(gmgetfocus(0), page(8));
  gmsetfocus(sound, 0);
  key(gmright);
  EXPECT_EQ(config.soundvolume, 60);
  gmsetfocus(crowd, 0);
  key(gmright);  // already at the top
  EXPECT_EQ(config.crowdvolume, 100);
  key(gmleft);
  EXPECT_EQ(config.crowdvolume, 95);
  key(18);  // back on a slider leaves too
  gmprocess();
  EXPECT_TRUE(hooked(pausemenu, 2));
  EXPECT_EQ(registrydword("Sound Volume"), 60);
  EXPECT_EQ(registrydword("Crowd Volume"), 95);
}

// ---- the rules view -----------------------------------------------------------------------

TEST_F(pages, RulesViewShowsThePendingWordsAndOnlyItsButtonTakesTheFocus) {
  // Sets bit 6, puts 5 in bits 2 to 4 and 3 in bits 20 to 22, and leaves bit 7 clear, so each kind
  // of field has a known word to show below.
  gdput32(gd_options, (1u << 6) | (5u << 2) | (3u << 20));
  gdput32(gd_setup, 2);
  // The work words start empty and without the changed mark, which makes the view take its copy
  // from the live words.
  gdput32(gd_workoptions, 0);
  gdput32(gd_worksetup, 0);
  open(gmrulesview);
  ASSERT_EQ(gmpagecount(0), 18);
  // No change was pending: the live words were copied and are shown.
  EXPECT_EQ(gdget32(gd_workoptions), optionsword());
  EXPECT_EQ(shown(page(1)), text(62));       // bit 6 set
  EXPECT_EQ(shown(page(2)), text(63));       // bit 7 clear
  EXPECT_EQ(shown(page(8)), "100 %");        // bits 2-4: 5
  EXPECT_EQ(shown(page(12)), text(797));     // bits 20-22 less 1: 2
  EXPECT_EQ(shown(page(15)), text(70));      // set-up bits 0-1: 2
  // All sixteen rule rows are disabled, so the button is the one control the direction keys can
  // settle on.
  for (int32_t i = 1; i <= 16; i++) EXPECT_EQ(page(i)->flags & feenabled, 0u) << i;
  EXPECT_EQ(gmgetfocus(0), page(17));
  EXPECT_EQ(page(17)->x, 50);
  EXPECT_EQ(page(17)->y, 422);
  for (int32_t d : {gmup, gmright, gmdown, gmleft}) {
    key(d);
    EXPECT_EQ(gmgetfocus(0), page(17));
  }
  // A pending change is shown as it waits.
  closepage();
  // The live options still have bit 6 set and bit 7 clear. The pending word has them the other way
  // round, so rows 1 and 2 swap their texts if the pending word is used. The changed mark keeps
  // the live words from being copied over it.
  gdput32(gd_workoptions, 1u << 7);
  gdput32(gd_worksetup, set_changedpaused);
  open(gmrulesview);
  EXPECT_EQ(shown(page(1)), text(63));
  EXPECT_EQ(shown(page(2)), text(62));
  EXPECT_EQ(gdget32(gd_workoptions), 1u << 7);
  activate();
  gmprocess();
  EXPECT_TRUE(hooked(pausemenu, 2));
}

TEST_F(pages, RulesViewOffersThreeOvertimeChoicesInAPlayoffGame) {
  gdput32(gd_options, 4u << 20);  // the fourth choice
  // Game kind 5 with mode byte 2 limits the overtime row to three choices. The field holds 4,
  // which less 1 is index 3, and is shown as index 2. With mode byte 1 the same word shows its
  // fourth choice, text 798.
  gamedata[gd_gamekind] = 5;
  gamedata[gd_modebyte] = 2;
  open(gmrulesview);
  EXPECT_EQ(shown(page(12)), text(797));  // cut to the third
  closepage();
  gamedata[gd_modebyte] = 1;
  open(gmrulesview);
  EXPECT_EQ(shown(page(12)), text(798));
}

// ---- drawing ------------------------------------------------------------------------------

TEST_F(pages, EveryPageDrawsItsPanel) {
  // One entry of each kind, a period, a goal and a penalty, gives the summary pages every sort of
  // line to draw.
  std::vector<summaryentrybytes> entries = {summaryperiod(0), summarygoal(0, 100, 0, 3, 4, 5, 1),
                                            summarypenalty(0, 90, 1, 2, 0x45)};
  writesummary(gamedata.data(), entries);
  struct row {
    gmhookfn page;
    int32_t key;
  };
  const row rows[] = {{gmstatsmenu, 0},  {gmsummarypage, 32}, {gmsummarypage, 128}, {gmskaterpage, 0},
                      {gmskaterpage, 1}, {gmgoaliepage, 0},   {gmteampage, 0},      {gmpresentationpage, 0},
                      {gmaudiopage, 0},  {gmrulesview, 0}};
  for (const row &r : rows) {
    closepage();
    open(r.page, r.key);
    const int32_t p = gmpanel(0);
    ASSERT_GE(p, 0);
    drawcalls.clear();
    for (int32_t i = 0; i < 3; i++) {
      // The menu step runs before each frame, and three rounds show that the page stays up beyond
      // its first drawing.
      gmprocess();
      bench->frame(2);
    }
    // The page stays up, its panel drawn with the page's own routine.
    EXPECT_EQ(gmpanel(0), p);
    EXPECT_EQ(grpanels[size_t(p)].draw, gmdrawpage);
    window *w = grpanels[size_t(p)].surface;
    ASSERT_NE(w, nullptr);
    // The frame and the controls drew more than one colour into it.
    std::vector<bool> seen(256, false);
    int32_t colours = 0;
    for (int32_t y = 0; y < w->height; y += 3)
      for (int32_t x = 0; x < w->width; x += 3) {
        const uint8_t v = windowpixel(w, x, y);
        if (!seen[v]) colours++;
        seen[v] = true;
      }
    EXPECT_GT(colours, 2);
  }
}
