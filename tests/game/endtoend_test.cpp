// The whole program end to end: gamemain's own start-up and outer loop on a
// demo installation in a temporary folder, with a settings file of its own,
// the headless back end, the hand-driven clock and calendar, and the pointer
// and keys given to the main window as a user's would be, from a script run
// inside the program's loops.  Every run of gamemain ends its process, so
// each road runs in a death-test child; the child writes what it saw into a
// report that the test reads back and checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ai/faceoffs.h"
#include "demoart.h"
#include "data/dbsettings.h"
#include "data/gamefile.h"
#include "dbwriter.h"
#include "demotree.h"
#include "demowords.h"
#include "demowrite.h"
#include "engine/actors.h"
#include "engine/flow.h"
#include "engine/gamedata.h"
#include "engine/gamemain.h"
#include "engine/presflow.h"
#include "engine/staterng.h"
#include "engine/tickcmd.h"
#include "filefixture.h"
#include "frontend/buttons.h"
#include "frontend/controls.h"
#include "frontend/consetup.h"
#include "frontend/exbase.h"
#include "frontend/feature.h"
#include "frontend/felook.h"
#include "frontend/frontend.h"
#include "frontend/guielem.h"
#include "frontend/ingame.h"
#include "frontend/menu.h"
#include "frontend/pausemenu.h"
#include "frontend/replayview.h"
#include "display.h"
#include "frontend/texts.h"
#include "frontend/title.h"
#include "graphics.h"
#include "keyboard.h"
#include "locatbig.h"
#include "mad.h"
#include "matchharness.h"
#include "mouse.h"
#include "plat/clock.h"
#include "plat/dd.h"
#include "plat/env.h"
#include "plat/faults.h"
#include "plat/files.h"
#include "plat/headless.h"
#include "plat/kernel.h"
#include "plat/mmtimer.h"
#include "plat/registry.h"
#include "plat/ui.h"
#include "roadinput.h"
#include "roadscript.h"
#include "setbig.h"
#include "settingswriter.h"
#include "shape.h"
#include "startup.h"
#include "systask.h"
#include "textcontrast.h"
#include "timer.h"

namespace fs = std::filesystem;

