// screenshots FOLDER [--seed N] [--match PATH [--until NAME]]: runs the
// program headless over a demo
// installation of its own and writes a PNG of every screen of the front
// end's main road into FOLDER, so that anyone can look at the front end
// without a display.  The walk is the one a user takes: the title
// sequence's three pictures, the first-run question, the exhibition screen,
// the controller set-up, the matchup and loading screens and the match, the
// exhibition again, its options screen, the mode screen, the quit
// confirmation and the feature screen.  The clock is driven by hand, so
// every run gives the same pictures.
//
// The match is played to the first intermission: its pictures show the
// opening faceoff, play in each zone, a goal (the walk sends the puck in,
// as the demo's teams seldom score) and its instant replay, and the
// intermission (20-match-*.png); the sound from the faceoff to the
// intermission goes to 20-match.wav.  That match is drawn as the program's
// settings draw it, on the 8-bit software path; the walk then plays the
// match again on the 16-bit software path and on the 3D path (hardware
// acceleration through the Voodoo2 module over the board stand-in) for its
// pictures alone, named with the path after them (20-match-faceoff-16bit.png,
// 20-match-faceoff-3d.png, ...).
//
// --match PATH (8bit, 16bit or 3d) walks only to the match on that path
// and takes its pictures; --until NAME ends that walk once the picture NAME
// (without the path) is written.
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "data/config.h"
#include "demotree.h"
#include "demowrite.h"
#include "display.h"
#include "engine/actors.h"
#include "engine/flow.h"
#include "engine/presflow.h"
#include "engine/gamedata.h"
#include "engine/gamemain.h"
#include "engine/tickcmd.h"
#include "frontend/buttons.h"
#include "frontend/concfg.h"
#include "frontend/title.h"
#include "frontend/consetup.h"
#include "frontend/controls.h"
#include "frontend/exbase.h"
#include "frontend/feature.h"
#include "frontend/felook.h"
#include "frontend/menu.h"
#include "frontend/modescreen.h"
#include "frontend/optscreen.h"
#include "frontend/texts.h"
#include "graphics.h"
#include "plat/audio.h"
#include "plat/clock.h"
#include "plat/dd.h"
#include "plat/env.h"
#include "plat/faults.h"
#include "plat/files.h"
#include "plat/glide.h"
#include "plat/headless.h"
#include "plat/kernel.h"
#include "plat/mmtimer.h"
#include "plat/registry.h"
#include "plat/ui.h"
#include "pngwriter.h"
#include "roadinput.h"
#include "roadscript.h"
#include "startup.h"
#include "systask.h"
#include "timer.h"

namespace fs = std::filesystem;

