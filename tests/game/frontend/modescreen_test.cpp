// The mode screen: its items and their actions, the activation flash, the
// preview's timing and its loads, the attract match's idle start, and what
// follows an attract match.
#include "frontend/modescreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "asyncgate.h"
#include "btnshapewriter.h"
#include "ctrlartwriter.h"
#include "data/config.h"
#include "data/dbsettings.h"
#include "data/loadtable.h"
#include "demolayouts.h"
#include "demomodes.h"
#include "frontend/consetup.h"
#include "frontend/controls.h"
#include "frontend/exbase.h"
#include "frontend/leagues.h"
#include "frontend/frontend.h"
#include "frontend/guielem.h"
#include "frontend/matchsetup.h"
#include "frontend/menu.h"
#include "frontend/texts.h"
#include "frontend/video.h"
#include "madwriter.h"
#include "mem.h"
#include "screenfixture.h"
#include "timer.h"

namespace {

// The options bit that tells the mode screen its first-run question has been answered.
constexpr uint32_t answered = 1u << 31;

// Settings with that bit set. Without it the screen opens a dialog on top of itself, and the tests
// would find that layer instead of the items.
settingsplan answeredsettings() {
  settingsplan p;
  p.options = answered;
  return p;
}

// The mode screen's art: the English buttons (8 shapes of 60 x 30), the logo
// animation (10 frames) beside the controller art, and a tiny preview video
// for every item.
void modeart(screenfixture &f) {
  // The shape names are a prefix and a number, MB00 to MB07 and ZQ00 to ZQ09.
  std::vector<std::string> buttons, logo;
  for (int32_t i = 0; i < 8; i++)
    buttons.push_back("MB0" + std::to_string(i));
  for (int32_t i = 0; i < 10; i++)
    logo.push_back("ZQ0" + std::to_string(i));
  f.shell.tree.db.tree.archive(
      "GUI", "MISC.VIV",
      {{"CTRL.FSH", buildctrlshapes()},
       {"MODEBENG.FSH", buildmarkedshapes(buttons, {}, 60, 30)},
       {"MODE_ZQ.FSH", buildmarkedshapes(logo, {}, 40, 40)}});
  // Two flat pictures of 16 x 16 are a complete video, enough for a preview to load and start
  // playing.
  madfile mad;
  mad.frames = {madflatkey(16, 16, 100), madflatkey(16, 16, 50)};
  for (const char *name :
       {"MODE_EX.MAD", "MODE_SN.MAD", "MODE_PO.MAD", "MODE_TR.MAD",
        "MODE_QK.MAD", "MODE_DR.MAD", "MODE_SH.MAD", "MODE_RM.MAD"})
    f.shell.tree.db.tree.file("VIDEO", name, buildmad(mad));
}

// The demo installation's mode pictures and previews instead.
void demomodeart(screenfixture &f) {
  std::vector<vivfile> misc = {{"CTRL.FSH", buildctrlshapes()}};
  for (vivfile &v : demomodepictures()) misc.push_back(std::move(v));
  f.shell.tree.db.tree.archive("GUI", "MISC.VIV", misc);
  const char *names[] = {"MODE_EX.MAD", "MODE_SN.MAD", "MODE_PO.MAD", "MODE_TR.MAD",
                         "MODE_QK.MAD", "MODE_DR.MAD", "MODE_SH.MAD", "MODE_RM.MAD"};
  // The names stand in the order of the items on the screen, so the index picks the preview that
  // belongs to each.
  for (int32_t i = 0; i < 8; i++) f.shell.tree.db.tree.file("VIDEO", names[i], demomodepreview(i));
}

struct modefixture {
  explicit modefixture(const settingsplan &settings = answeredsettings(),
                       int32_t kind = kind_drill, bool demo = false)
      : f(settings, 27, kind) {
    // The load table and the art have to be in place before the screen is entered, because
    // entering reads the button shapes.
    loadtableinit(12);
    if (demo)
      demomodeart(f);
    else
      modeart(f);
    f.enter(modescreen);
  }
  ~modefixture() {
    // The order matters. The reader is let go first, as a test that stopped early may have left it
    // held; then pending reads finish and a pass takes them in while the screen still exists. Only
    // after the screen is left, and the reader is idle again, is the table polled a last time and
    // closed.
    resetreader();
    waitreader();
    f.passes(1);
    f.leave();
    waitreader();
    loadtablepoll(0, 0);
    loadtableexit();
  }
  // The items follow two other controls, of which number 1 holds the preview. So item 0 is control
  // 2, and controls 10 and 11 come after the last item.
  FEcontrol *item(int32_t i) const { return &modestate.controls[2 + i]; }
  // The pointer rests on an item's button.
  void focus(int32_t i) {
    // Ten pixels in from the corner is inside the button, and one pass is enough for the screen to
    // notice the pointer.
    f.script.move(item(i)->x + 10, item(i)->y + 10);
    f.passes(1);
  }
  screenhandler screen() const {
    screenhandler fn = nullptr;
    currentscreen(&fn);
    return fn;
  }
  // Runs passes until the preview leaves the loading state (or gives up).
  void untilloaded() {
    // The number of rounds is limited, so a load that never ends fails the test instead of hanging
    // it. A round needs both steps: the read has to finish, and a pass has to take in its result.
    for (int32_t i = 0; i < 200 && modestate.previewstate == previewloading;
         i++) {
      waitreader();
      f.passes(1);
    }
  }
  screenfixture f;
};

bool routing() {
  const auto &h = currentmenu->eventhandlers;
  // Controls get input only while controlevents is among the event handlers, so its presence tells
  // whether the screen accepts input.
  return std::find(h.begin(), h.end(), controlevents) != h.end();
}

} // namespace

