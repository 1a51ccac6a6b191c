// The pause menu on the home layer: its items by game kind and its focus,
// the panel and its transition, a second pause command, a page returning,
// the resume hook's commands and the wait for the engine, the camera list,
// the quit confirmation, the flow's pause that keeps ticking, the lock at
// the match start and end, a line page that waits for the pause; and, on the headless match, a paused match that
// ticks on as one never paused, with its audio at the menu levels meanwhile.
#include "frontend/pausemenu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ctrlfixture.h"
#include "data/config.h"
#include "engine/actors.h"
#include "engine/ctrl.h"
#include "engine/flow.h"
#include "engine/gamedata.h"
#include "engine/matchdrv.h"
#include "engine/replay.h"
#include "engine/setupcmd.h"
#include "engine/tickcmd.h"
#include "events/matchaudio.h"
#include "frontend/gamectrl.h"
#include "frontend/grpanel.h"
#include "frontend/ingame.h"
#include "frontend/pageframe.h"
#include "frontend/sidemenu.h"
#include "frontend/texts.h"
#include "matchharness.h"
#include "overlayfixture.h"
#include "panelbench.h"
#include "pausepage.h"
#include "present/ovlpanels.h"
#include "timer.h"

namespace {

// What the match audio was asked while the menus ran.
std::vector<std::pair<int32_t, int32_t>> crowdfades, speechfades;
int32_t audioresumes = 0;

void quietaudio() {
  quietmatchaudio();
  matchaudiodo.crowdfade = [](int32_t level, int32_t time) {
    crowdfades.push_back({level, time});
    return 0;
  };
  matchaudiodo.speechvol = [](int32_t level, int32_t time) {
    speechfades.push_back({level, time});
    return 0;
  };
  matchaudiodo.sfxvol = [](int32_t) { return 0; };
  matchaudiodo.unduck = [] { return 0; };
  matchaudiodo.audioresume = [] { audioresumes++; };
}

std::string text(int32_t n) { return gettext(0, n); }

// The texts of the items of the page, top to bottom (the frame left out).
std::vector<std::string> itemtexts() {
  std::vector<std::string> out;
  FEcontrol *c = gmpagecontrols(0);
  for (int32_t i = 1; i < gmpagecount(0); i++) out.push_back(c[i].elements[1].txt.text);
  return out;
}

FEcontrol *item(int32_t n) {
  FEcontrol *c = gmpagecontrols(0);
  for (int32_t i = 1; i < gmpagecount(0); i++)
    if (text(n) == c[i].elements[1].txt.text) return &c[i];
  return nullptr;
}

std::string focustext() {
  FEcontrol *f = gmgetfocus(0);
  return f != nullptr && f->elements != nullptr && f->tag == fetagbtn ? f->elements[1].txt.text : "";
}

// The commands the sampler takes from both rings: (side, code).
std::vector<std::pair<int32_t, int32_t>> queuedcommands() {
  std::vector<std::pair<int32_t, int32_t>> out;
  for (int32_t i = 0; i < 12; i++) {
    tickcommand t{};
    ctrlpolltask(&t);
    if (t.homecode() != 0) out.push_back({0, t.homecode()});
    if (t.awaycode() != 0) out.push_back({1, t.awaycode()});
  }
  return out;
}

// A match in its second period with 10:00 left on the software path: the
// overlay art, the input layer, the panels, both menu layers.
struct PauseMenu : ctrltest {
  std::unique_ptr<panelbench> bench;
  matchaudioops savedaudio{};
  ringpopoperation savedpop = nullptr;
  int32_t savedattached = 0;
  int32_t savedcamera = 0;