namespace {

enum class road { firstrun, main };

// The match's drawing path: the settings' 8-bit and 16-bit software
// rendering, and hardware acceleration through the Voodoo2 module (the
// program makes no built-in driver live: its settings name a module).
enum class drawpath { soft8, soft16, hardware };
constexpr const char *pathnames[3] = {"8bit", "16bit", "3d"};

// Front-end frames let go by after an action before the script looks again.
constexpr int32_t settleframes = 6;
constexpr int32_t passlimit = 400000;
// Match passes between the pictures of the match, and the pictures taken.
constexpr int32_t matchshotpasses = 240, matchshots = 4;
// Match passes after which the walk leaves a match that never reached its
// intermission through its end word.
constexpr int32_t matchpasslimit = 300000;
// Passes a moment of the match lasts before its picture is taken: the
// faceoff's, play in one zone, after the goal, into its replay, into the
// intermission; and the passes between the walk's shots at the net.
constexpr int32_t faceoffpasses = 30, zonepasses = 45, goalpasses = 8, replaypasses = 150, intermissionpasses = 300;
constexpr int32_t shotinterval = 60;
// The match pass from which the walk sends the puck in, if play in every
// zone has not been seen by then.
constexpr int32_t goalfrompass = 6000;
constexpr uint32_t markermessage = 0x8E2F;

struct walkstate {
  road which = road::main;
  drawpath path = drawpath::soft8;
  // Only the match's pictures, named with the path; the walk ends after
  // the picture named until, when one is named.
  bool matchonly = false;
  std::string until;
  std::string folder;
  uint32_t mainthread = 0;
  bool inhook = false;
  uint32_t fraction = 0;
  int32_t pass = 0, frames = 0, step = 0, at = 0;
  bool inmatch = false, leftfrontend = false;
  int32_t inmatchpasses = 0, shotsinmatch = 0, waitpasses = 0;
};
walkstate walk;

// The match's pictures: how long each moment has lasted so far, and
// whether its picture is taken.
struct matchmoments {
  int32_t faceoff = 0;
  std::array<int32_t, 3> zone{};  // the home end, the neutral zone, the away end
  std::array<bool, 3> zoneshot{};
  bool faceoffshot = false, goalshot = false, replayshot = false, intermissionshot = false;
  int32_t goalat = -1, replay = 0, intermission = 0, shotat = -shotinterval;
  bool sounding = false;
};
matchmoments moments;

[[noreturn]] void fail(const char *what) {
  fprintf(stderr, "screenshots: stuck (%s) at step %d\n", what, walk.step);
  _Exit(3);
}

uint32_t channelof(uint32_t pixel, uint32_t mask) {
  if (mask == 0) return 0;
  const uint32_t v = (pixel & mask) >> __builtin_ctz(mask), bits = uint32_t(__builtin_popcount(mask));
  return bits >= 8 ? v >> (bits - 8) : (v * 255 + ((1u << bits) - 1) / 2) / ((1u << bits) - 1);
}

void writeshot(const std::string &name, int32_t width, int32_t height, const std::vector<uint8_t> &rgba) {
  const std::string path = walk.folder + "/" + name + ".png";
  writepng(path, width, height, rgba);
  printf("%s\n", path.c_str());
  fflush(stdout);
}

// The board's front buffer (5:6:5) as RGBA, when the match draws through
// the 3D driver; false when there is none.
bool boardpicture(std::vector<uint8_t> &rgba, int32_t &width, int32_t &height) {
  const uint16_t *front = plat::glide::buffer(0);
  if (config.hardwareacceleration == 0 || front == nullptr) return false;
  width = plat::glide::screenwidth();
  height = plat::glide::screenheight();
  if (width <= 0 || height <= 0) return false;
  rgba.assign(size_t(width) * size_t(height) * 4, 255);
  for (size_t i = 0; i < size_t(width) * size_t(height); i++) {
    const uint16_t p = front[i];
    rgba[4 * i] = uint8_t((p >> 11) * 255 / 31);
    rgba[4 * i + 1] = uint8_t(((p >> 5) & 63) * 255 / 63);
    rgba[4 * i + 2] = uint8_t((p & 31) * 255 / 31);
  }
  return true;
}

// The last frame presented as RGBA: the board's on the 3D path, else the
// display's; false when there is none.
bool framepicture(std::vector<uint8_t> &rgba, int32_t &width, int32_t &height) {
  if (boardpicture(rgba, width, height)) return true;
  const plat::dd::frame f = plat::dd::lastframe();
  if (f.width <= 0 || f.height <= 0) return false;
  width = f.width;
  height = f.height;
  rgba.assign(size_t(f.width) * size_t(f.height) * 4, 255);
  const size_t bytes = size_t(f.bits + 7) / 8;
  for (int32_t y = 0; y < f.height; y++)
    for (int32_t x = 0; x < f.width; x++) {
      const size_t at = size_t(y) * size_t(f.pitch) + size_t(x) * bytes;
      uint32_t v = 0;
      for (size_t i = 0; i < bytes && at + i < f.pixels.size(); i++) v |= uint32_t(f.pixels[at + i]) << (8 * i);
      uint8_t *p = &rgba[(size_t(y) * size_t(f.width) + size_t(x)) * 4];
      if (f.bits == 8) {
        const uint32_t c = f.palette[v & 255];
        p[0] = uint8_t(c >> 16), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c);
      } else {
        p[0] = uint8_t(channelof(v, f.format.rmask));
        p[1] = uint8_t(channelof(v, f.format.gmask));
        p[2] = uint8_t(channelof(v, f.format.bmask));
      }
    }
  return true;
}

// The last frame presented, as a PNG file in the folder (a walk of the
// match alone keeps only the match's pictures).
void shot(const std::string &name) {
  if (walk.matchonly) return;
  std::vector<uint8_t> rgba;
  int32_t width = 0, height = 0;
  if (framepicture(rgba, width, height)) writeshot(name, width, height, rgba);
}

// A picture of the match, named with its path on a walk of the match
// alone, which ends after the picture it was asked to go until (or after
// the intermission's, the last it takes).
void matchshot(const std::string &name) {
  std::vector<uint8_t> rgba;
  int32_t width = 0, height = 0;
  if (framepicture(rgba, width, height))
    writeshot(walk.matchonly ? name + "-" + pathnames[int(walk.path)] : name, width, height, rgba);
  if (walk.matchonly && (name == walk.until || name == "26-match-intermission")) {
    fflush(stdout);
    _Exit(0);
  }
}