TEST(ModeScreen, ItemsHelpTextsPositionsAndPreviews) {
  modefixture m;
  ASSERT_NE(modestate.controls, nullptr);
  EXPECT_EQ(menucontrolcount(), modecontrolcount);
  const char *codes[] = {"EXH",  "SEAS", "PLAY", "TRNT",
                         "QUIK", "DRIL", "SHOT", "RMT"};
  const int32_t previews[][2] = {{140, 83}, {148, 138}, {160, 183}, {186, 237},
                                 {246, 46}, {210, 156}, {260, 116}, {418, 285}};
  const std::vector<demoitem> layout = modeitems();
  for (int32_t i = 0; i < modeitemcount; i++) {
    SCOPED_TRACE(codes[i]);
    EXPECT_STREQ(::modeitemlist[size_t(i)].code, codes[i]);
    EXPECT_EQ(::modeitemlist[size_t(i)].previewx, previews[i][0]);
    EXPECT_EQ(::modeitemlist[size_t(i)].previewy, previews[i][1]);
    // The previews are numbered in item order from 57, so the last item has 64.
    EXPECT_EQ(::modeitemlist[size_t(i)].preview, 57 + i);
    const FEcontrol *c = m.item(i);
    EXPECT_EQ(c->tag, fetagbtn);
    EXPECT_EQ(controlbyte(c), i);
    EXPECT_EQ(controlsoundclass(c), 3u);
    EXPECT_EQ(controlelementcount(c), 5);
    EXPECT_STREQ(c->helptext, gettext(0, 1519 + i));
    // Looked up by code, so the layout may list the items in an order of its own.
    const auto at =
        std::find_if(layout.begin(), layout.end(),
                     [&](const demoitem &d) { return d.name == codes[i]; });
    ASSERT_NE(at, layout.end());
    EXPECT_EQ(c->x, at->x);
    EXPECT_EQ(c->y, at->y);
    // The hit area is the button's size; the flash is hidden.
    EXPECT_EQ(c->elements[0].rct.width, 60);
    EXPECT_EQ(c->elements[0].rct.height, 30);
    // Without a layer bit the element is drawn in no state, which is how the flash is kept hidden
    // until it is needed.
    EXPECT_EQ(c->elements[4].flags & guilayermask, 0u);
  }
  EXPECT_STREQ(modestate.controls[10].helptext, gettext(0, 1527));
  EXPECT_STREQ(modestate.controls[11].helptext, gettext(0, 1528));
}