  void SetUp() override {
    ctrltest::SetUp();
    bench = std::make_unique<panelbench>();
    memset(&gamedata[gd_stats], 0, gd_statssize);
    memcpy(&gamedata[gd_workoptions], &gamedata[gd_options], 8);
    memcpy(&gamedata[gd_workhomelines], &gamedata[gd_hometeam + team_lines], linetablesize);
    memcpy(&gamedata[gd_workawaylines], &gamedata[gd_awayteam + team_lines], linetablesize);
    matchstart();
    installoverlayart();
    ctrlinit();
    savedaudio = matchaudiodo;
    quietaudio();
    crowdfades.clear();
    speechfades.clear();
    audioresumes = 0;
    savedpop = controllerring.pop.load();
    // The ring's producer counts as attached: no timer runs it here.
    savedattached = controllerring.attached.load();
    controllerring.attached.store(1);
    savedcamera = config.camera;
    config.camera = 3;
    replayfromfile = 0;
    pausestate = pauseidlestate;
    gmreset();
  }
  void TearDown() override {
    closepanels();
    gmclear();
    pausestate = pauseidlestate;
    controllerring.pop.store(savedpop);
    if (ringstopped() == 0) ringstop();
    controllerring.attached.store(savedattached);
    matchaudiodo = savedaudio;
    config.camera = savedcamera;
    replayfromfile = 0;
    overlayfree();
    freetexts(0);
    bench.reset();
    mstate = matchstate{};
    teams = {};
    ctrltest::TearDown();
  }
  void matchstart() {
    secondperiod();
    mstate.periodsplayed = 1;
  }
  // Every open panel shut without its close routine.
  void closepanels() {
    for (int32_t i = 0; i < grpanelcount; i++)
      if ((grusedmask & (1u << i)) != 0) {
        grpanels[size_t(i)].close = nullptr;
        GRclosepanel(i);
      }
  }
  // A fresh menu state between the rows of a table.
  void again() {
    closepanels();
    gmclear();
    pausestate = pauseidlestate;
    controllerring.pop.store(savedpop);
    matchstart();
  }
  // One match frame: the menus, then the panels after ticks timer ticks.
  void frame(int32_t ticks = 1) {
    gmprocess();
    bench->frame(ticks);
  }
  void frames(int32_t n, int32_t ticks = 2) {
    for (int32_t i = 0; i < n; i++) frame(ticks);
  }
  void open(int32_t key = 0) {
    gmhookargs record{key, 0, 0, 0};
    pausemenu(&record);
  }
  // Sends an event to a control's user handler as the layer would.
  void send(FEcontrol *c, int32_t event) {
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->user, nullptr);
    c->user(c, event);
  }
  // Opens the menu, lets its opening play and resumes; the resume hook ran.
  void pauseandresume() {
    open();
    frames(40);
    send(item(385), 12);
    frames(40);
  }
};

}  // namespace