// ---- the walk -------------------------------------------------------------------

bool settled() { return walk.frames >= walk.at + settleframes; }
void next(int32_t step) {
  walk.step = step;
  walk.at = walk.frames;
}

// The actions queued by a step, one a settled frame: a user's moves,
// presses and keys take their frames as a user's do.
struct action {
  enum kind { move, down, up, keydown, keyup, shoot } what;
  int32_t x = 0, y = 0;
  std::string name;
};
std::vector<action> queued;

void queuemove(int32_t x, int32_t y) { queued.push_back({action::move, x, y, ""}); }
void queueclick(const FEcontrol *c) {
  int32_t x = 0, y = 0;
  pointon(c, &x, &y);
  queuemove(x, y);
  queued.push_back({action::down, 0, 0, ""});
  queued.push_back({action::up, 0, 0, ""});
}
void queuekey(uint32_t vk, uint32_t scan) {
  queued.push_back({action::keydown, int32_t(vk), int32_t(scan), ""});
  queued.push_back({action::keyup, int32_t(vk), int32_t(scan), ""});
}
void queueshot(const std::string &name) { queued.push_back({action::shoot, 0, 0, name}); }

// Runs the next queued action once the last one has settled; false while
// actions are left.
bool runqueued() {
  if (queued.empty()) return true;
  if (!settled()) return false;
  const action a = queued.front();
  queued.erase(queued.begin());
  switch (a.what) {
    case action::move: pointermove(a.x, a.y); break;
    case action::down: pointerbutton(true); break;
    case action::up: pointerbutton(false); break;
    case action::keydown: userkey(uint32_t(a.x), uint32_t(a.y), a.y == 77 || a.y == 75, false); break;
    case action::keyup: userkey(uint32_t(a.x), uint32_t(a.y), a.y == 77 || a.y == 75, true); break;
    case action::shoot: shot(a.name); break;
  }
  walk.at = walk.frames;
  return false;
}

// A spot of the screen over no control, where the pointer rests for a picture.
constexpr int32_t restx = 300, resty = 420;

void firstrunroad() {
  if (!runqueued()) return;
  switch (walk.step) {
    case 0:  // the question the mode screen asks of a new user
      if (!exhibitionatrest() || walk.frames < 10) return;
      firstrundialog();
      queuemove(restx, resty);
      next(1);
      return;
    case 1:
      if (menulayer() < 1) return;
      queueshot("00-first-run-question");
      next(2);
      return;
    case 2:
      _Exit(0);
    default:
      return;
  }
}