namespace {

// ---- the child: the program and its script ----------------------------------------

enum class road { play, quit, firstrun };

// A pointer position over no control of the exhibition screen, and the one
// the pointer moves to from there.
constexpr int32_t restx = 200, resty = 300, movedx = 236, movedy = 318;
// Front-end frames the script lets go by after an action before it looks again.
constexpr int32_t settleframes = 6;
// Ticks of the clock, and calls of its hook, after which a road that has not
// ended counts as stuck.
constexpr int32_t passlimit = 400000;
constexpr int64_t calllimit = 50000000;
// Passes a match may take before the script forces its end through its end
// word, and passes in one state of the stars after which it counts as stuck.
constexpr int32_t matchpasslimit = 300000;
constexpr int32_t endstatepasses = 6000;
// The match's frames are hashed every so many passes; the test that
// compares runs compares them.
constexpr int32_t matchhashpasses = 5000;
// The match pass from which the script sends the puck in until it scores.
constexpr int32_t goalpass = 12000;

// The message that marks the end of the input given so far.
constexpr uint32_t markermessage = 0x8E2E;

struct lookup {
  int32_t row;
  int32_t result;
  std::string path;   // the loose file, or the archive, as the program names it
  std::string entry;  // the entry's name in its archive
};

struct childrun {
  road which = road::play;
  FILE *report = nullptr;
  std::string root;      // the demo tree
  std::string settings;  // the settings file
  uint32_t mainthread = 0;
  bool inhook = false;
  uint32_t fraction = 0;
  int32_t pass = 0;    // ticks of the clock
  int32_t frames = 0;  // passes of the front end's loop
  int64_t calls = 0;   // calls of the clock hook
  int32_t step = 0;
  int32_t at = 0;  // the front-end frame of the script's last action
  bool hashpending = false;
  // The match.
  bool inmatch = false;
  int32_t matchpasses = 0;
  int32_t firstclock = -1, lastclock = -1;
  bool endforced = false;
  int32_t forcedflow = -1;  // the flow state the end word was set in
  int32_t periodsplayed = 0;
  int32_t flow = -1, flowpasses = 0;  // the flow state and its passes so far
  bool leftfrontend = false;          // the front end's graphics went during the match
  int32_t endword = 0;                // the end word at the match's last pass
  // The pause menu the flow asks for at its end: the pass it was seen open,
  // the pass of the script's last key, the key still held, and what it saw.
  int32_t pauseseen = -1, pauseat = 0, pausekeys = 0;
  uint32_t heldvk = 0, heldscan = 0;
  bool heldextended = false;
  bool confirmseen = false;
  // Instant replays started and ended in the match.
  int32_t replaysstarted = 0, replaysended = 0, goals = 0, shotpass = 0;
  bool inreplay = false;
  // The pause the user opens at a stoppage with the pause key: its visit of
  // the statistics menu (0 not yet asked for, 1 asked for, 2 in the pause
  // menu, 3 in the statistics menu, 4 back in the pause menu, 5 resumed).
  int32_t visit = 0, visitresumedpass = -1;
  int32_t visitpage = 0;  // the statistics page visited next
  bool onpage = false;
  int32_t viewerbutton = 0;  // the replay viewer's button pressed next
  std::vector<lookup> lookups;
  bool recording = true;  // look-ups are kept on the main road
  // The texts the front end asked for, and the lines printed since the last
  // screen at rest was looked at.
  std::set<int32_t> textids;
  std::vector<printedline> printed;
};
childrun child;

void say(const char *format, ...) __attribute__((format(printf, 1, 2)));
void say(const char *format, ...) {
  if (child.report == nullptr) return;
  va_list a;
  va_start(a, format);
  vfprintf(child.report, format, a);
  va_end(a);
  fputc('\n', child.report);
  fflush(child.report);
}

// Ends the child at once with what went wrong in the report.
[[noreturn]] void stuck(const char *what) {
  say("stuck %s step %d pass %d", what, child.step, child.pass);
  _Exit(9);
}

uint64_t framehash() {
  const plat::dd::frame f = plat::dd::lastframe();
  return hashbytes(f.pixels);
}

// The frame's pixel at (x, y) as stored, and an ARGB colour in the frame's format.
uint32_t framepixel(const plat::dd::frame &f, int32_t x, int32_t y) {
  const size_t bytes = f.bits / 8, at = size_t(y) * size_t(f.pitch) + size_t(x) * bytes;
  if (x < 0 || y < 0 || x >= f.width || y >= f.height || at + bytes > f.pixels.size()) return 0xFFFFFFFFu;
  uint32_t v = 0;
  for (size_t i = 0; i < bytes; i++) v |= uint32_t(f.pixels[at + i]) << (8 * i);
  return v;
}
uint32_t channel(uint32_t value8, uint32_t mask) {
  if (mask == 0) return 0;
  const int shift = __builtin_ctz(mask), bits = __builtin_popcount(mask);
  return ((value8 >> (8 - bits)) << shift) & mask;
}
uint32_t inframeformat(const plat::dd::frame &f, uint32_t argb) {
  return channel((argb >> 16) & 0xFF, f.format.rmask) | channel((argb >> 8) & 0xFF, f.format.gmask) |
         channel(argb & 0xFF, f.format.bmask);
}

// ---- the script -----------------------------------------------------------------------

bool settled() { return child.frames >= child.at + settleframes; }
// The next step; its frame is hashed once the action's effect has settled.
void next(int32_t step) {
  child.step = step;
  child.at = child.frames;
  child.hashpending = true;
}

void hashsettled() {
  if (!child.hashpending || !settled()) return;
  child.hashpending = false;
  say("hash %d %016llx", child.step, static_cast<unsigned long long>(framehash()));
}

// The screen title shows text 1, glyph by glyph.
bool titleistext1() {
  const char *title = gettext(0, 1);
  auto *font = static_cast<shapefile *>(FElook.titlefont);
  if (title == nullptr || font == nullptr) return false;
  int32_t n = 0;
  for (const char *p = title; *p != 0; p++) {
    if (*p == ' ') continue;
    void *shape = getshape(font, FEglyphindex(static_cast<unsigned char>(*p)));
    if (shape == nullptr) continue;
    if (n >= FElook.titleglyphcount || FElook.titleglyphs[size_t(n)].shape != shape) return false;
    n++;
  }
  return n > 0 && n == FElook.titleglyphcount;
}

// What the exhibition frame at rest shows, and what a pointer move changes.
void checkrestframe() {
  const plat::dd::frame f = plat::dd::lastframe();
  std::set<uint32_t> colours;
  for (int32_t y = 0; y < f.height && colours.size() < 2; y++)
    for (int32_t x = 0; x < f.width && colours.size() < 2; x++) colours.insert(framepixel(f, x, y));
  say("frame %d %d %d colours %d", f.width, f.height, f.bits, int(colours.size()));
  // The forward corner's panel, and the background where the exhibition
  // screen has no back corner.
  say("pixel forward %u %u", framepixel(f, FEforwardcornerx, FEforwardcornery), inframeformat(f, democornerpixel(1)));
  int32_t hue = 0;
  for (const demoscreen &s : demoscreens())
    if (std::string(s.file) == "EXBASE.FSH") hue = s.hue;
  say("pixel back %u %u", framepixel(f, FEbackcornerx, FEbackcornery),
      inframeformat(f, demobackgroundpixel(hue, FEbackcornerx, FEbackcornery)));
  say("title %d", titleistext1() ? 1 : 0);
}

// How the lines printed since the last look read on the frame shown now: a
// line that reads "[n]" or "???", and one whose glyphs stand out from the
// median of their box by less than 4.5:1 (3:1 for the grey of controls
// that cannot be used) are reported.  Lines no longer shown are left out.
constexpr uint32_t unusabletext = 0xff7f7f7fu;
void checkprinted(const char *screen) {
  const plat::dd::frame f = plat::dd::lastframe();
  int32_t measured = 0;
  for (const printedline &l : withoutshadows(child.printed)) {
    if (l.text.empty() || l.right <= l.left) continue;
    if (unworded(l.text)) say("unworded %s %s", screen, l.text.c_str());
    const linecontrast c = measureline(l, f);
    if (!c.shown) continue;
    measured++;
    const bool unusable = inframeformat(f, unusabletext) == (l.foreground & 0xFFFF);
    if (c.ratio < (unusable ? 3.0 : 4.5))
      say("lowcontrast %s %.2f %06x on %06x at %d %d: %s", screen, c.ratio, c.glyphs, c.background, l.left, l.top,
          l.text.c_str());
  }
  say("printed %s %d", screen, measured);
  child.printed.clear();
}

// Tiles of the front end's redraw grid.
constexpr int32_t tilew = 1 << tilewidthshift, tileh = 1 << tileheightshift;
void tilesunder(int32_t x, int32_t y, int32_t w, int32_t h, std::set<std::pair<int32_t, int32_t>> &tiles) {
  for (int32_t ty = std::max(0, y - h) / tileh; ty <= (y + h) / tileh; ty++)
    for (int32_t tx = std::max(0, x - w) / tilew; tx <= (x + w) / tilew; tx++) tiles.insert({tx, ty});
}

plat::dd::frame beforemove;
void comparemove() {
  const plat::dd::frame after = plat::dd::lastframe();
  std::set<std::pair<int32_t, int32_t>> changed, allowed;
  for (int32_t y = 0; y < after.height; y++)
    for (int32_t x = 0; x < after.width; x++)
      if (framepixel(after, x, y) != framepixel(beforemove, x, y)) changed.insert({x / tilew, y / tileh});
  int32_t w = 0, h = 0;
  if (!cursorshapesize(&w, &h)) w = h = 32;
  tilesunder(restx, resty, w, h, allowed);
  tilesunder(movedx, movedy, w, h, allowed);
  int32_t outside = 0;
  for (const auto &t : changed)
    if (allowed.count(t) == 0) outside++;
  say("move changed %d outside %d", int(changed.size()), outside);
}

void readkey11() {
  char host[plat::maxpath];
  if (!plat::hostpath("C:\\DB\\ZEP99001.DBF", host, sizeof host)) return;
  const dbparsed db = parsedbfile(readbytes(host));
  for (const dbchunkplan &c : db.chunks) {
    if (c.key != 11) continue;
    const settingsplan s = parsesettings(c.data);
    say("key11 %d %d", int(s.home), int(s.away));
  }
}

void readuserlog() {
  char host[plat::maxpath];
  if (!plat::hostpath("C:\\USER\\USER.LOG", host, sizeof host)) {
    say("userlog missing");
    return;
  }
  std::error_code e;
  say("userlog %lld", static_cast<long long>(fs::file_size(host, e)));
}

// The quit road: LOAD, the quit text of its confirmation, the feature
// screen, a key.  Steps from 100.
void quitroad() {
  switch (child.step) {
    case 100: {
      if (!exhibitionatrest() || !settled()) return;
      FEcontrol *load = nullptr;
      for (int32_t i = 0; i < menucontrolcount(); i++)
        if (menucontrols()[i].look == idlebuttonlook) load = &menucontrols()[i];
      if (load == nullptr) stuck("no load button");
      int32_t x = 0, y = 0;
      pointon(load, &x, &y);
      pointermove(x, y);
      next(101);
      return;
    }
    case 101:
      if (!settled()) return;
      pointerbutton(true);
      next(102);
      return;
    case 102:
      if (!settled()) return;
      pointerbutton(false);
      next(103);
      return;
    case 103: {  // the confirmation: its text button
      if (!settled() || menulayer() != 1) return;
      say("confirmation 1");
      checkprinted("confirmation");
      int32_t x = 0, y = 0;
      pointon(&menutopcontrols()->children[0], &x, &y);
      pointermove(x, y);
      next(104);
      return;
    }
    case 104:
      if (!settled()) return;
      pointerbutton(true);
      next(105);
      return;
    case 105:
      if (!settled()) return;
      pointerbutton(false);
      next(106);
      return;
    case 106:  // the feature screen: a key ends it
      if (menucontrolcount() != featurelines || currentmenu->screenhandlers[0] == nullptr) return;
      if (!settled()) return;
      say("feature 1");
      checkprinted("feature");
      // The settings file goes, so that the one found at the end is the ending's.
      {
        std::error_code e;
        fs::remove(child.settings, e);
      }
      userkey(0x20, 57, false, false);
      userkey(0x20, 57, false, true);
      next(107);
      return;
    default:
      return;
  }
}

// The first-run question on a tree that leaves it open, opened over the
// exhibition screen as the mode screen opens it for a new user: its texts,
// then an answer, which closes it and stores the answer.  Steps from 200.
void firstrunroad() {
  switch (child.step) {
    case 200:
      if (!exhibitionatrest() || !settled()) return;
      firstrundialog();
      next(201);
      return;
    case 201: {
      if (!settled() || menulayer() != 1) return;
      checkprinted("firstrun");
      int32_t x = 0, y = 0;
      pointon(&menutopcontrols()->children[3], &x, &y);
      pointermove(x, y);
      next(202);
      return;
    }
    case 202:
      if (!settled()) return;
      pointerbutton(true);
      next(203);
      return;
    case 203:
      if (!settled()) return;
      pointerbutton(false);
      next(204);
      return;
    case 204:
      if (!settled() || menulayer() != 0) return;
      say("answered %d %d", DBsettings.b[3] >> 7, int((get32le(DBsettings.b) >> 14) & 3));
      _Exit(0);
    default:
      return;
  }
}

// The main road: the exhibition at rest, its frame, a pointer move, the
// forward button, the controller set-up, the right arrow, "play"; then the
// match, and the exhibition again.
void mainroad() {
  switch (child.step) {
    case 0:
      if (!exhibitionatrest() || child.frames < 10) return;
      pointermove(restx, resty);
      next(1);
      return;
    case 1:
      if (!settled() || !exhibitionatrest()) return;
      say("exhibition %d", menucontrolcount());
      say("restpointer %d", controlat(restx, resty) == nullptr && controlat(movedx, movedy) == nullptr ? 1 : 0);
      checkrestframe();
      checkprinted("exhibition");
      beforemove = plat::dd::lastframe();
      pointermove(movedx, movedy);
      next(2);
      return;
    case 2: {
      if (!settled()) return;
      comparemove();
      FEcontrol *on = controlwithhelp(gettext(0, 1531));
      if (on == nullptr) stuck("no forward button");
      int32_t x = 0, y = 0;
      pointon(on, &x, &y);
      pointermove(x, y);
      next(3);
      return;
    }
    case 3:
      if (!settled()) return;
      pointerbutton(true);
      next(4);
      return;
    case 4:
      if (!settled()) return;
      pointerbutton(false);
      next(5);
      return;
    case 5:  // the controller set-up
      if (menucontrolcount() != consetcontrolcount || menulayer() != 0 ||
          controlwithhelp(gettext(0, 1532)) == nullptr || !settled())
        return;
      say("conset %d", menucontrolcount());
      checkprinted("conset");
      say("icon %d %d", conset.icons[0] != nullptr ? conset.icons[0]->x : -1,
          conset.icons[0] != nullptr ? conset.icons[0]->y : -1);
      userkey(0x27, 77, true, false);  // the right arrow
      next(6);
      return;
    case 6:
      if (!settled()) return;
      userkey(0x27, 77, true, true);
      next(7);
      return;
    case 7: {
      if (!settled()) return;
      say("iconafter %d %d", conset.icons[0] != nullptr ? conset.icons[0]->x : -1,
          conset.icons[0] != nullptr ? conset.icons[0]->y : -1);
      FEcontrol *play = controlwithhelp(gettext(0, 1532));
      if (play == nullptr) stuck("no play button");
      int32_t x = 0, y = 0;
      pointon(play, &x, &y);
      pointermove(x, y);
      next(8);
      return;
    }
    case 8:
      if (!settled()) return;
      pointerbutton(true);
      next(9);
      return;
    case 9:
      if (!settled()) return;
      pointerbutton(false);
      next(10);
      return;
    case 10:  // the front end answered 1 (see the trace); the match runs
      return;
    case 11:  // the exhibition again after the match
      if (!exhibitionatrest() || !settled()) return;
      say("exhibitionagain %d", menucontrolcount());
      child.recording = false;
      next(100);
      return;
    default:
      quitroad();
      return;
  }
}

void leavematch();
void tick();

// The text of an in-game button, and of the home layer's focus.
std::string buttontext(const FEcontrol *c) {
  return c != nullptr && c->elements != nullptr && c->tag == fetagbtn && c->elements[1].txt.text != nullptr
             ? std::string(c->elements[1].txt.text)
             : std::string();
}
std::string focustext() { return buttontext(gmgetfocus(0)); }
// The text number of a pause menu item's button, or -1.
int32_t pauseitem(const FEcontrol *c) {
  const std::string t = buttontext(c);
  for (int32_t n : {433, 380, 834, 381, 74, 382, 379, 377, 826, 46, 385, 386})
    if (!t.empty() && gettext(0, n) != nullptr && t == gettext(0, n)) return n;
  return -1;
}

// Passes of the match between two key edges of the pause script: the
// sampler, the key task and a match frame have seen the edge by then.
constexpr int32_t pausekeypasses = 24;
// Passes the pause menu's panel is given to open, and the keys the script
// may press in one pause before it counts as stuck.
constexpr int32_t pauseopenpasses = 120;
constexpr int32_t pausekeylimit = 160;

// The pause menus of the match, as the user answers them with the keys.
// Between periods the flow queues a pause command: the user resumes (385,
// where the menu opens).  At its end the flow asks for the pause menu
// itself: the user goes down to quit (386), opens its confirmation and
// quits (388, where the list opens).  A key is held for some passes, as a
// user's would be; each pause's items are reported by text number.
void pausescript() {
  if (child.heldvk != 0) {
    if (child.pass - child.pauseat < pausekeypasses) return;
    child.pauseat = child.pass;
    userkey(child.heldvk, child.heldscan, child.heldextended, true);
    child.heldvk = 0;
    return;
  }
  if (pausestate.open == 0 || pausestate.result != -1 || gmpagecontrols(0) == nullptr) {
    if (pausestate.open == 0) {
      if (child.pauseseen >= 0 && child.visit == 7) {
        child.visit = 5;
        child.visitresumedpass = child.matchpasses;
      }
      child.pauseseen = -1;
    }
    return;
  }
  if (child.pauseseen < 0) {
    if (child.visit == 1) child.visit = 2;
    child.pauseseen = child.pass;
    child.pauseat = child.pass;
    child.pausekeys = 0;
    child.confirmseen = false;
    std::string items;
    for (int32_t i = 1; i < gmpagecount(0); i++) items += " " + std::to_string(pauseitem(&gmpagecontrols(0)[i]));
    say("pausemenu %d %d%s", pausestate.flowrequested, pauseitem(gmgetfocus(0)), items.c_str());
    return;
  }
  if (child.pass - child.pauseat < (child.pausekeys == 0 ? pauseopenpasses : pausekeypasses)) return;
  child.pauseat = child.pass;
  if (++child.pausekeys > pausekeylimit) stuck("pause menu");
  const bool quitting = pausestate.flowrequested != 0;
  // The visit: the statistics menu (380) from the pause menu, back out of it
  // with the back key (the pause key again), then resume.
  // The replay viewer: slow motion, a step back and a camera change, each
  // reached along the recorder's buttons (down from the exit button, then
  // left or right), then the back key leaves it.
  if (replayscreenactive() != 0) {
    if (child.visit == 4) {
      child.visit = 6;
      say("replayviewer %d", gmpagecount(0));
    }
    static constexpr int32_t buttons[] = {rb_slow, rb_stepback, rb_camera};
    const FEcontrol *focus = gmgetfocus(0);
    const int32_t at = focus != nullptr && child.visit == 6 ? controlbyte(focus) : -1;
    const int32_t want = child.viewerbutton < 3 ? buttons[child.viewerbutton] : -1;
    uint32_t vk = 0x1B, scan = 1;
    bool extended = false;
    if (want >= 0 && child.visit == 6) {
      extended = true;
      if (focus == &gmpagecontrols(0)[5]) {
        vk = 0x28, scan = 80;
      } else if (at == want) {
        vk = 0x0D, scan = 28, extended = false;
        say("replaybutton %d", want);
        say("replayframe %d %016llx", want, static_cast<unsigned long long>(framehash()));
        child.viewerbutton++;
      } else if (at < want) {
        vk = 0x27, scan = 77;
      } else {
        vk = 0x25, scan = 75;
      }
    }
    child.heldvk = vk;
    child.heldscan = scan;
    child.heldextended = extended;
    userkey(child.heldvk, child.heldscan, child.heldextended, false);
    return;
  }
  if (child.visit == 6) {
    child.visit = 7;
    say("replayback %d", pauseitem(gmgetfocus(0)));
  }
  const bool instats = pauseitem(gmgetfocus(0)) < 0 && gmsublistdepth(0) == 0;
  if (child.visit == 2 && instats) {
    child.visit = 3;
    say("statsmenu %d %d", gmpagecount(0), controlbyte(gmgetfocus(0)));
  }
  if (child.visit == 3) {
    if (!instats) {
      child.visit = 4;
      say("statsback %d", pauseitem(gmgetfocus(0)));
    } else {
      // The statistics menu: its buttons carry their page's number 1..6
      // (0 is back).  The scoring summary, a skater table and the team
      // comparison, each opened and left with the back key; then back.
      static constexpr int32_t pages[] = {1, 3, 6};
      const FEcontrol *c = gmpagecontrols(0);
      const bool menu = gmpagecount(0) == 8 && controlbyte(&c[1]) == 1 && controlbyte(&c[7]) == 0;
      const FEcontrol *focus = gmgetfocus(0);
      const int32_t page = child.visitpage < 3 ? pages[child.visitpage] : -1;
      uint32_t vk = 0x1B, scan = 1;
      bool extended = false;
      if (!menu) {
        if (!child.onpage) {
          child.onpage = true;
          say("statspage %d %d %016llx", page, gmpagecount(0), static_cast<unsigned long long>(framehash()));
        }
      } else {
        if (child.onpage) {
          child.onpage = false;
          child.visitpage++;
        }
        const int32_t now = child.visitpage < 3 ? pages[child.visitpage] : -1;
        if (now >= 0 && focus != nullptr && controlbyte(focus) == now) {
          vk = 0x0D;
          scan = 28;
        } else if (now >= 0) {
          vk = 0x28;
          scan = 80;
          extended = true;
        }
      }
      child.heldvk = vk;
      child.heldscan = scan;
      child.heldextended = extended;
      userkey(child.heldvk, child.heldscan, child.heldextended, false);
      return;
    }
  }
  const int32_t want = quitting ? 386 : child.visit == 2 ? 380 : child.visit == 4 ? 377 : 385;
  const std::string target = gettext(0, want), confirm = gettext(0, 388);
  const int32_t depth = gmsublistdepth(0);
  bool activate = false, up = false;
  if (depth == 0) {
    activate = focustext() == target;
    // Up to an item above the focus.
    for (int32_t i = 1; i < gmpagecount(0) && !activate; i++) {
      if (&gmpagecontrols(0)[i] == gmgetfocus(0)) break;
      if (pauseitem(&gmpagecontrols(0)[i]) == want) up = true;
    }
  } else if (depth == 1 && gmsublistcount(0) == 3) {
    if (!child.confirmseen) {
      child.confirmseen = true;
      say("quitconfirm %s %s", buttontext(&gmsublistcontrols(0)[0]).empty() ? "label" : "button",
          focustext() == confirm ? "388" : focustext().c_str());
    }
    activate = focustext() == confirm;
  }
  // Return activates; the arrows move the focus.
  child.heldvk = activate ? 0x0D : up ? 0x26 : 0x28;
  child.heldscan = activate ? 28 : up ? 72 : 80;
  child.heldextended = !activate;
  userkey(child.heldvk, child.heldscan, child.heldextended, false);
}

// A pass of the match: a tick while its loop runs (the controller ring
// started, no end word yet); around it only waits on the millisecond clock
// pass time, and the pause menu's script acts there.
void inmatch(bool clockwait) {
  if (FElook.loaded == 0) child.leftfrontend = true;
  if (child.leftfrontend && FElook.loaded != 0) {
    leavematch();
    return;
  }
  if (mstate.endword != 0) child.endword = mstate.endword;
  if ((replayactive != 0) != child.inreplay) {
    child.inreplay = replayactive != 0;
    (child.inreplay ? child.replaysstarted : child.replaysended)++;
  }
  if (mstate.endword != 0 && child.forcedflow < 0) child.forcedflow = int32_t(mstate.flowword & 31);
  const bool running = ringstopped() == 0 && mstate.endword == 0;
  // Once the match's loop runs, a stopped ring is a pause: its frames do
  // not wait on the millisecond clock, and time passes as in the program.
  const bool paused = !running && child.matchpasses > 0 && mstate.endword == 0;
  if (!running && !paused && !clockwait) return;
  tick();
  if (mstate.endword == 0) pausescript();
  if (!running) return;
  child.matchpasses++;
  if (child.firstclock < 0) child.firstclock = mstate.gameclock;
  child.lastclock = mstate.gameclock;
  if (child.matchpasses % matchhashpasses == 0)
    say("matchhash %d %016llx", child.matchpasses, static_cast<unsigned long long>(framehash()));
  child.periodsplayed = std::max<int32_t>(child.periodsplayed, mstate.periodsplayed);
  child.goals = int32_t(teams[0].goals + teams[1].goals);
  // The demo's teams seldom score: from a pass of the first period the
  // script sends the puck into the away net in live play (again while a
  // goalie or a defender stops it), so that the match has a goal and the
  // stoppage after it.
  const bool live = !playstopped() && contactenabled() && currentstate(puckactor) == bs_pnorm;
  if (child.goals == 0 && child.matchpasses >= goalpass && live && child.matchpasses - child.shotpass > 60) {
    harnessshootpuck(0);
    child.shotpass = child.matchpasses;
  }
  // After the goal's replay, at the next stoppage of play, the user presses
  // the pause key (Escape) and visits the statistics menu.
  if (child.visit == 0 && child.goals > 0 && replayactive == 0 && child.heldvk == 0 && playstopped() &&
      int32_t(mstate.flowword & 31) == fs_stoppage && pauseactive() == 0) {
    child.visit = 1;
    child.heldvk = 0x1B;
    child.heldscan = 1;
    child.heldextended = false;
    child.pauseat = child.pass;
    userkey(child.heldvk, child.heldscan, child.heldextended, false);
    say("pausekey %d", child.matchpasses);
  }
  const int32_t flow = int32_t(mstate.flowword & 31);
  child.flowpasses = flow == child.flow ? child.flowpasses + 1 : 0;
  child.flow = flow;
  // A match left to itself plays to the flow's end, where the flow asks for
  // the pause menu and the user leaves the match from it (pausescript).  One
  // that stays in one state of its end (the stars) or runs past the limit is
  // ended by the script through its end word, and counts as forced.
  const bool ending = flow >= fs_thirdstar && flow <= fs_secondleaves;
  const bool forced = (ending && child.flowpasses == endstatepasses) || child.matchpasses == matchpasslimit;
  if (mstate.endword == 0 && forced) {
    child.endforced = true;
    child.forcedflow = flow;
    mstate.endword = 1;
  }
}

// One tick of the hand-driven clock: the library timer fires on the way, as
// it does in the program.
void tick() {
  const bool was = child.inhook;
  child.inhook = true;
  const uint32_t total = 1000u + child.fraction;
  plat::advancetimers(total / 120u);
  child.fraction = total % 120u;
  child.pass++;
  if (child.pass > passlimit) stuck("limit");
  child.inhook = was;
}

// The script acts between the front end's frames, from a frame handler of
// its own, as a user does: never inside a fade or another wait of the loop.
void scriptframe() {
  child.frames++;
  hashsettled();
  if (child.which == road::play) {
    mainroad();
  } else if (child.which == road::firstrun) {
    firstrunroad();
  } else {
    quitroad();
  }
}

// Which of the two callers of the clock hook called: getmsticks (a wait on
// the millisecond clock) or systemtask.  The nearer function start below the
// return address is the caller's.
bool fromgetmsticks(uintptr_t ret) {
  const uintptr_t ms = reinterpret_cast<uintptr_t>(&getmsticks), task = reinterpret_cast<uintptr_t>(&systemtask);
  const uintptr_t toms = ret >= ms ? ret - ms : UINTPTR_MAX, totask = ret >= task ? ret - task : UINTPTR_MAX;
  return toms < totask;
}

// Every systemtask and getmsticks of the main thread is a tick of the clock,
// but in waits for the window thread (its start, a display request): they
// end when that thread has done its work, whatever the time, and pass none,
// so that a run does not depend on how fast the threads are.  Around the
// match only waits on the millisecond clock pass time (see inmatch): the
// display is set up again there, and a request answered before its wait
// would otherwise pass one tick fewer.
__attribute__((noinline)) void stephook() {
  const uintptr_t ret = reinterpret_cast<uintptr_t>(__builtin_return_address(0));
  if (child.inhook || plat::currentthreadid() != child.mainthread) return;
  if (++child.calls > calllimit) stuck("calls");
  if (displayready.load() == 0 || grfop_pending.load() > 0) return;
  child.inhook = true;
  roadinputready();
  if (child.inmatch) {
    inmatch(fromgetmsticks(ret));
  } else {
    tick();
    if (currentmenu != nullptr) addframehandler(scriptframe);
  }
  child.inhook = false;
}

void recordtext(int32_t slot, int32_t n) {
  if (slot == 0 && !child.inmatch) child.textids.insert(n);
}

void recordlookup(int32_t row, int32_t result, const char *path) {
  if (!child.recording) return;
  lookup l{row, result, "", ""};
  if (result == gf_loose) {
    l.path = path;
  } else if (result == gf_inarchive) {
    const char *archive = getbigname();
    l.path = archive != nullptr ? archive : "";
    l.entry = path;
  }
  child.lookups.push_back(l);
}

// A look-up's file on the disk (the program makes some of them on the way,
// so they are found at the end): its host path, or "?" and the path.
std::string hostof(const std::string &path) {
  char host[plat::maxpath] = "";
  return plat::hostpath(path.c_str(), host, sizeof host) ? std::string(host) : "?" + path;
}

void trace(const char *step, int64_t value) {
  const std::string name = step;
  if (name == "frontend") {
    say("frontend %lld", static_cast<long long>(value));
    say("gamedata %d %d %d", gdget8(gd_gamekind), gdget8(gd_homeid), gdget8(gd_awayid));
    std::string controllers;
    for (int32_t k = 0; k < 12; k++) controllers += std::to_string(gdget8(gd_controllers + k)) + " ";
    say("controllers %s", controllers.c_str());
    readkey11();
    readuserlog();
    child.inmatch = true;
    next(10);
  } else if (name == "writeconfig") {
    if (child.inmatch) stuck("ended in the match");
    // The settings file as writeconfig left it.
    const std::vector<uint8_t> settings =
        hostexists(child.settings) ? readbytes(child.settings) : std::vector<uint8_t>{};
    const std::string text(settings.begin(), settings.end());
    say("settings %d %d", int(settings.size()), text.find("Hardware Acceleration") != std::string::npos ? 1 : 0);
    for (const lookup &l : child.lookups)
      say("lookup %d %d %s|%s", l.row, l.result, hostof(l.path).c_str(), l.entry.c_str());
    std::string ids;
    for (int32_t n : child.textids) ids += " " + std::to_string(n);
    say("textids%s", ids.c_str());
    say("end step %d", child.step);
  }
}

// The front end's graphics back after the match: the outer loop's next pass.
void leavematch() {
  child.inmatch = false;
  // The match's own texts (a selected player's name, in black as the
  // presentation draws it, over ice or stands) are not the front end's: the
  // readability checks start again with the front end's frames.
  child.printed.clear();
  say("match passes %d clock %d %d end %d periods %d forced %d flow %d", child.matchpasses, child.firstclock,
      child.lastclock, child.endword, child.periodsplayed, child.endforced ? 1 : 0, child.forcedflow);
  say("instantreplays %d %d goals %d", child.replaysstarted, child.replaysended, child.goals);
  say("visit %d resumed %d", child.visit, child.visitresumedpass);
  next(11);
}

// The child's whole run: a demo tree, a settings file and a single-instance
// folder of its own, the clocks fixed, and gamemain.
[[noreturn]] void runprogram(road which, const std::string &reportpath) {
  child.which = which;
  child.step = which == road::play ? 0 : which == road::quit ? 100 : 200;
  child.report = fopen(reportpath.c_str(), "w");
  const std::string base = testtempfolder() + "/endtoend-" + std::to_string(getpid());
  child.root = base + "/tree";
  child.settings = base + "/settings.txt";
  fs::create_directories(base + "/runtime");
  fs::permissions(base + "/runtime", fs::perms::owner_all);
  std::string message;
  demotree tree = builddemotree(1);
  if (which == road::firstrun) leavefirstrunopen(tree);
  if (!writedemotree(child.root, tree, 1, message)) {
    say("tree %s", message.c_str());
    _Exit(8);
  }
  plat::setenvironment("XDG_RUNTIME_DIR", (base + "/runtime").c_str());
  plat::setenvironment("RINKGAME_DIR", child.root.c_str());
  plat::resetdrives();
  plat::setregistryfile(child.settings.c_str());
  // The free space that seeds the random numbers, and the calendar.
  plat::faults().filediskroom.store(int64_t(200) << 20);
  const plat::localtime calendar{1999, 3, 14, 0, 15, 26, 53, 0};
  plat::setcalendar(&calendar);
  plat::setmanualclock(true);
  plat::setclock(100000);
  child.mainthread = plat::currentthreadid();
  roadinputbegin(markermessage, stuck);
  gamemaintrace = trace;
  gamefiletrace = recordlookup;
  gettexttrace = recordtext;
  // The title sequence's frame at the end of each of its three waits.
  titlewaitended = [](int32_t picture) {
    say("titlehash %d %016llx %u", picture, static_cast<unsigned long long>(framehash()), getmsticks());
  };
  recordprintedlines(&child.printed);
  clockstephook.store(stephook);
  char name[] = "rinkgame";
  char *argv[] = {name, nullptr};
  exit(gamemain(1, argv));
}

// ---- the test's side: the report read back --------------------------------------------

struct report {
  std::vector<std::string> lines;
  // The words after the first line that starts with key (and a blank).
  std::vector<std::string> get(const std::string &key) const {
    for (const std::string &l : lines) {
      if (l.rfind(key + " ", 0) != 0) continue;
      std::istringstream in(l.substr(key.size() + 1));
      std::vector<std::string> words;
      for (std::string w; in >> w;) words.push_back(w);
      return words;
    }
    return {};
  }
  std::vector<std::string> all(const std::string &key) const {
    std::vector<std::string> out;
    for (const std::string &l : lines)
      if (l.rfind(key + " ", 0) == 0) out.push_back(l.substr(key.size() + 1));
    return out;
  }
  std::string text() const {
    std::string t;
    for (const std::string &l : lines)
      if (l.rfind("lookup ", 0) != 0) t += l + "\n";
    return t;
  }
};

report readreport(const std::string &path) {
  report r;
  std::ifstream in(path);
  for (std::string l; std::getline(in, l);) r.lines.push_back(l);
  return r;
}

int number(const std::vector<std::string> &words, size_t i) {
  return i < words.size() ? std::atoi(words[i].c_str()) : -1;
}

// Runs one road in a child that must end with exit code 0; its report.
report runroad(road which, const std::string &name) {
  const std::string path = testtempfolder() + "/endtoend-" + name + ".report";
  std::error_code e;
  fs::remove(path, e);
  EXPECT_EXIT(runprogram(which, path), testing::ExitedWithCode(0), "");
  return readreport(path);
}

// An entry is in an archive on disk.
bool inarchive(const std::string &archive, const std::string &entry) {
  const std::vector<uint8_t> bytes = readbytes(archive);
  if (bytes.empty()) return false;
  int32_t offset = 0, size = 0;
  return findbigentry(wholebig(bytes.data(), int32_t(bytes.size())), entry.c_str(), 0, &offset, &size) != nullptr;
}

}  // namespace