TEST(ModeScreen, ItemActions) {
  struct row {
    int32_t item, kind, league;
    screenhandler screen;
    menuword word0;
  };
  // A league of -1 means the action leaves the league alone, since that is the value set before
  // each call. The row naming modescreen for its screen stays where it is. Items 0 and 6 go to the
  // same screen, and only the first argument, 0 or 1, tells them apart.
  const row rows[] = {
      {0, kind_exhibition, 0, exbasescreen, 0},
      {1, kind_season, -1, modescreen, 0},
      {2, kind_playoffs, -1, modescreen, 0},
      {3, kind_tournament, -1, modescreen, 0},
      {4, kind_exhibition, 1999, consetenter, 0},
      {5, kind_drill, 0, modescreen, 0},
      {6, kind_shootout, 0, exbasescreen, 1},
      {7, kind_drill, -1, modescreen, 0},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.item);
    // Every row needs a fresh screen, because an action may open a dialog or start to leave.
    modefixture m;
    config.currentleague = -1;
    config.currentmode = kind_drill;
    FEcontrol *c = m.item(r.item);
    // The handler is called directly with the final event, which skips the flash that normally
    // comes before it.
    c->user(c, fechosen);
    EXPECT_EQ(config.currentmode, r.kind);
    EXPECT_EQ(config.currentleague, r.league);
    // The league kinds open the leagues dialog as a screen handler.
    const auto &handlers = currentmenu->screenhandlers;
    const bool dialog = std::find(handlers.begin(), handlers.end(), leaguesdialog) != handlers.end();
    EXPECT_EQ(dialog, r.kind == kind_season || r.kind == kind_playoffs || r.kind == kind_tournament);
    if (r.screen == modescreen) {
      EXPECT_EQ(currentmenu->leave, 0);
      continue;
    }
    EXPECT_EQ(m.screen(), r.screen);
    // Starts at a value no row expects, so an argument that was not written cannot pass for a 0.
    menuword a0 = -1;
    screenargs(&a0, nullptr, nullptr, nullptr);
    EXPECT_EQ(a0, r.word0);
  }
}

TEST(ModeScreen, ActivationFlashHoldsInputUntilItEnds) {
  modefixture m;
  FEcontrol *c = m.item(0);
  ASSERT_TRUE(routing());
  // Activating shows the flash and takes the input handler out. The choice itself follows when the
  // flash ends, so a second press in between cannot choose another item.
  sendcontrol(c, feactivate);
  EXPECT_FALSE(routing());
  EXPECT_NE(c->elements[4].flags & guilayermask, 0u);
  // A few ticks into the 25-tick flash nothing has been chosen.
  m.f.script.idle(10);
  m.f.passes(1);
  EXPECT_FALSE(routing());
  EXPECT_EQ(config.currentmode, kind_drill);
  // Each round adds 10 ticks to the 10 already gone, so the 25 are passed in the second round. The
  // limit of ten keeps a flash that never ends from looping forever.
  for (int32_t i = 0; i < 10 && config.currentmode == kind_drill; i++) {
    m.f.script.idle(10);
    m.f.passes(1);
  }
  EXPECT_EQ(config.currentmode, kind_exhibition);
  EXPECT_TRUE(routing());
  EXPECT_EQ(c->elements[4].flags & guilayermask, 0u);
}

TEST(ModeScreen, PreviewLoadsAfterASecondOfFocusAndPlays) {
  modefixture m;
  m.focus(1);
  EXPECT_EQ(modestate.item, 1);
  // A second is 120 ticks. After 100 nothing may have begun; the 30 that follow pass the mark.
  m.f.script.idle(100);
  m.f.passes(1);
  EXPECT_EQ(modestate.previewstate, previewnone);
  m.f.script.idle(30);
  m.f.passes(1);
  // The load may already be past its first state after this pass, so the test asks only that it
  // has begun.
  ASSERT_NE(modestate.previewstate, previewnone);
  m.untilloaded();
  ASSERT_EQ(modestate.previewstate, previewplaying);
  ASSERT_NE(modestate.video, nullptr);
  // The position comes from the entry of item 1 in the item list, 148, 138.
  EXPECT_EQ(modestate.video->x, 148);
  EXPECT_EQ(modestate.video->y, 138);
  // The holder's element gets the video's drawing functions while a preview plays and has to lose
  // them when it stops, since the video they would draw is gone.
  EXPECT_EQ(modestate.controls[1].elements[0].ops, &guivideoops);
  // Focus elsewhere stops it and empties the holder.
  m.focus(2);
  EXPECT_EQ(modestate.previewstate, previewnone);
  EXPECT_EQ(modestate.video, nullptr);
  EXPECT_NE(modestate.controls[1].elements[0].ops, &guivideoops);
}