void mainroad() {
  if (!runqueued()) return;
  switch (walk.step) {
    case 0:
      if (!exhibitionatrest() || walk.frames < 10) return;
      queuemove(restx, resty);
      queueshot("01-exhibition");
      next(1);
      return;
    case 1:
      if (FEcontrol *forward = controlwithhelp(gettext(0, 1531))) {
        int32_t x = 0, y = 0;
        pointon(forward, &x, &y);
        queuemove(x, y);
        queueshot("02-exhibition-help-line");
        queueclick(forward);
      }
      next(2);
      return;
    case 2:
      if (menucontrolcount() != consetcontrolcount || menulayer() != 0 || FElook.titlestep < FElook.titlesteps) return;
      queuemove(restx, resty);
      queueshot("03-controller-set-up");
      next(20);
      return;
    case 20:  // the first user's bindings, as the user list opens them
      if (conset.usercount < 1) return;
      concfgopen(conset.users[0].index(), conset.users[0].device());
      next(21);
      return;
    case 21:
      if (!onscreen(concfgscreen, concfgcontrolcount) || !settled()) return;
      queuemove(restx, resty);
      queueshot("03-controller-configuration");
      queueclick(&concfgshown.controls[concfgcbuttons]);
      next(22);
      return;
    case 22:
      if (menulayer() != 1) return;
      queuemove(restx, resty);
      queueshot("03-controller-configuration-capture");
      queuekey(0x1B, 1);  // Escape: nothing bound
      next(23);
      return;
    case 23:
      if (menulayer() != 0 || concfgshown.capturerow >= 0) return;
      queueclick(&concfgshown.controls[concfgcback]);
      next(24);
      return;
    case 24:
      if (menucontrolcount() != consetcontrolcount || menulayer() != 0 || FElook.titlestep < FElook.titlesteps) return;
      queuemove(restx, resty);
      queuekey(0x27, 77);  // the keyboard to the away side
      queueshot("04-controller-set-up-away");
      next(3);
      return;
    case 3:
      if (FEcontrol *play = controlwithhelp(gettext(0, 1532))) queueclick(play);
      next(6);
      return;
    case 7:  // the exhibition again after the match: its options screen
      if (!exhibitionatrest()) return;
      if (FEcontrol *options = controlwithhelp(gettext(0, 1551))) queueclick(options);
      next(30);
      return;
    case 30:  // the options screen once its title has slid in
      if (!onscreen(optionsscreen, optcontrolcount) || FElook.titlestep < FElook.titlesteps || !settled()) return;
      queuemove(restx, resty);
      queueshot("08-options");
      queueclick(&opt.controls[optbackcontrol]);
      next(31);
      return;
    case 31:  // back on the exhibition screen, then the mode screen
      if (!exhibitionatrest()) return;
      backtomodes();
      next(25);
      return;
    case 25:
      if (!onscreen(modescreen, modecontrolcount) || !settled()) return;
      queuemove(restx, resty);
      queueshot("08-mode");
      {  // the pointer on the first mode's item
        int32_t x = 0, y = 0;
        pointon(&modestate.controls[2], &x, &y);
        queuemove(x, y);
      }
      next(26);
      return;
    case 26:  // its preview plays a second after the focus came
      if (modestate.previewstate != previewplaying || walk.frames < walk.at + 30) return;
      queueshot("08-mode-preview");
      queueclick(&modestate.controls[3]);  // the season item: its leagues dialog
      next(28);
      return;
    case 28:
      if (menulayer() != 1 || !settled()) return;
      queuemove(restx, resty);
      queueshot("08-leagues-season");
      queueclick(&menutopcontrols()->children[2]);  // cancel
      next(29);
      return;
    case 29:
      if (!onscreen(modescreen, modecontrolcount) || !settled()) return;
      next(27);
      return;
    case 27:
      for (int32_t i = 0; i < menucontrolcount(); i++)
        if (menucontrols()[i].look == idlebuttonlook) {
          queueclick(&menucontrols()[i]);
          break;
        }
      next(8);
      return;
    case 8:
      if (menulayer() != 1) return;
      queuemove(restx, resty);
      queueshot("08-quit-confirmation");
      next(9);
      return;
    case 9:
      queueclick(&menutopcontrols()->children[0]);
      next(10);
      return;
    case 10:
      if (menucontrolcount() != featurelines || currentmenu->screenhandlers[0] == nullptr) return;
      queuemove(restx, resty);
      queueshot("09-feature");
      queuekey(0x20, 57);
      next(11);
      return;
    default:
      return;
  }
}

void tick() {
  const bool was = walk.inhook;
  walk.inhook = true;
  const uint32_t total = 1000u + walk.fraction;
  plat::advancetimers(total / 120u);
  walk.fraction = total % 120u;
  if (++walk.pass > passlimit) fail("limit");
  walk.inhook = was;
}

// The zone of the rink the puck is in: 0 the home team's end, 1 the
// neutral zone, 2 the away team's end.
int32_t puckzone() {
  const float z = puckactor->fz, line = float(rink.blueline);
  // The home team defends the end it does not attack.
  const bool homeattacksplus = (actors[0].flags & af_attackplus) != 0;
  if (z > -line && z < line) return 1;
  return (z >= line) == homeattacksplus ? 2 : 0;
}