TEST_F(PauseMenu, ItemsByGameKindAndTheirFocus) {
  struct row {
    const char *name;
    int32_t kind;
    bool decided, flow, fromfile, cup;
    std::vector<int32_t> items;
    int32_t focus;
  };
  const std::vector<row> rows = {
      {"exhibition", 0, false, false, false, false, {433, 380, 834, 381, 74, 382, 379, 377, 385, 386}, 385},
      {"shootout", 2, false, false, false, false, {433, 74, 382, 377, 385, 386}, 385},
      {"drill", 3, false, false, false, false, {433, 834, 74, 382, 379, 377, 826, 385, 386}, 385},
      {"decided", 0, true, false, false, false, {433, 380, 381, 74, 382, 379, 377, 385, 386}, 385},
      {"flow-requested", 0, false, true, false, false, {433, 380, 834, 381, 74, 382, 379, 377, 46, 386}, 46},
      {"flow-requested shootout", 2, false, true, false, false, {433, 74, 382, 377, 46, 386}, 46},
      {"flow-requested, loaded from a file", 0, false, true, true, false,
       {433, 380, 834, 381, 74, 382, 379, 377, 386}, 386},
      {"flow-requested league game", 5, false, true, false, false, {433, 380, 834, 381, 74, 382, 379, 377, 386}, 386},
      {"cup ceremony", 0, false, false, false, true, {433, 380, 834, 381, 74, 382, 379, 385, 386}, 385},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.name);
    again();
    gamedata[gd_gamekind] = uint8_t(r.kind);
    if (r.decided) {
      mstate.period = 2;
      mstate.secondsleft = 0;
      teams[0].goals = 2;
    }
    replayfromfile = r.fromfile ? 1 : 0;
    if (r.cup) mstate.playflags[0] |= 0x80;
    if (r.flow) {
      gmhookargs record{0, 0, 0, 0};
      pauserequest(&record);
    } else {
      open();
    }
    std::vector<std::string> expected;
    for (int32_t n : r.items) expected.push_back(text(n));
    EXPECT_EQ(itemtexts(), expected);
    EXPECT_EQ(focustext(), text(r.focus));
    // The label item shows but never takes the focus.
    if (FEcontrol *label = item(379)) {
      EXPECT_EQ(label->flags & feenabled, 0u);
    }
    // The panel: at (90, 240 - h / 2), 460 wide, the items' height + 108 high.
    const int32_t h = int32_t(r.items.size()) * 24 + 108;
    ASSERT_GE(gmpanel(0), 0);
    const GRpanel &p = grpanels[size_t(gmpanel(0))];
    EXPECT_EQ(p.x, 90);
    EXPECT_EQ(p.y, 240 - h / 2);
    EXPECT_EQ(p.width, 460);
    EXPECT_EQ(p.height, h);
    // The items within the frame's edges, one under the other.
    FEcontrol *c = gmpagecontrols(0);
    for (int32_t i = 1; i < gmpagecount(0); i++) {
      EXPECT_EQ(c[i].x, pageframeedgewidth());
      EXPECT_EQ(c[i].y, pageframeedgeheight() + 24 * (i - 1));
      EXPECT_EQ(c[i].links[2], i + 1 < gmpagecount(0) ? &c[i + 1] : nullptr);
      EXPECT_EQ(c[i].links[0], i > 1 ? &c[i - 1] : nullptr);
    }
    EXPECT_EQ(pauseactive(), 1);
    gamedata[gd_gamekind] = 0;
    teams[0].goals = 0;
  }
}

TEST_F(PauseMenu, ThePauseTransitionOnlyForKeysZeroAndOne) {
  // The record is packed: its fields are read by value.
  const int32_t duration = pausetransition.duration;
  const float centrex = pausetransition.centrex, centrey = pausetransition.centrey;
  const float z = pausetransition.motion[2], opacity = pausetransition.opacity;
  EXPECT_EQ(duration, 60);
  EXPECT_EQ(centrex, 320.0f);
  EXPECT_EQ(centrey, 240.0f);
  EXPECT_EQ(z, 2000.0f);
  EXPECT_EQ(opacity, 0.0f);

  open(0);
  ASSERT_GE(gmpanel(0), 0);
  const int32_t opening = grpanels[size_t(gmpanel(0))].current.duration;
  EXPECT_GT(opening, 0);  // opening
  EXPECT_EQ(gmpointer.mode, 0);                                   // the pointer waits for the panel
  frames(40);
  EXPECT_EQ(gmpointer.mode, 1);
  EXPECT_EQ(gmlayers[0].eventhandler, gmhandleevent);

  again();
  pausestate.open = 1;  // a page returning: the pause goes on
  pausestate.idle = 1;
  open(2);
  ASSERT_GE(gmpanel(0), 0);
  const int32_t rest = grpanels[size_t(gmpanel(0))].current.duration;
  EXPECT_EQ(rest, 0);  // at rest at once
  EXPECT_EQ(gmpointer.mode, 1);
  EXPECT_EQ(gmlayers[0].eventhandler, gmhandleevent);
}

TEST_F(PauseMenu, ASecondPauseCommandIsIgnored) {
  gmaddhook(pausemenu, 0, 0, 0, 0);
  frame();
  FEcontrol *page = gmpagecontrols(0);
  const int32_t panel = gmpanel(0);
  ASSERT_NE(page, nullptr);
  gmaddhook(pausemenu, 0, 0, 0, 0);
  frame();
  EXPECT_EQ(gmpagecontrols(0), page);
  EXPECT_EQ(gmpanel(0), panel);
  for (gmhookfn fn : gmlayers[0].hookfn) EXPECT_NE(fn, pausemenu);  // the hook went
}