TEST(EndToEndDeathTest, MainRoadToAMatchAndBackThenQuit) {
  const report r = runroad(road::play, "main");
  SCOPED_TRACE(r.text());
  // The exhibition screen at rest.
  EXPECT_EQ(number(r.get("exhibition"), 0), exbasecontrolcount);
  EXPECT_EQ(number(r.get("title"), 0), 1);
  EXPECT_EQ(number(r.get("restpointer"), 0), 1);
  const std::vector<std::string> frame = r.get("frame");
  EXPECT_EQ(number(frame, 0), 640);
  EXPECT_EQ(number(frame, 1), 480);
  EXPECT_EQ(number(frame, 4), 2);  // not uniform
  for (const char *corner : {"pixel forward", "pixel back"}) {
    const std::vector<std::string> p = r.get(corner);
    ASSERT_EQ(p.size(), 2u) << corner;
    EXPECT_EQ(p[0], p[1]) << corner;
  }
  // A pointer move at rest changes the tiles under the pointer only.
  const std::vector<std::string> move = r.get("move changed");
  EXPECT_GT(number(move, 0), 0);
  EXPECT_EQ(number(move, 2), 0);
  // The controller set-up, the keyboard pushed to the away side.
  EXPECT_EQ(number(r.get("conset"), 0), consetcontrolcount);
  EXPECT_EQ(r.get("icon"), (std::vector<std::string>{"320", "245"}));
  EXPECT_EQ(r.get("iconafter"), (std::vector<std::string>{"559", "245"}));
  // "play": the front end answers 1 for an exhibition of the demo's teams.
  EXPECT_EQ(number(r.get("frontend"), 0), 1);
  EXPECT_EQ(r.get("gamedata"), (std::vector<std::string>{"0", "8", "26"}));
  const std::vector<std::string> controllers = r.get("controllers");
  ASSERT_EQ(controllers.size(), 12u);
  int32_t away = 0;
  for (size_t k = 6; k < 12; k++) away += controllers[k] != "0" ? 1 : 0;
  EXPECT_EQ(away, 1);
  EXPECT_EQ(r.get("key11"), (std::vector<std::string>{"8", "26"}));
  EXPECT_EQ(number(r.get("userlog"), 0), 2416);
  // The match started, ticked and ended; the exhibition came back.
  // "passes N clock FIRST LAST end WORD periods P forced F flow STATE"
  const std::vector<std::string> match = r.get("match passes");
  ASSERT_EQ(match.size(), 12u);
  EXPECT_GT(number(match, 0), 0);
  EXPECT_GT(number(match, 3), number(match, 2));  // the game clock ran
  EXPECT_GE(number(match, 7), 2);                 // after the three periods (two period changes)
  // The flow ran through the three stars to its end, where it asked for the
  // pause menu: restart in place of resume, the focus on it.  The user left
  // the match from there, down to quit and its confirmation, whose list
  // opens on quit; nothing was forced and the pause menu's quit set the end
  // word.
  // "pausemenu FLOWREQUESTED FOCUS ITEMS..." by text number: between
  // periods the pause command the flow queues opens the menu on resume,
  // which the user chose; at the end the flow's own pause offers restart in
  // place of resume, and the game being decided, no situation list.
  const std::vector<std::string> pauses = r.all("pausemenu");
  ASSERT_GE(pauses.size(), 3u);
  for (size_t i = 0; i + 1 < pauses.size(); i++)
    EXPECT_EQ(pauses[i], "0 385 433 380 834 381 74 382 379 377 385 386") << i;
  EXPECT_EQ(pauses.back(), "1 46 433 380 381 74 382 379 377 46 386");
  EXPECT_EQ(r.get("quitconfirm"), (std::vector<std::string>{"label", "388"}));
  EXPECT_EQ(number(match, 5), 2);  // the pause menu's quit
  EXPECT_EQ(number(match, 9), 0);
  EXPECT_EQ(number(match, 11), fs_theend);
  // The script's goal counted, and every instant replay that started ended,
  // giving the match back: "instantreplays STARTED ENDED goals N".
  const std::vector<std::string> replays = r.get("instantreplays");
  ASSERT_EQ(replays.size(), 4u);
  EXPECT_GT(number(replays, 3), 0);
  EXPECT_EQ(number(replays, 1), number(replays, 0));
  // At a stoppage after the replay the pause key opened the pause menu; its
  // statistics item opened the statistics menu (its six pages and back, the
  // first focused), the back key returned to the pause menu (rebuilt, on
  // resume), resume gave the match back, and it played on to its end (above).
  EXPECT_FALSE(r.get("pausekey").empty());
  EXPECT_EQ(r.get("statsmenu"), (std::vector<std::string>{"8", "1"}));
  EXPECT_EQ(number(r.get("statsback"), 0), 385);
  // "statspage PAGE CONTROLS FRAME": the scoring summary, the first skater table
  // and the team comparison, each a page of its own controls.
  std::vector<int32_t> visited;
  for (const std::string &page : r.all("statspage")) {
    std::istringstream in(page);
    int32_t n = -1, count = -1;
    in >> n >> count;
    visited.push_back(n);
    EXPECT_GT(count, 1) << page;
  }
  EXPECT_EQ(visited, (std::vector<int32_t>{1, 3, 6}));
  // Then the instant replay viewer from the pause menu: slow motion, a step
  // back, a camera change, and back to the pause menu (on resume).
  EXPECT_GT(number(r.get("replayviewer"), 0), 1);
  EXPECT_EQ(r.all("replaybutton"), (std::vector<std::string>{std::to_string(rb_slow), std::to_string(rb_stepback),
                                                              std::to_string(rb_camera)}));
  EXPECT_EQ(number(r.get("replayback"), 0), 385);
  const std::vector<std::string> visit = r.get("visit");
  EXPECT_EQ(number(visit, 0), 5);
  EXPECT_GT(number(visit, 2), number(r.get("pausekey"), 0));
  EXPECT_EQ(number(r.get("exhibitionagain"), 0), exbasecontrolcount);
  // Then the quit road to the end.
  EXPECT_EQ(number(r.get("confirmation"), 0), 1);
  EXPECT_EQ(number(r.get("feature"), 0), 1);
  EXPECT_GT(number(r.get("settings"), 0), 0);
  EXPECT_EQ(number(r.get("settings"), 1), 1);
  EXPECT_EQ(number(r.get("end step"), 0), 107);
  // Every screen at rest reads in words, each line against what is behind
  // it with a contrast of 4.5:1 or more (3:1 for controls that cannot be used).
  for (const char *screen : {"exhibition", "conset", "confirmation", "feature"})
    EXPECT_GT(number(r.get(std::string("printed ") + screen), 0), 0) << screen;
  EXPECT_EQ(r.all("unworded"), std::vector<std::string>{});
  EXPECT_EQ(r.all("lowcontrast"), std::vector<std::string>{});
  // Every text the front end asked for on the way has words in every
  // language's file.
  const std::vector<std::string> ids = r.all("textids").empty() ? std::vector<std::string>{} : r.get("textids");
  EXPECT_FALSE(ids.empty());
  for (const std::string &id : ids)
    for (int32_t language = 0; language < wordlanguages; language++)
      EXPECT_FALSE(unworded(demotext(wordfile::front, language, std::atoi(id.c_str()))))
          << "text " << id << " in " << wordlanguagesuffix[language];
  // The title sequence: three different pictures, each held its wait (3, 5
  // and 4 seconds after a 700 ms fade), and the logo's jingle before the
  // title's.
  const std::vector<std::string> titles = r.all("titlehash");
  ASSERT_EQ(titles.size(), 3u);
  std::vector<std::string> titlehashes;
  std::vector<uint32_t> titletimes;
  for (size_t i = 0; i < titles.size(); i++) {
    std::istringstream in(titles[i]);
    int32_t picture = -1;
    std::string hash;
    uint32_t ms = 0;
    in >> picture >> hash >> ms;
    EXPECT_EQ(picture, int32_t(i));
    titlehashes.push_back(hash);
    titletimes.push_back(ms);
  }
  EXPECT_NE(titlehashes[0], titlehashes[1]);
  EXPECT_NE(titlehashes[1], titlehashes[2]);
  EXPECT_NE(titlehashes[0], titlehashes[2]);
  // Between two wait ends: the next fade (its 32 steps of 21 ms) and the wait.
  EXPECT_NEAR(double(titletimes[1] - titletimes[0]), 5000 + 672, 30);
  EXPECT_NEAR(double(titletimes[2] - titletimes[1]), 4000 + 672, 30);
  std::vector<int> jingles;
  for (const std::string &l : r.all("lookup")) {
    const int row = std::atoi(l.c_str());
    if (row == 31 || row == 32) jingles.push_back(row);
  }
  ASSERT_GE(jingles.size(), 2u);
  EXPECT_EQ(jingles[0], 32);
  EXPECT_EQ(jingles[1], 31);
  // Every file the game file table resolved on the way is there.
  const std::vector<std::string> lookups = r.all("lookup");
  EXPECT_FALSE(lookups.empty());
  for (const std::string &l : lookups) {
    std::istringstream in(l);
    int row = 0, result = 0;
    std::string where;
    in >> row >> result;
    std::getline(in >> std::ws, where);
    const size_t bar = where.find('|');
    const std::string path = where.substr(0, bar), entry = bar == std::string::npos ? "" : where.substr(bar + 1);
    SCOPED_TRACE(l);
    if (result == gf_loose) {
      EXPECT_TRUE(hostexists(path));
    } else {
      ASSERT_EQ(result, gf_inarchive);
      EXPECT_TRUE(inarchive(path, entry));
    }
  }
}