// One pass of the match as it plays: the moments' pictures and the sound
// of the stretch.  The stretch ends at the intermission's picture, and the
// walk then leaves the match through its end word.
void matchstretch(bool running) {
  const int32_t flow = int32_t(mstate.flowword & 31);
  const int32_t pass = walk.inmatchpasses;
  if (!moments.faceoffshot) {
    moments.faceoff = flow == fs_refholds ? moments.faceoff + 1 : 0;
    if (moments.faceoff == faceoffpasses) {
      matchshot("20-match-faceoff");
      moments.faceoffshot = true;
      if (!walk.matchonly) {
        plat::headless::setaudiowav(walk.folder + "/20-match.wav");
        moments.sounding = true;
      }
    }
    return;
  }
  const bool live = running && replayactive == 0 && roadliveplay();
  static constexpr const char *zonenames[3] = {"21-match-home-end", "22-match-neutral-zone", "23-match-away-end"};
  const int32_t zone = live ? puckzone() : -1;
  for (int32_t z = 0; z < 3; z++) {
    moments.zone[size_t(z)] = z == zone ? moments.zone[size_t(z)] + 1 : 0;
    if (!moments.zoneshot[size_t(z)] && moments.zone[size_t(z)] == zonepasses) {
      matchshot(zonenames[z]);
      moments.zoneshot[size_t(z)] = true;
    }
  }
  const int32_t goals = teams[0].goals + teams[1].goals;
  const bool zonesseen = moments.zoneshot[0] && moments.zoneshot[1] && moments.zoneshot[2];
  if (goals == 0 && live && (zonesseen || pass >= goalfrompass) && pass - moments.shotat >= shotinterval) {
    roadshootpuck(0);
    moments.shotat = pass;
  }
  if (goals > 0 && moments.goalat < 0) moments.goalat = pass;
  if (!moments.goalshot && moments.goalat >= 0 && pass - moments.goalat == goalpasses) {
    matchshot("24-match-goal");
    moments.goalshot = true;
  }
  if (moments.goalshot && !moments.replayshot && replayactive != 0 && ++moments.replay == replaypasses) {
    matchshot("25-match-goal-replay");
    moments.replayshot = true;
  }
  moments.intermission = flow == fs_intermission ? moments.intermission + 1 : 0;
  if (!moments.intermissionshot && moments.intermission == intermissionpasses) {
    matchshot("26-match-intermission");
    moments.intermissionshot = true;
  }
  if (moments.intermissionshot || pass >= matchpasslimit) {
    if (moments.sounding) plat::headless::setaudiowav("");
    moments.sounding = false;
    if (!moments.goalshot || !moments.replayshot || !zonesseen)
      fprintf(stderr, "screenshots: the match reached its intermission without every picture (zones %d%d%d goal %d replay %d)\n",
              moments.zoneshot[0], moments.zoneshot[1], moments.zoneshot[2], moments.goalshot, moments.replayshot);
    mstate.endword = 1;
  }
}

// Between "play" and the match's end: pictures of the matchup and loading
// screens as they change, then of the match every so many passes, and its
// moments.
void inmatch() {
  if (FElook.loaded == 0) walk.leftfrontend = true;
  if (walk.leftfrontend && FElook.loaded != 0) {
    walk.inmatch = false;
    next(7);
    return;
  }
  const bool running = ringstopped() == 0 && mstate.endword == 0;
  tick();
  if (!running && walk.inmatchpasses == 0) {
    // The matchup and loading screens before the match: a picture now and
    // then while they show.
    if (mstate.endword == 0 && ++walk.waitpasses % 25 == 0 && walk.shotsinmatch < 4)
      shot("05-matchup-" + std::to_string(++walk.shotsinmatch));
    return;
  }
  // Once the match's loop runs, a stopped ring is a pause (the intermission's).
  if (mstate.endword != 0) return;
  walk.inmatchpasses++;
  if (walk.inmatchpasses % matchshotpasses == 0 && walk.inmatchpasses <= matchshotpasses * matchshots)
    shot("07-match-" + std::to_string(walk.inmatchpasses / matchshotpasses));
  matchstretch(running);
}

void scriptframe() {
  walk.frames++;
  if (walk.which == road::main)
    mainroad();
  else
    firstrunroad();
}

__attribute__((noinline)) void stephook() {
  if (walk.inhook || plat::currentthreadid() != walk.mainthread) return;
  if (displayready.load() == 0 || grfop_pending.load() > 0) return;
  walk.inhook = true;
  roadinputready();
  if (walk.inmatch) {
    inmatch();
  } else {
    tick();
    if (currentmenu != nullptr) addframehandler(scriptframe);
  }
  walk.inhook = false;
}

void trace(const char *step, int64_t) {
  if (std::strcmp(step, "frontend") == 0) {
    walk.inmatch = true;
    walk.step = 6;
  }
}

// The settings of a drawing path, written before the program reads them
// (the rest as a new user's).
void writepathsettings(drawpath path) {
  configrecord c{};
  readconfig(&c);
  c.render16bit = path == drawpath::soft16 ? 1 : 0;
  c.hardwareacceleration = path == drawpath::hardware ? 1 : 0;
  std::snprintf(c.morveldriver.data(), c.morveldriver.size(), "%s", path == drawpath::hardware ? "corona" : "");
  writeconfig(&c);
}