TEST_F(PauseMenu, APageReturnsToTheMenuWithoutTheTransition) {
  open();
  frames(40);
  send(item(380), 12);  // the statistics menu, left again with back
  int32_t reopened = 0;
  for (int32_t i = 0; i < 20 && reopened == 0; i++) {
    frame(2);
    EXPECT_EQ(pauseactive(), 1);
    FEcontrol *shown = gmpagecontrols(0);
    if (shown != nullptr && pausestate.idle != 0 && text(751) == shown[1].elements[1].txt.text) {
      const int32_t back[4] = {18, 0, 0, 0};
      gmhandleevent(back);
    }
    if (gmpagecontrols(0) != nullptr && pausestate.idle == 0) reopened = 1;
  }
  ASSERT_EQ(reopened, 1);
  EXPECT_EQ(itemtexts().front(), text(433));
  const int32_t duration = grpanels[size_t(gmpanel(0))].current.duration;
  EXPECT_EQ(duration, 0);
  EXPECT_EQ(pausestate.open, 1);
}

TEST_F(PauseMenu, ResumeQueuesWhatThePauseLeftAndWaitsForTheEngine) {
  open();
  frames(40);
  // Changes made during the pause: options, the away strategy, the home line cards.
  gdput32(gd_worksetup, gdget32(gd_worksetup) | set_changedpaused);
  gdput8(teamblock(1) + team_strategy + 3, uint8_t(gdget8(teamblock(1) + team_strategy + 3) | strategypendingbit));
  gdput8(gd_workhomelines + 59, 1);
  send(item(385), 12);
  EXPECT_EQ(pausestate.result, 0);
  frames(40);
  EXPECT_EQ(pauseactive(), 0);
  EXPECT_EQ(ringstopped(), 0);  // the ring runs again
  const auto commands = queuedcommands();
  EXPECT_NE(std::find(commands.begin(), commands.end(), std::make_pair(0, int32_t(cmd_options))), commands.end());
  EXPECT_NE(std::find(commands.begin(), commands.end(), std::make_pair(1, int32_t(cmd_strategy))), commands.end());
  EXPECT_NE(std::find(commands.begin(), commands.end(), std::make_pair(0, int32_t(cmd_linecards))), commands.end());
  EXPECT_EQ(commands.size(), 3u);

  // No pause opens before the engine has applied the three commands.
  gmaddhook(pausemenu, 0, 0, 0, 0);
  frames(3);
  EXPECT_EQ(pauseactive(), 0);
  gdput32(gd_worksetup, gdget32(gd_worksetup) & ~set_changedpaused);
  frames(2);
  EXPECT_EQ(pauseactive(), 0);
  gdput8(teamblock(1) + team_strategy + 3, uint8_t(gdget8(teamblock(1) + team_strategy + 3) & ~strategypendingbit));
  frames(2);
  EXPECT_EQ(pauseactive(), 0);
  gdput8(gd_workhomelines + 59, 0);
  frame();
  EXPECT_EQ(pauseactive(), 1);
}

TEST_F(PauseMenu, ResumeWithNothingChangedQueuesNothing) {
  pauseandresume();
  EXPECT_EQ(pauseactive(), 0);
  EXPECT_TRUE(queuedcommands().empty());
  // The audio went to its menu levels and came back.
  // The audio went to its menu levels, crowd and speech faded over 240
  // ticks, and came back.
  const std::vector<std::pair<int32_t, int32_t>> crowd = {{0, 240}, {config.crowdvolume, 60}};
  const std::vector<std::pair<int32_t, int32_t>> speech = {{0, 240}, {config.rinkspeechvolume, 60}};
  EXPECT_EQ(crowdfades, crowd);
  EXPECT_EQ(speechfades, speech);
}