TEST(ModeScreen, AnotherItemCancelsTheLoadAndStartsItsCountdown) {
  modefixture m;
  // Holding the reader keeps the load unfinished, so the focus can change in the middle of it.
  holdreader();
  m.focus(0);
  m.f.script.idle(130);
  m.f.passes(1);
  ASSERT_EQ(modestate.previewstate, previewloading);
  const int32_t pending = loadtablepending();
  EXPECT_GT(pending, 0);
  m.focus(3);
  EXPECT_EQ(modestate.previewstate, previewnone);
  EXPECT_EQ(modestate.item, 3);
  // The new item starts its own countdown at once and does not wait for the cancelled read to come
  // back.
  EXPECT_TRUE(modestate.dueset);
  releasereader();
  waitreader();
  m.f.passes(1);
  // The read for item 0 has finished by now, and its result must not turn up as the preview of
  // item 3.
  EXPECT_EQ(modestate.video, nullptr);
  m.f.script.idle(130);
  m.f.passes(1);
  m.untilloaded();
  ASSERT_EQ(modestate.previewstate, previewplaying);
  EXPECT_EQ(modestate.video->x, 186);
}

TEST(ModeScreen, LeavingDuringALoadFreesTheDataWhenItArrives) {
  modefixture m;
  holdreader();
  m.focus(4);
  m.f.script.idle(130);
  m.f.passes(1);
  ASSERT_EQ(modestate.previewstate, previewloading);
  m.f.leave();
  // The screen is gone but its read is still under way. This state remembers that the data has to
  // be freed, not shown, when it arrives.
  EXPECT_EQ(modestate.previewstate, previewleft);
  // Measured with the load still open. Once the data has come and been dropped, at least this much
  // must be free again.
  const int32_t freebefore = getclassfreemem(defaultmemtype);
  releasereader();
  for (int32_t i = 0; i < 50 && modestate.previewstate == previewleft; i++) {
    waitreader();
    m.f.passes(1);
  }
  EXPECT_EQ(modestate.previewstate, previewnone);
  EXPECT_EQ(modestate.video, nullptr);
  EXPECT_GE(getclassfreemem(defaultmemtype), freebefore);
}

TEST(ModeScreen, IdleStartsTheAttractMatch) {
  modefixture m;
  EXPECT_EQ(menumouse.idle, startattract);
  // 5400 ticks are 45 seconds.
  EXPECT_EQ(menumouse.idleperiod, 5400);
  // Short of the deadline nothing starts.
  const int32_t left = tickdiff(menumouse.idledeadline, getticks());
  EXPECT_GT(left, 5300);
  // Stops 5 ticks short of the deadline, so the pass that follows must not start anything.
  m.f.script.idle(left - 5);
  m.f.passes(1);
  EXPECT_EQ(menumouse.idle, startattract);
  EXPECT_NE(config.currentmode, kind_attract);
  // The deadline is due with no dialog open: the next pass calls the
  // callback, which is called here in its place (the match set-up it
  // leads to is not run).
  m.f.script.idle(10);
  EXPECT_GE(tickdiff(getticks(), menumouse.idledeadline), 0);
  EXPECT_EQ(menulayer(), 0);
  const menuidlecallback idle = menumouse.idle;
  // Taken out before the call, so that a later pass cannot start the match a second time.
  menumouse.idle = nullptr;
  idle();
  EXPECT_EQ(config.currentmode, kind_attract);
  EXPECT_EQ(m.screen(), attractsetup);
  EXPECT_EQ(currentmenu->leave, 1);
  // Back to the mode screen instead of the set-up.
  config.currentmode = kind_drill;
  // The fixture still runs a pass when it is destroyed, and the set-up would start there if its
  // handler were left in place.
  removescreenhandler(attractsetup, 0);
  gotoscreen(modescreen, 0, 0, 0, 0);
}

TEST(ModeScreen, ADialogKeepsTheAttractMatchFromStarting) {
  {
    modefixture m;
    quitconfirm();
    m.f.passes(1);
    ASSERT_GT(menulayer(), 0);
    // Longer than the idle period of 5400, so the open dialog is the only thing that holds the
    // match back. The callback stays installed.
    m.f.script.idle(6000);
    m.f.passes(2);
    EXPECT_EQ(menumouse.idle, startattract);
    EXPECT_NE(config.currentmode, kind_attract);
  }
}