// One road in this process: the tree, the settings, the clocks and gamemain
// (which ends the process).  A road of the match alone draws it on its path.
[[noreturn]] void runroad(road which, const std::string &folder, uint32_t seed, bool matchonly, drawpath path,
                          const std::string &until) {
  walk.which = which;
  walk.folder = folder;
  walk.matchonly = matchonly;
  walk.path = path;
  walk.until = until;
  const std::string base = folder + "/.run-" + std::to_string(getpid());
  fs::create_directories(base + "/runtime");
  fs::permissions(base + "/runtime", fs::perms::owner_all);
  demotree tree = builddemotree(seed);
  if (which == road::firstrun) leavefirstrunopen(tree);
  std::string message;
  if (!writedemotree(base + "/tree", tree, seed, message)) {
    fprintf(stderr, "screenshots: %s\n", message.c_str());
    _Exit(2);
  }
  plat::setenvironment("XDG_RUNTIME_DIR", (base + "/runtime").c_str());
  plat::setenvironment("RINKGAME_DIR", (base + "/tree").c_str());
  plat::setenvironment("RINKGAME_BACKEND", "headless");
  plat::resetdrives();
  plat::setregistryfile((base + "/settings.txt").c_str());
  if (matchonly) writepathsettings(path);
  plat::faults().filediskroom.store(int64_t(200) << 20);
  const plat::localtime calendar{1999, 3, 14, 0, 15, 26, 53, 0};
  plat::setcalendar(&calendar);
  plat::setmanualclock(true);
  plat::setclock(100000);
  walk.mainthread = plat::currentthreadid();
  roadinputbegin(markermessage, fail);
  gamemaintrace = trace;
  // The title sequence's three pictures, each at the end of its wait.
  titlewaitended = [](int32_t picture) {
    static const char *const names[3] = {"00-title-1-licence", "00-title-2-logo", "00-title-3-title"};
    if (picture >= 0 && picture < 3) shot(names[picture]);
  };
  clockstephook.store(stephook);
  char name[] = "rinkgame";
  char *argv[] = {name, nullptr};
  exit(gamemain(1, argv));
}

int usage() {
  fprintf(stderr, "usage: screenshots FOLDER [--seed N] [--match 8bit|16bit|3d [--until NAME]]\n");
  return 2;
}

// One road of the walk: which, and whether it plays the match alone on a path.
struct roadrun {
  road which;
  bool matchonly;
  drawpath path;
};

}  // namespace

int main(int argc, char **argv) {
  std::string folder, until;
  uint32_t seed = 1;
  int32_t only = -1;
  for (int i = 1; i < argc; i++) {
    if (std::strcmp(argv[i], "--match") == 0 && i + 1 < argc) {
      const char *name = argv[++i];
      for (int32_t p = 0; p < 3; p++)
        if (std::strcmp(name, pathnames[p]) == 0) only = p;
      if (only < 0) return usage();
    } else if (std::strcmp(argv[i], "--until") == 0 && i + 1 < argc) {
      until = argv[++i];
    } else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
      const char *text = argv[++i];
      char *end = nullptr;
      errno = 0;
      const unsigned long long v = strtoull(text, &end, 10);
      if (text[0] < '0' || text[0] > '9' || errno != 0 || *end != 0 || v > 0xFFFFFFFFull) return usage();
      seed = uint32_t(v);
    } else if (argv[i][0] == '-' || !folder.empty()) {
      return usage();
    } else {
      folder = argv[i];
    }
  }
  if (folder.empty() || (!until.empty() && only < 0)) return usage();
  std::error_code e;
  fs::create_directories(folder, e);
  if (e) {
    fprintf(stderr, "screenshots: cannot make %s\n", folder.c_str());
    return 1;
  }
  std::vector<roadrun> roads = {{road::firstrun, false, drawpath::soft8},
                                 {road::main, false, drawpath::soft8},
                                 {road::main, true, drawpath::soft16},
                                 {road::main, true, drawpath::hardware}};
  if (only >= 0) roads = {{road::main, true, drawpath(only)}};
  int result = 0;
  for (const roadrun &r : roads) {
    fflush(stdout);
    const pid_t child = fork();
    if (child < 0) return 1;
    if (child == 0) runroad(r.which, folder, seed, r.matchonly, r.path, until);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      fprintf(stderr, "screenshots: a road ended with status %d\n", status);
      result = 1;
    }
  }
  for (const auto &entry : fs::directory_iterator(folder, e))
    if (entry.path().filename().string().rfind(".run-", 0) == 0) fs::remove_all(entry.path(), e);
  return result;
}