TEST_F(PauseMenu, BackResumesUnlessTheFlowAskedForThePause) {
  open();
  frames(40);
  send(item(379), 18);  // nothing on the label
  EXPECT_EQ(pausestate.result, -1);
  send(item(433), 18);
  EXPECT_EQ(pausestate.result, 0);

  again();
  gmhookargs record{0, 0, 0, 0};
  pauserequest(&record);
  frames(40);
  send(item(433), 18);
  EXPECT_EQ(pausestate.result, -1);
  EXPECT_EQ(pauseactive(), 1);
}

TEST_F(PauseMenu, TheCameraListRestoresItsCameraAfterPreviews) {
  open();
  frames(40);
  FEcontrol *camera = item(433);
  gmsetfocus(camera, 0);
  send(camera, 12);
  ASSERT_EQ(gmsublistdepth(0), 1);
  ASSERT_EQ(gmsublistcount(0), 10);
  FEcontrol *list = gmsublistcontrols(0);
  EXPECT_EQ(gmgetfocus(0), &list[config.camera - 1]);  // camera 3: its button
  // Previews: down from button 1 (camera 3) shows camera 4, up from 2 camera 3.
  list[2].user(&list[2], gmdown);
  EXPECT_EQ(config.camera, 4);
  list[3].user(&list[3], gmdown);
  EXPECT_EQ(config.camera, 5);
  list[4].user(&list[4], gmup);
  EXPECT_EQ(config.camera, 4);
  // Back: the camera of the list's opening.
  list[3].user(&list[3], 18);
  frames(2);
  EXPECT_EQ(gmsublistdepth(0), 0);
  EXPECT_EQ(config.camera, 3);
  EXPECT_EQ(gmgetfocus(0), camera);
  // A choice: button 5 is camera 7.
  send(camera, 12);
  list = gmsublistcontrols(0);
  list[6].user(&list[6], 12);
  frames(2);
  EXPECT_EQ(config.camera, 7);
  // The last button (579) restores as back does.
  send(camera, 12);
  list = gmsublistcontrols(0);
  list[2].user(&list[2], gmdown);
  list[9].user(&list[9], 12);
  frames(2);
  EXPECT_EQ(config.camera, 7);
}

TEST_F(PauseMenu, QuitConfirmation) {
  open();
  frames(40);
  FEcontrol *quit = item(386);
  gmsetfocus(quit, 0);
  send(quit, 12);
  ASSERT_EQ(gmsublistdepth(0), 1);
  FEcontrol *list = gmsublistcontrols(0);
  EXPECT_EQ(gmsublistcount(0), 3);
  EXPECT_EQ(std::string(list[0].elements[1].txt.text), text(387));
  EXPECT_EQ(gmgetfocus(0), &list[2]);  // 388
  EXPECT_EQ(list[2].elements[1].txt.text, text(388));
  EXPECT_EQ(list[1].y, quit->y - 56 + 25);
  // 389: back to the menu, the quit item focused.
  list[1].user(&list[1], 12);
  frames(2);
  EXPECT_EQ(gmsublistdepth(0), 0);
  EXPECT_EQ(gmgetfocus(0), quit);
  EXPECT_EQ(pausestate.result, -1);
  EXPECT_EQ(mstate.endword, 0);
  // 388: quits.
  struct row {
    bool decided;
    int32_t reason;
  };
  for (const row r : {row{false, 3}, row{true, 0}}) {
    SCOPED_TRACE(r.decided);
    again();
    gmhookargs record{0, 0, 0, 0};
    pauserequest(&record);
    if (r.decided) {
      mstate.period = 2;
      mstate.secondsleft = 0;
      teams[0].goals = 1;
    }
    frames(40);
    send(item(386), 12);
    list = gmsublistcontrols(0);
    list[2].user(&list[2], 12);
    frames(10);
    EXPECT_EQ(mstate.endword, 2);
    EXPECT_EQ(pausestate.endreason, r.reason);
    EXPECT_EQ(pausestate.flowrequested, 0);
    EXPECT_EQ(pausestate.open, 0);
    EXPECT_EQ(pausestate.idle, 1);
  }
}

