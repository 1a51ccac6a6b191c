// The side menus during play: the line page at a stoppage, its choices as
// commands, the engine's own line change, closing one side, and the strategy
// and special-teams pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actors.h"
#include "engine/ctrl.h"
#include "engine/gamedata.h"
#include "engine/lines.h"
#include "engine/replay.h"
#include "ffnwriter.h"
#include "frontend/grdraw.h"
#include "frontfixture.h"
#include "frontend/gamectrl.h"
#include "frontend/grpanel.h"
#include "frontend/guielem.h"
#include "frontend/ingame.h"
#include "frontend/sidemenu.h"
#include "frontend/texts.h"
#include "gmdriver.h"
#include "pageinspect.h"
#include "panelbench.h"
#include "shape.h"

namespace {

std::vector<int32_t> numbers(const std::vector<std::string> &texts) {
  std::vector<int32_t> out;
  for (const std::string &t : texts) out.push_back(textnumber(t));
  return out;
}

struct SideMenus : gmdriver {
  panelbench bench;
  std::array<matchteam, 2> savedteams{};

  void SetUp() override {
    gmdriver::SetUp();
    menutexts();
    std::vector<uint16_t> codes;
    for (uint16_t c = 32; c < 128; c++) codes.push_back(c);
    gmkit.font = GRloadfont(memoryblock(buildffn(ffncells(codes, 1, 5, 8)), "font"));
    savedteams = teams;
    sidemenu = sidemenustate{};
    seatplayers(true);
    // Every line entry names roster slot 0: each line's energy is slot 0's.
    for (int32_t side = 0; side < 2; side++) {
      for (int32_t k = 0; k < linetablesize; k++) gdput8(teamblock(side) + team_lines + k, 0);
      teams[size_t(side)].onice = 6;
      teams[size_t(side)].line = 0;
      teams[size_t(side)].energy.fill(4096);
    }
    gdput8(gd_linepages, 0);
  }
  void TearDown() override {
    gmcloseall();
    sidemenu = sidemenustate{};
    teams = savedteams;
    freetexts(0);
    gmkit = gmkitart{};
    gmdriver::TearDown();
  }
  // The side's line page opened as at a stoppage, after one frame.
  pageview openline(int32_t side) {
    gmopenonbutton(side);
    frame();
    return inspectpage(side);
  }
  FEcontrol *item(int32_t side, int32_t i) { return &gmpagecontrols(side)[1 + i]; }
  // An event for a side's layer as the handler gets it.
  void send(int32_t code) {
    const int32_t event[4] = {code, 0, 0, 0};
    gmhandleevent(event);
  }
};

TEST_F(SideMenus, TheLinePageAtEvenStrengthOffersFourLinesAtTheSidesPlace) {
  teams[0].line = 2;
  const pageview home = openline(0);
  ASSERT_TRUE(home.open());
  EXPECT_EQ(home.count, 5);
  EXPECT_EQ(sidemenu.linepage[0], home.controls);
  EXPECT_EQ(gmhomeopen(), 1);
  EXPECT_EQ(numbers(alltexts(home.at(0))).back(), 587);
  EXPECT_EQ(home.focusindex(), 3);  // line 2, the one on the ice
  EXPECT_EQ(home.keyfocus, home.focus);
  EXPECT_EQ(home.x, 360);
  EXPECT_EQ(home.y, 80);
  EXPECT_EQ(home.width, 212);
  EXPECT_EQ(home.height, 144);
  for (int32_t i = 0; i < 4; i++) {
    FEcontrol *c = home.at(1 + i);
    EXPECT_EQ(c->x, 52);
    EXPECT_EQ(c->y, 48 + 24 * i);
    EXPECT_EQ(gameelementwidth(&c->elements[0]), 160);
    EXPECT_EQ(gameelementheight(&c->elements[0]), 24);
    const std::vector<std::string> shown = showntexts(c);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], std::string(1, char('5' + i)));
    EXPECT_EQ(textnumber(shown[1]), 116 + i);
    // Linked up and down in a ring.
    EXPECT_EQ(c->links[gmdown], home.at(1 + (i + 1) % 4));
    EXPECT_EQ(c->links[gmup], home.at(1 + (i + 3) % 4));
  }
  // At a stoppage: the pending bit and the controllers in the home menu.
  EXPECT_EQ(pendinglinepages(), 1);
  EXPECT_GT(ctrltab.homemenu, 0);
  EXPECT_EQ(ctrltab.menuside, 1);

  const pageview away = openline(1);
  ASSERT_TRUE(away.open());
  EXPECT_EQ(away.x, 10);
  EXPECT_EQ(away.focusindex(), 1);
  EXPECT_EQ(away.keyfocus, nullptr);  // the away layer keeps no keyboard control
  for (int32_t i = 0; i < 4; i++) EXPECT_EQ(showntexts(away.at(1 + i))[0], std::string(1, char('1' + i)));
  EXPECT_NE(away.at(2)->counts & gmsidebit, 0u);
  EXPECT_EQ(pendinglinepages(), 3);
}