TEST(EndToEndDeathTest, QuitRoadFromTheStartEndsWithTheSettingsWritten) {
  const report r = runroad(road::quit, "quit");
  SCOPED_TRACE(r.text());
  EXPECT_TRUE(r.get("frontend").empty());  // no match on the way
  EXPECT_EQ(number(r.get("confirmation"), 0), 1);
  EXPECT_EQ(number(r.get("feature"), 0), 1);
  EXPECT_GT(number(r.get("settings"), 0), 0);
  EXPECT_EQ(number(r.get("settings"), 1), 1);
  EXPECT_EQ(number(r.get("end step"), 0), 107);
}

TEST(EndToEndDeathTest, ANewUserIsAskedTheSkillLevelInWordsThatRead) {
  const report r = runroad(road::firstrun, "firstrun");
  SCOPED_TRACE(r.text());
  // The question and its four answers, and nothing else of the screen under it.
  EXPECT_GE(number(r.get("printed firstrun"), 0), 5);
  EXPECT_EQ(r.all("unworded"), std::vector<std::string>{});
  EXPECT_EQ(r.all("lowcontrast"), std::vector<std::string>{});
  // The last answer: answered, skill level 3.
  EXPECT_EQ(r.get("answered"), (std::vector<std::string>{"1", "3"}));
}