TEST(ModeScreen, AfterAnAttractMatch) {
  // Ended with Escape: kind 0 at once, both flags clear.
  {
    screenfixture f(answeredsettings(), 27, kind_attract);
    modeart(f);
    // The flags are set before the screen is entered, because entering is what reads and clears
    // them. That is why this test does not use the fixture, which enters at once.
    attractrunning = 1;
    attractuserstop = 1;
    const int32_t start = getticks();
    f.enter(modescreen);
    // Less than a second has gone by, so the title picture was not held.
    EXPECT_LT(ticksince(start), 120);
    EXPECT_EQ(config.currentmode, kind_exhibition);
    EXPECT_EQ(attractrunning, 0);
    EXPECT_EQ(attractuserstop, 0);
    EXPECT_EQ(menumouse.idle, startattract);
  }
  // Ran to its end: the title picture stays 4 seconds.
  {
    screenfixture f(answeredsettings(), 27, kind_attract);
    modeart(f);
    attractrunning = 1;
    attractuserstop = 0;
    const int32_t start = getticks();
    // The wait takes place inside the call to enter, where the test cannot move the clock itself,
    // so the clock steps on its own for that long.
    menuscript::stepping(true);
    f.enter(modescreen);
    menuscript::stepping(false);
    // 4 seconds at 120 ticks.
    EXPECT_GE(ticksince(start), 480);
    EXPECT_EQ(config.currentmode, kind_exhibition);
    EXPECT_EQ(attractrunning, 0);
    EXPECT_EQ(menumouse.idle, startattract);
  }
}

TEST(ModeScreen, FirstRunDialogWhileUnanswered) {
  for (const bool isanswered : {false, true}) {
    SCOPED_TRACE(isanswered);
    settingsplan p;
    p.options = isanswered ? answered : 0;
    modefixture m(p);
    // The dialog is a layer above the screen, so a layer number above 0 means that it is open.
    EXPECT_EQ(menulayer() > 0, !isanswered);
  }
}

TEST(ModeScreen, TheDemoButtonsFitTheLayoutAndEveryDemoPreviewPlays) {
  for (int32_t language = 0; language <= lang_french; language++) {
    SCOPED_TRACE(language);
    modefixture m(answeredsettings(), kind_drill, true);
    // The screen again with the language's buttons.
    const int32_t kept = config.language;
    // The fixture has entered with the language from the settings, so the screen is left and
    // entered again to load the other buttons. The setting can go back straight afterwards, as the
    // shapes are loaded by then.
    m.f.leave();
    config.language = language;
    m.f.enter(modescreen);
    config.language = kept;
    ASSERT_NE(modestate.buttons, nullptr);
    EXPECT_EQ(getshapecount(modestate.buttons), modeitemcount);
    ASSERT_NE(modestate.logo, nullptr);
    EXPECT_EQ(getshapecount(modestate.logo), 10);
    const std::vector<demoitem> layout = modeitems();
    for (int32_t i = 0; i < modeitemcount; i++) {
      const auto at = std::find_if(layout.begin(), layout.end(),
                                   [&](const demoitem &d) { return d.name == modeitemlist[size_t(i)].code; });
      ASSERT_NE(at, layout.end());
      // The hit area takes its size from the loaded shape, so this fails if a language's button
      // differs in size from its place in the layout.
      EXPECT_EQ(m.item(i)->elements[0].rct.width, at->width) << i;
      EXPECT_EQ(m.item(i)->elements[0].rct.height, at->height) << i;
    }
    // The loop installs the same previews for every language, so they are played for the first one
    // only.
    if (language != 0) continue;
    for (int32_t i = 0; i < modeitemcount; i++) {
      SCOPED_TRACE(i);
      m.focus(i);
      m.f.script.idle(130);
      m.f.passes(1);
      m.untilloaded();
      ASSERT_EQ(modestate.previewstate, previewplaying);
      ASSERT_NE(modestate.video, nullptr);
      // Moving to another item stops this preview, so the next round does not find it still
      // playing.
      m.focus(i == 0 ? 1 : 0);
    }
  }
}