TEST_F(SideMenus, TheManpowerChoosesTheItemsTitleAndStartingUnit) {
  struct entry {
    int16_t mine, theirs, line;
    int32_t title, items, initial;
  };
  const entry cases[] = {
      {6, 5, 5, 585, 2, 1},  // power play, second unit on the ice
      {6, 5, 2, 585, 2, 0},  // a regular line on the ice: the first unit
      {5, 6, 7, 586, 2, 1},  // penalty kill
      {4, 5, 6, 586, 2, 0},
      {5, 5, 3, 587, 4, 3},
  };
  for (const entry &c : cases) {
    teams[0].onice = c.mine;
    teams[1].onice = c.theirs;
    teams[0].line = c.line;
    const pageview v = openline(0);
    ASSERT_TRUE(v.open()) << c.title;
    EXPECT_EQ(v.count, c.items + 1) << c.title;
    EXPECT_EQ(numbers(alltexts(v.at(0))).back(), c.title);
    EXPECT_EQ(v.focusindex(), 1 + c.initial) << c.title << " " << c.line;
    gmclosehome(1);
    EXPECT_FALSE(inspectpage(0).open());
  }
}

TEST_F(SideMenus, EnergyBarsAreEnergyOver64WideInFourColours) {
  struct entry {
    int16_t energy;
    int32_t width;
    uint32_t colour;
  };
  const entry cases[] = {
      {0, 0, 0xFFCA0C07u},    {1023, 15, 0xFFCA0C07u}, {1024, 16, 0xFFFF4F02u}, {2047, 31, 0xFFFF4F02u},
      {2048, 32, 0xFFFFE502u}, {3071, 47, 0xFFFFE502u}, {3072, 48, 0xFF01A905u}, {4096, 64, 0xFF01A905u},
  };
  for (const entry &c : cases) {
    teams[1].energy.fill(c.energy);
    const pageview v = openline(1);
    ASSERT_TRUE(v.open());
    for (int32_t i = 0; i < 4; i++) {
      const GUIelement *bar = &v.at(1 + i)->elements[7];
      EXPECT_EQ(gameelementwidth(bar), c.width) << c.energy;
      EXPECT_EQ(gameelementheight(bar), 12);
      EXPECT_EQ(bar->x, 90);
      EXPECT_EQ(bar->y, 6);
      EXPECT_EQ(bar->rct.colour, c.colour) << c.energy;
    }
    gmcloseaway(1);
  }
}

TEST_F(SideMenus, AChoiceQueuesItsLineCommandAndClosesThePage) {
  teams[0].line = 1;
  openline(0);
  tap(gmscandown);
  frame();  // the down key
  frame();  // its release
  keys({gmscanenter});
  frame();
  keys({});
  frame();  // the release activates line 2
  EXPECT_FALSE(inspectpage(0).open());
  EXPECT_EQ(sidemenu.linepage[0], nullptr);
  EXPECT_EQ(gmhomeopen(), 0);
  EXPECT_EQ(pendinglinepages(), 0);
  EXPECT_EQ(ctrltab.homemenu, 0);  // the controllers play again
  EXPECT_EQ(commands(0), (std::vector<int32_t>{5 + 2}));

  // Back chooses the line already on the ice, and still queues it.
  openline(0);
  send(18);
  frame();
  EXPECT_EQ(commands(0), (std::vector<int32_t>{5 + 1}));

  // The away side's direct choices.
  openline(1);
  send(42 + 3);
  frame();
  EXPECT_EQ(commands(1), (std::vector<int32_t>{5 + 3}));
}