TEST_F(PauseMenu, AFlowPauseTicksThirtyEmptyCommandsASecond) {
  ringstart();
  gmaddhook(pauserequest, 0, 0, 0, 0);
  frame();
  ASSERT_EQ(pauseactive(), 1);
  EXPECT_EQ(pausestate.flowrequested, 1);
  EXPECT_EQ(ringstopped(), 1);
  ringpopoperation pop = controllerring.pop.load();
  EXPECT_EQ(pop, pauseidletick);
  // A second of timer ticks in steps of 3: 30 empty commands of delta 4.
  int32_t produced = 0;
  for (int32_t t = 0; t < 120; t += 3) {
    timerticks.fetch_add(3);
    tickcommand c;
    c.bytes.fill(0xEE);
    while (pop(&c) != 0) {
      produced++;
      EXPECT_EQ(c.elapsed(), 4);
      EXPECT_EQ(c.mask(), 0);
      EXPECT_EQ(c.commandflags(), 0);
      c.bytes.fill(0xEE);
    }
  }
  EXPECT_EQ(produced, 30);
  // Its close (the restart's resume) puts the producer back.
  frames(40);
  pauseclose(0);
  EXPECT_EQ(controllerring.pop.load(), savedpop);
  frames(40);
  EXPECT_EQ(pauseactive(), 0);
  EXPECT_EQ(pausestate.flowrequested, 1);  // only a quit or a restart clears it
}

TEST_F(PauseMenu, TheMatchStartAndEndClearTheLock) {
  pausestate.lock = 1;
  pauseclearlock();
  EXPECT_EQ(pausestate.lock, 0);
  // A locked menu: its own title, restart and no resume.
  pausestate.lock = 1;
  open();
  EXPECT_EQ(focustext(), text(46));
  EXPECT_EQ(item(385), nullptr);
  const FEcontrol *frame = gmpagecontrols(0);
  bool title = false;
  for (int32_t i = 0; i < pageframeelements; i++)
    if (frame->elements[i].tag == guitag("GTX") && frame->elements[i].txt.text != nullptr &&
        text(608) == frame->elements[i].txt.text)
      title = true;
  EXPECT_TRUE(title);
}

TEST_F(PauseMenu, ALinePageDueDuringAPauseOpensAfterItCloses) {
  seatall({{0, 1, 0}});
  ctrlinit();
  sidemenu = sidemenustate{};
  gdput8(gd_linepages, 0);
  const auto waiting = [] {
    const auto &hooks = gmlayers[0].hookfn;
    return std::find(hooks.begin(), hooks.end(), gmhookfn(gmopen)) != hooks.end();
  };

  // Due at a stoppage while the menu is up: the hook waits through the pause.
  open();
  frames(40);
  gmopenonbutton(0);
  frames(10);
  EXPECT_EQ(sidemenu.linepage[0], nullptr);
  EXPECT_EQ(pendinglinepages(), 0);
  EXPECT_TRUE(waiting());
  EXPECT_EQ(itemtexts().front(), text(433));  // the pause page stays
  send(item(385), 12);
  for (int32_t i = 0; i < 40 && sidemenu.linepage[0] == nullptr; i++) {
    frame(2);
    if (sidemenu.linepage[0] != nullptr) {
      EXPECT_EQ(pauseactive(), 0);  // only once the pause is over
    }
  }
  ASSERT_NE(sidemenu.linepage[0], nullptr);
  EXPECT_FALSE(waiting());
  EXPECT_EQ(gmpagecontrols(0), sidemenu.linepage[0]);
  EXPECT_EQ(pendinglinepages(), 1);
  EXPECT_EQ(gmhomeopen(), 1);

  // Open when the pause began: the pause closes it, its pending bit stays, and
  // the resume hook opens it again while play is still stopped (the home side
  // changing lines by hand), not once play has gone on.
  struct row {
    const char *name;
    bool stopped;
  };
  for (const row r : {row{"still stopped", true}, row{"play went on", false}}) {
    SCOPED_TRACE(r.name);
    again();
    sidemenu = sidemenustate{};
    gdput8(gd_linepages, 0);
    gdput32(gd_worksetup, (gdget32(gd_worksetup) & ~set_homelines) | 1u);
    mstate.flowword |= fw_stoppage;
    gmopenonbutton(0);
    frame();
    ASSERT_NE(sidemenu.linepage[0], nullptr);
    open();
    EXPECT_EQ(sidemenu.linepage[0], nullptr);
    EXPECT_EQ(pendinglinepages(), 1);
    frames(40);
    if (!r.stopped) mstate.flowword &= ~fw_stoppage;
    send(item(385), 12);
    frames(40);
    EXPECT_EQ(pauseactive(), 0);
    EXPECT_EQ(sidemenu.linepage[0] != nullptr, r.stopped);
    EXPECT_EQ(pendinglinepages(), 1);
  }
  gmcloseall();
  sidemenu = sidemenustate{};
}