TEST(EndToEndDeathTest, TheSameScriptGivesTheSameFrameAtEveryStep) {
  const report first = runroad(road::play, "again-1");
  const report second = runroad(road::play, "again-2");
  const std::vector<std::string> hashes = first.all("hash");
  ASSERT_FALSE(hashes.empty());
  // Every step of the front end to the feature screen before the program's end.
  EXPECT_EQ(hashes.back().rfind("106 ", 0), 0u) << hashes.back();
  EXPECT_EQ(second.all("hash"), hashes);
  // The title sequence's three pictures, the same frames at the same times.
  EXPECT_EQ(first.all("titlehash").size(), 3u);
  EXPECT_EQ(second.all("titlehash"), first.all("titlehash"));
  // The match between them ran the same: as many passes, the same clock and
  // the same picture shown.
  EXPECT_FALSE(first.get("match passes").empty());
  EXPECT_EQ(second.get("match passes"), first.get("match passes"));
  EXPECT_FALSE(first.all("matchhash").empty());
  EXPECT_EQ(second.all("matchhash"), first.all("matchhash"));
  // The pages of the pause visit, the same frames.
  EXPECT_EQ(first.all("statspage").size(), 3u);
  EXPECT_EQ(second.all("statspage"), first.all("statspage"));
  EXPECT_EQ(first.all("replayframe").size(), 3u);
  EXPECT_EQ(second.all("replayframe"), first.all("replayframe"));
}