TEST_F(SideMenus, OnTwoItemsTheDirectChoicesOfLinesThreeAndFourAreIgnored) {
  teams[1].onice = 5;  // the home side has a power play
  openline(0);
  for (int32_t code : {35, 36}) {
    send(code);
    frame();
    EXPECT_TRUE(inspectpage(0).open()) << code;
  }
  send(34);
  frame();
  EXPECT_FALSE(inspectpage(0).open());
  EXPECT_EQ(commands(0), (std::vector<int32_t>{5 + 1}));
  teams[1].onice = 6;
  teams[0].onice = 5;
  openline(1);  // the away side has the power play
  send(44);
  send(45);
  frame();
  EXPECT_TRUE(inspectpage(1).open());
  send(42);
  frame();
  EXPECT_EQ(commands(1), (std::vector<int32_t>{5}));
}

TEST_F(SideMenus, TheEnginesOwnLineChangeClosesThePageWithoutACommand) {
  openline(0);
  openline(1);
  gmlinechange(0);
  EXPECT_FALSE(inspectpage(0).open());
  EXPECT_EQ(sidemenu.linepage[0], nullptr);
  EXPECT_EQ(pendinglinepages() & 1, 1);  // no line chosen from the page
  EXPECT_TRUE(inspectpage(1).open());
  frame();
  EXPECT_TRUE(commands(0).empty());
  gmlinechange(5);  // not a side: nothing
  EXPECT_TRUE(inspectpage(1).open());
}

TEST_F(SideMenus, ClosingOneSideLeavesTheOthersPage) {
  const pageview away = openline(1);
  openline(0);
  FEcontrol *awayfocus = gmlayers[1].focus;
  gmaddhook(gmopen, 0, 0, 0, 0);  // a page opener still waiting
  gmclosehome(1);
  EXPECT_FALSE(inspectpage(0).open());
  for (const gmhookfn fn : gmlayers[0].hookfn) EXPECT_NE(fn, gmopen);
  const pageview still = inspectpage(1);
  EXPECT_EQ(still.controls, away.controls);
  EXPECT_EQ(gmlayers[1].focus, awayfocus);
  EXPECT_EQ(gmawayopen(), 1);
  EXPECT_EQ(gmlayers[0].eventhandler, gmhandleevent);  // the away page still takes events
  send(27 + 1);  // away down
  EXPECT_EQ(gmlayers[1].focus, &still.controls[2]);
  // The pending bits outlive the closing; the flow's line window clears them.
  gmcloseall();
  EXPECT_FALSE(inspectpage(1).open());
  EXPECT_EQ(gmlayers[0].eventhandler, nullptr);
  EXPECT_EQ(pendinglinepages(), 3);
  clearlinechoices();
  EXPECT_EQ(pendinglinepages(), 0);
}

TEST_F(SideMenus, TheButtonOpensOnlyForASideWithControllersAndNoMenuOpen) {
  seatplayers(false);  // no away controller
  gmopenonbutton(1);
  frame();
  EXPECT_FALSE(inspectpage(1).open());
  replayplayback = 1;
  gmopenonbutton(0);
  replayplayback = 0;
  frame();
  EXPECT_FALSE(inspectpage(0).open());
  openline(0);
  FEcontrol *page = gmpagecontrols(0);
  gmopenonbutton(0);  // already open
  frame();
  EXPECT_EQ(gmpagecontrols(0), page);
  // Opened directly (key = side) the controllers stay in play.
  gmclosehome(1);
  gdput8(gd_linepages, 0);
  gmhookargs direct{0, 0, 0, 0};
  gmopen(&direct);
  EXPECT_TRUE(inspectpage(0).open());
  EXPECT_EQ(pendinglinepages(), 0);
  EXPECT_EQ(ctrltab.homemenu, 0);
}

// ---- strategy and special teams ----------------------------------------------------------