// ---- on the headless match ---------------------------------------------------------------

namespace {

struct PausedMatch : ::testing::Test {
  void TearDown() override {
    gmclear();
    pausestate = pauseidlestate;
    harnessreset();
  }
};

// The blocks after every tick from K on of a scripted match of n ticks; with
// pause, the menu opens before tick K and the match resumes after frames of
// the menu.
std::vector<std::vector<std::pair<std::string, uint64_t>>> scripted(int32_t k, int32_t n, bool pause) {
  harnessstart();
  std::vector<std::vector<std::pair<std::string, uint64_t>>> out;
  for (int32_t t = 0; t < n; t++) {
    if (pause && t == k) {
      gmaddhook(pausemenu, 0, 0, 0, 0);
      gmprocess();
      EXPECT_EQ(pauseactive(), 1);
      EXPECT_EQ(ringstopped(), 1);  // the ring is frozen
      for (int32_t f = 0; f < 10; f++) {
        timerticks.fetch_add(8);
        gmprocess();
        GRdrawpanels();
      }
      pauseclose(0);
      for (int32_t f = 0; f < 60 && pauseactive() != 0; f++) {
        timerticks.fetch_add(4);
        gmprocess();
        GRdrawpanels();
      }
      // A panel layer that cannot close the panel: its close as the layer would.
      if (pauseactive() != 0) pauseclosed(1);
      EXPECT_EQ(pauseactive(), 0);
      gmprocess();
    }
    harnesstick(scriptedtick(t));
    if (t >= k) out.push_back(blockhashes());
  }
  harnessstop();
  return out;
}

}  // namespace

TEST_F(PausedMatch, TicksOnAsOneNeverPaused) {
  constexpr int32_t k = 150, n = 400;
  const auto plain = scripted(k, n, false);
  const auto paused = scripted(k, n, true);
  ASSERT_EQ(plain.size(), paused.size());
  for (size_t i = 0; i < plain.size(); i++) ASSERT_EQ(plain[i], paused[i]) << "tick " << k + int32_t(i);
}

TEST_F(PausedMatch, TheLockIsClearAfterTheMatchStartAndEnd) {
  pausestate.lock = 1;
  harnessstart();
  EXPECT_EQ(pausestate.lock, 0);
  pausestate.lock = 1;
  harnessstop();
  EXPECT_EQ(pausestate.lock, 0);
}

TEST_F(PausedMatch, AFlowPauseAtTheMatchsEndKeepsTicking) {
  harnessstart();
  // The flow asks for the pause as it waits for the user.
  gmaddhook(pauserequest, 0, 0, 0, 0);
  gmprocess();
  ASSERT_EQ(pauseactive(), 1);
  EXPECT_EQ(ringstopped(), 1);
  // The match frame's producer: empty commands every 4 timer ticks.
  const int32_t clock = mstate.gameclock;
  int32_t ticks = 0;
  for (int32_t f = 0; f < 30; f++) {
    timerticks.fetch_add(4);
    while (nexttickinput() != 0) {
      EXPECT_EQ(currenttick.elapsed(), 4);
      harnesstick(currenttick);
      ticks++;
    }
  }
  EXPECT_EQ(ticks, 30);
  EXPECT_GT(mstate.gameclock, clock);
  harnessstop();
}
