// A page drawn whole on the software path leaves out the button backgrounds
// that would rewrite the body's bytes: the pause page drawn so is byte for
// byte the page drawn with every fill, also where something lies between the
// body and a button (a neighbour's text, a title bar, a header shape, an
// element the kit does not know), and the text trace still hears every text.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "blit.h"
#include "createw.h"
#include "engine/actors.h"
#include "engine/gamedata.h"
#include "events/matchaudio.h"
#include "frontend/gamectrl.h"
#include "frontend/grdraw.h"
#include "frontend/grpanel.h"
#include "frontend/guielem.h"
#include "frontend/ingame.h"
#include "frontend/pausemenu.h"
#include "frontend/texts.h"
#include "graphics.h"
#include "overlayfixture.h"
#include "panelbench.h"
#include "pausepage.h"
#include "present/ovlpanels.h"
#include "text.h"

namespace {

const uint32_t tagshape = guitag("SHP");
const uint32_t tagtext = guitag("GTX");

std::vector<std::string> traced;
void tracetext(const char *string, int32_t, int32_t, int32_t, int32_t, uint32_t) { traced.emplace_back(string); }

// A kind the kit does not know: a fill across the buttons' left half.
void foreigndraw(const int32_t *origin, GUIelement *) { GRfillrect(origin[0] + 20, origin[1] + 40, 150, 120, 0xFF00FF00u); }
const GUIops foreignops = {foreigndraw, nullptr, nullptr, nullptr};

// The pause menu open on a match in its second period, on the software path.
struct WholePagePass : ::testing::Test {
  std::unique_ptr<panelbench> bench;
  matchaudioops savedaudio{};
  int32_t panel = -1;

  void SetUp() override {
    bench = std::make_unique<panelbench>();
    pausepagedata();
    secondperiod();
    installoverlayart();
    savedaudio = matchaudiodo;
    quietmatchaudio();
    pausestate = pauseidlestate;
    gamepassshortcuts = true;
    textprinttrace = nullptr;
    traced.clear();
  }
  void TearDown() override {
    gamepassshortcuts = true;
    textprinttrace = nullptr;
    traced.clear();
    closepanels();
    gmclear();
    pausestate = pauseidlestate;
    matchaudiodo = savedaudio;
    overlayfree();
    freetexts(0);
    bench.reset();
    mstate = matchstate{};
    teams = {};
    gamedata.fill(0);
  }
  void closepanels() {
    for (int32_t i = 0; i < grpanelcount; i++)
      if ((grusedmask & (1u << i)) != 0) {
        grpanels[size_t(i)].close = nullptr;
        GRclosepanel(i);
      }
  }
  void open() {
    closepanels();
    pausestate = pauseidlestate;
    panel = openpausepage();
    ASSERT_GE(panel, 0);
    ASSERT_NE(grpanels[size_t(panel)].surface, nullptr);
  }
  FEcontrol *controls() { return gmpagecontrols(0); }
  int32_t count() { return gmpagecount(0); }
  // The frame's first element with the tag.
  GUIelement *frameelement(uint32_t tag) {
    FEcontrol *frame = &controls()[0];
    for (int32_t i = 0; i < controlelementcount(frame); i++)
      if (frame->elements[i].tag == tag) return &frame->elements[i];
    return nullptr;
  }

  // The panel's bytes after a whole draw over a pattern (so that a fill left
  // out over other pixels shows), with or without the shortcuts; the rows the
  // fills wrote in rowcalls.
  std::vector<uint8_t> drawn(bool shortcuts, int32_t *rowcalls = nullptr) {
    window *w = grpanels[size_t(panel)].surface;
    std::vector<uint8_t> out;
    window saved[2];
    savewindows(saved);
    setcurrentwindow(w);
    const int32_t previous = grlayer.current;
    grlayer.current = panel;
    auto *base = static_cast<uint8_t *>(w->base);
    for (int32_t y = 0; y < w->height; y++)
      for (int32_t x = 0; x < w->width; x++) base[w->rows[y] + w->columns[x]] = uint8_t(x * 7 + y * 13);
    gamepassshortcuts = shortcuts;
    movdflrowcalls = 0;
    gmdrawpage(1, 0);
    if (rowcalls != nullptr) *rowcalls = movdflrowcalls;
    gamepassshortcuts = true;
    for (int32_t y = 0; y < w->height; y++)
      for (int32_t x = 0; x < w->width; x++) out.push_back(base[w->rows[y] + w->columns[x]]);
    grlayer.current = previous;
    restorewindows(saved);
    return out;
  }
  void expectsame(const std::string &what) {
    const std::vector<uint8_t> plain = drawn(false), quick = drawn(true);
    ASSERT_EQ(plain.size(), quick.size());
    const int32_t width = grpanels[size_t(panel)].surface->width;
    int32_t wrong = 0;
    for (size_t i = 0; i < plain.size(); i++)
      if (plain[i] != quick[i] && wrong++ < 3)
        ADD_FAILURE() << what << ": pixel " << int32_t(i) % width << "," << int32_t(i) / width << " is "
                      << int32_t(quick[i]) << ", not " << int32_t(plain[i]);
  }
};

}  // namespace

TEST_F(WholePagePass, ThePausePageIsTheSameBytesWithFewerRowsFilled) {
  open();
  expectsame("as opened");
  int32_t plainrows = 0, quickrows = 0;
  drawn(false, &plainrows);
  drawn(true, &quickrows);
  EXPECT_LT(quickrows, plainrows);  // the backgrounds were left out
  // Each item focused and pressed: the texts in their state colours.
  for (int32_t k = 1; k < count(); k++)
    for (uint32_t state : {fefocused, fepressed}) {
      setcontrolstate(&controls()[k], state);
      expectsame("item " + std::to_string(k) + " in state " + std::to_string(state));
      setcontrolstate(&controls()[k], fenormal);
    }
  EXPECT_EQ(textprinttrace, nullptr);  // the pass's own trace gone with it
}

TEST_F(WholePagePass, WhatLiesBetweenTheBodyAndAButtonIsFilledOver) {
  struct change {
    const char *name;
    void (*apply)(WholePagePass &t);
  };
  const change changes[] = {
      // The next item's background over this one's text.
      {"a button moved up over the text before it", [](WholePagePass &t) { t.controls()[3].y -= 10; }},
      // Its background over the frame's title bar.
      {"a button moved left over the title bar", [](WholePagePass &t) { t.controls()[2].x = 0; }},
      {"the header shape moved down over the first buttons",
       [](WholePagePass &t) {
         GUIelement *e = t.frameelement(tagshape);
         e->x = 100;
         e->y = 40;
       }},
      {"an element of a kind the kit does not know",
       [](WholePagePass &t) { t.frameelement(tagtext)->ops = &foreignops; }},
      {"the header text moved down onto a button",
       [](WholePagePass &t) { t.frameelement(tagtext)->y = 60; }},
  };
  for (const change &c : changes) {
    SCOPED_TRACE(c.name);
    open();
    ASSERT_GT(count(), 4);
    ASSERT_NE(frameelement(tagshape), nullptr);
    c.apply(*this);
    expectsame(c.name);
  }
}

TEST_F(WholePagePass, ATextTraceInPlaceHearsEveryTextAndIsPutBack) {
  open();
  textprinttrace = tracetext;
  drawn(false);
  const std::vector<std::string> plain = traced;
  traced.clear();
  drawn(true);
  EXPECT_FALSE(plain.empty());
  EXPECT_EQ(traced, plain);
  EXPECT_EQ(textprinttrace, tracetext);
}