TEST_F(SideMenus, TheStrategyPageWritesItsCategoryFieldAndQueuesCommand26) {
  teams[1].onice = 5;  // home: power play, category 2
  EXPECT_EQ(gmstrategycategory(0), 2);
  EXPECT_EQ(gmstrategycategory(1), 3);
  gmhookargs record{0, 0, 0, 0};
  gmopenstrategy(&record);
  pageview v = inspectpage(0);
  ASSERT_TRUE(v.open());
  EXPECT_EQ(v.count, 8);
  EXPECT_EQ(v.x, 360);
  EXPECT_EQ(v.width, 244);
  EXPECT_EQ(v.height, 216);
  EXPECT_EQ(numbers(alltexts(v.at(0))).back(), 474);
  EXPECT_EQ(textnumber(showntexts(v.at(2))[1]), 33);
  EXPECT_EQ(showntexts(v.at(1))[0], "6");
  EXPECT_EQ(showntexts(v.at(5))[0], "0");
  EXPECT_EQ(controlstate(v.at(6)), feunavailable);  // beyond the five power-play choices
  EXPECT_EQ(v.at(5)->links[gmdown], v.at(1));       // a ring of five
  // Right: the next category, penalty kill.
  send(1);
  EXPECT_EQ(numbers(alltexts(v.at(0))).back(), 475);
  EXPECT_EQ(textnumber(showntexts(v.at(2))[1]), 600);
  send(1);  // offence: seven choices
  EXPECT_EQ(numbers(alltexts(v.at(0))).back(), 472);
  EXPECT_EQ(controlstate(v.at(7)), fenormal);
  EXPECT_EQ(v.at(7)->links[gmdown], v.at(1));
  // Choose the third offence.
  gmsetfocus(v.at(3));
  send(12);
  send(13);
  frame();
  EXPECT_FALSE(inspectpage(0).open());
  const uint32_t w = gdget32(teamblock(0) + team_strategy);
  EXPECT_EQ(w & 7, 2u);
  EXPECT_NE(w & (1u << 30), 0u);
  EXPECT_EQ(gmstrategyvalue(0, 0), 2);
  EXPECT_EQ(commands(0), (std::vector<int32_t>{26}));
  // Back changes nothing.
  gmopenstrategy(&record);
  send(18);
  frame();
  EXPECT_TRUE(commands(0).empty());
}

TEST_F(SideMenus, TheSpecialTeamsSlidersWriteTheirBitsWhenChanged) {
  // The sliders' track pieces, so that they have travel.
  for (const void *&t : gmkit.track) t = createshapeadr(60, 10, 8, 1);
  teams[1].onice = 6;
  gmhookargs record{1, 0, 0, 1};
  gmopenspecial(&record);
  pageview v = inspectpage(1);
  ASSERT_TRUE(v.open());
  EXPECT_EQ(v.count, 3);
  EXPECT_EQ(v.x, 10);
  EXPECT_EQ(v.y, 10);
  EXPECT_EQ(v.width, 228);
  EXPECT_EQ(v.height, 98);
  EXPECT_EQ(v.at(1)->links[gmdown], v.at(2));
  EXPECT_EQ(v.at(2)->links[gmup], v.at(1));
  const uint32_t before = gdget32(teamblock(1) + team_strategy);
  // Unchanged: no command.
  send(30);
  send(31);
  frame();
  EXPECT_FALSE(inspectpage(1).open());
  EXPECT_TRUE(commands(1).empty());
  EXPECT_EQ(gdget32(teamblock(1) + team_strategy), before);
  // The first slider one step right: its bits and command 26.
  gmopenspecial(&record);
  v = inspectpage(1);
  const int32_t first = gameslider(v.at(1));
  ASSERT_LT(first, 5);
  setgameslider(v.at(1), first + 1);
  ASSERT_EQ(gameslider(v.at(1)), first + 1);
  send(30);
  send(31);
  frame();
  const uint32_t w = gdget32(teamblock(1) + team_strategy);
  EXPECT_EQ(int32_t((w >> 27) & 7), first + 1);
  EXPECT_NE(w & (1u << 30), 0u);
  EXPECT_EQ(commands(1), (std::vector<int32_t>{26}));
  // Left never takes a slider below 1.
  gmopenspecial(&record);
  v = inspectpage(1);
  EXPECT_EQ(gmlayers[1].focus, v.at(1));
  for (int32_t i = 0; i < 8; i++) send(26 + 3);
  EXPECT_EQ(gameslider(v.at(1)), 1);
  EXPECT_EQ(gmlayers[1].focus, v.at(1));  // the slider took the direction
  send(32);
  frame();
  EXPECT_FALSE(inspectpage(1).open());
}

}  // namespace
