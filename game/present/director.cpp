// The broadcast director: what the main camera shows, event by event.
#include "present/director.h"

#include <array>
#include <vector>

#include "engine/ctrl.h"
#include "engine/presflow.h"
#include "engine/replay.h"
#include "engine/rules.h"
#include "frontend/grpanel.h"
#include "frontend/ingame.h"
#include "pending.h"
#include "randnum.h"
#include "timer.h"
#include "present/camctrl.h"
#include "present/camera.h"
#include "present/camscript.h"
#include "present/detail.h"
#include "present/dirshots.h"
#include "present/figure.h"
#include "present/params.h"
#include "present/particles.h"
#include "present/scene.h"
#include "present/wipe.h"
#include "present/randguard.h"

// Decides what the main camera shows. directorevent turns a presentation event into a script
// number, directorplay loads that script into the shared director state, and directorupdate steps
// it each tick, or calls autocut while the game camera is on. A pause first freezes the camera;
// after eight seconds, or at once in an intermission, the current play is put aside and filler
// scripts run until directorresume brings it back. Most entry points do nothing while
// replayplayback is set.
directorstate director;
int32_t humancontrollers() {
  int32_t home = 0, away = 0;
  ctrlgetsidecounts(&home, &away);
  return home + away;
}

namespace {

// The scripts each presentation event chooses among.
const std::array<std::vector<int16_t>, 16> eventcandidates = {{
    {16, 25, 34, 0, 14, 48, 46, 45, 3, 64, 20, 57, 66, 67, 62, 72, 82, 80, 83, 88, 92, 93},
    {43, 15, 49, 50, 51, 20, 47, 4, 17, 2, 67, 62, 72, 71, 77, 78, 79, 85, 86, 87, 90, 91},
    {19},
    {18},
    {52, 54, 56, 55, 58, 59},
    {24, 23, 35, 60},
    {5, 6, 7, 35, 61},
    {39, 38, 19},
    {37, 36, 18},
    {32, 31, 1, 30},
    {29, 28, 27, 26},
    {22, 21, 44, 75, 53},
    {13, 12, 11},
    {10, 9, 8},
    {70, 40, 68, 69, 71, 67, 72, 41, 63},
    {33, 42, 76, 81, 84, 89},
}};

void fireworks(int32_t on) {
  director.fireworks = uint8_t(on);
  if (on != 0)
    fireworksstart();
  else
    fireworksstop();
}

// Rejects a script the current renderer or detail setting can't show. The rating test is
// inclusive: a minrating of 2 passes with offplayarena at 2 and fails at 1.
bool scripteligible(int32_t script) {
  const camscriptentry &d = camscriptdir[size_t(script)];
  const bool hardware = renderabout != nullptr;
  if ((d.flags & csf_3d) != 0 && !hardware) return false;
  if ((d.flags & csf_software) != 0 && hardware) return false;
  if ((d.flags & csf_gouraud) != 0 && hasgouraud == 0) return false;
  if ((d.flags & csf_flat) != 0 && hasgouraud != 0) return false;
  return d.minrating <= presswitches.offplayarena;
}

// Leaves out the script played last, so a shot does not repeat while another is eligible. Event 2
// lists only script 19; right after 19 has played nothing is left, and the first entry, 19, is
// returned again. The event indexes the table directly and must be 0 to 15.
int32_t choosecandidate(int32_t event) {
  const std::vector<int16_t> &list = eventcandidates[size_t(event)];
  std::vector<int16_t> eligible;
  for (int16_t s : list)
    if (s != director.lastscript && scripteligible(s)) eligible.push_back(s);
  if (eligible.empty()) return list[0];
  return eligible[randomnum() % eligible.size()];
}

}  // namespace

void directorinitstate() {
  director.intermission = 0;
  director.goalcampending = 0;
  // Makes the next directorupdate open with a wipe, once.
  director.firstupdate = 1;
  director.pausestate = 0;
  director.usercam = 0;
  director.eventhold = 0;
  director.donecb = nullptr;
  director.forcegamecam = 0;
  director.mode = dm_idle;
  director.savedmode = -1;
  director.lastjump = 0;
  directorsprayreset();
  currentcamera = &cameractxs[0];
  camjumpto({-3610, 4323, -5532});
  camlookat(94, 500, -1132);
  setdetail(3);
}

// The struct's defaults leave firstupdate at 0, so no opening wipe follows until directorinitstate
// sets it.
void directorrestartstate() {
  director = directorstate{};
  dirshotsrestart();
}

// The director's play is held for an event's shots: its mode and done
// call are kept, to come back through directorresumecb.
static void directorholdplay() {
  director.pausestate = 2;
  // -1 means no mode is kept yet. A mode already kept stays, so a filler script's own mode can't
  // replace it.
  if (director.savedmode == -1) director.savedmode = director.mode;
  director.saveddonecb = director.donecb;
  director.saveddonearg = director.donearg;
  director.donecb = directorresumecb;
  director.donearg = 12345;
}

// The pause state picks the work: 0 runs the play, 1 waits with the camera frozen, and anything
// else steps the filler script.
void directorupdate(int32_t now) {
  const presentrandguard randguard("directorupdate");
  if (replayscreenactive() != 0) return;
  director.donecalled = 0;
  if (director.firstupdate != 0) {
    if (renderabout != nullptr || sceneparams.soft16 != 0) screenwipestart(2);
    director.firstupdate = 0;
  }
  switch (director.pausestate) {
    case 0:
      if (director.mode == dm_script)
        runcamscript(now);
      else if (director.mode == dm_gamecam)
        autocut(now);
      break;
    case 1:
      // An event started with flag 1 holds the pause on its own shot, so no filler takes over.
      if (director.eventhold != 0) break;
      // At 120 timer ticks a second the wait is 960 ticks.
      if (now - director.pausestart >= 8 * timerfrequency.load() || director.intermission != 0) {
        camfrozen = 0;
        directorholdplay();
        directoreventcam();
        // The filler gets its first step now; the switch would reach it only on the next update.
        runcamscript(now);
      }
      break;
    default: runcamscript(now); break;
  }
  if (debuginfopanel >= 0) GRsetpanelvalue(debuginfopanel, 0);
}

// A pending goal goes before the intermission. directorevent(4, 2) sets goalcampending again, so
// later calls keep choosing goal shots until it is cleared.
void directoreventcam() {
  if (director.goalcampending != 0)
    directorevent(4, 2);
  else if (director.intermission != 0)
    directorevent(14, 0);
  else
    directorevent(1, 0);
}

// Acts only on the mark that directorholdplay stores, and then chooses the next filler afresh from
// the current flags.
void directorresumecb(int32_t argument) {
  if (argument == 12345) directoreventcam();
}

// Flag 1 keeps the event for directorresume and sets the hold; flag 2 asks events 4 and 11 for
// their fireworks shots.
void directorevent(int32_t event, int32_t flags) {
  const presentrandguard randguard("directorevent");
  if (replayplayback != 0) return;
  director.pendingevent = (flags & 1) != 0 ? event : -1;
  int32_t choice = -1;
  int32_t withfireworks = 0;
  if (event == 11 && (flags & 2) != 0) {
    choice = 53;
    withfireworks = 1;
  } else if (event == 15) {
    // A spot within 400 of the centre on both axes gets script 42 or 33 at random; others go by
    // quadrant. For example x 2000, z -3000 gives 84.
    const int32_t x = faceoffspotx(), z = faceoffspotz();
    if (x >= 400 || x <= -400 || z >= 400 || z <= -400)
      choice = z >= 0 ? (x >= 0 ? 76 : 81) : (x >= 0 ? 84 : 89);
    else
      choice = (randomnum() & 1) != 0 ? 42 : 33;
  } else if (event == 4) {
    const bool s = lastscoringside() >= 0;
    if ((flags & 2) != 0) {
      // Camera targets for figures start at 24, so featured figure 3 becomes target 27; with
      // nobody featured figure 0 is used.
      chosentarget = (present.featured >= 0 ? present.featured : 0) + 24;
      director.goalcampending = 1;
      withfireworks = 1;
      choice = s ? 59 : 56;
    } else if ((randomnum() & 1) != 0) {
      choice = s ? 55 : 52;
    } else {
      choice = s ? 58 : 54;
    }
  } else {
    choice = choosecandidate(event);
  }
  director.lastscript = choice;
  directorplay(choice);
  // Must follow directorplay: its directorstop puts the fireworks out when no goal is pending, and
  // clears eventhold too.
  if (withfireworks != 0) fireworks(1);
  if ((flags & 1) != 0) director.eventhold = 1;
  if ((event >= 5 && event <= 8) || choice == 18 || choice == 19) benchlodscale = 1.0f;
}

void directorplay(int32_t n) {
  directorstop();
  const camscriptentry &d = camscriptdir[size_t(n)];
  director.script = int16_t(n);
  director.position = d.offset;
  director.commandsleft = d.commands;
  director.mode = dm_script;
  director.lastjump = 0;
  director.wait = 0;
  currentcamera = &cameractxs[0];
  camselectwithtarget(0, -1);
  camsetzoomlevel(50);
  director.widening = rinkinternational != 0 && (d.flags & csf_widen) != 0 ? 360 : 0;
  setviewmode(1);
  setdetail(0);
  setplayerdetail(0);
}

// Also clears the user camera, the hold and the soft limits, so callers set theirs after this
// call. Fireworks go on burning while a goal is pending.
void directorstop() {
  if (director.mode == dm_script) {
    director.position = -1;
    director.commandsleft = 0;
    camstopeases();
  }
  director.mode = dm_idle;
  director.eventhold = 0;
  cleardetailboost();
  director.usercam = 0;
  camstopeases();
  camsoftlimits = 0;
  if (director.goalcampending == 0) fireworks(0);
}

void directorpause() {
  if (replayplayback != 0 || director.pausestate != 0) return;
  if (director.intermission != 0) directorstop();
  director.savedpendingevent = director.pendingevent;
  director.pausestate = 1;
  director.pausestart = timerticks.load();
  camfrozen = 1;
  // Kept so that directorresume can tell whether controllers joined or left meanwhile.
  director.pausecontrollers = humancontrollers();
}

void directorresume() {
  if (replayplayback != 0) return;
  // Moves the wait's start by the time paused: a pause from tick 1000 to 1600 adds 600, so the
  // script waits out only what was left.
  if (director.wait != 0) director.waitstart += timerticks.load() - director.pausestart;
  if (director.forcegamecam != 0) {
    director.forcegamecam = 0;
    directorgamecam(0);
  } else if (director.savedmode != -1) {
    director.donecb = director.saveddonecb;
    director.donearg = director.saveddonearg;
    switch (director.savedmode) {
      case dm_script:
        // The event is raised again from the start and may choose another script; with no event
        // kept, nothing is started here.
        if (director.savedpendingevent >= 0) directorevent(director.savedpendingevent, 1);
        break;
      case dm_gamecam: directorgamecam(0); break;
      case dm_player: directorplayer(director.savedplayer, 0); break;
      case dm_pair: directorpair(director.savedpair[0], director.savedpair[1]); break;
      default: break;
    }
  } else if (director.mode == dm_gamecam && humancontrollers() != director.pausecontrollers) {
    directorgamecam(0);
  }
  director.pausestate = 0;
  director.savedmode = -1;
  camfrozen = 0;
}

void directorhandover() {
  director.position = -1;
  director.commandsleft = 0;
  camstopeases();
  camfrozen = 0;
  detailwide();
  // In state 2 the play's done call is already kept, and a second hold would overwrite it.
  if (director.pausestate != 2) {
    directorholdplay();
  }
  director.savedusercam = director.usercam;
  director.usercam = 0;
}

void directorrestart() {
  directoreventcam();
  // Restored after directoreventcam, because starting a script clears usercam.
  director.usercam = director.savedusercam;
  runcamscript(timerticks.load());
}

// Takes effect at the next directorresume, where it goes before any kept mode and is used up.
void directorforcegamecam() { director.forcegamecam = 1; }

void directorsetdone(directordonecb cb, int32_t argument) {
  if (replayplayback != 0) return;
  director.donecb = cb;
  director.donearg = argument;
}

void directorhalt() {
  if (replayplayback != 0) return;
  director.position = -1;
  director.commandsleft = 0;
  camstopeases();
}

int32_t directorhumancount() { return humancontrollers(); }

int32_t directorinreplay() { return replayplayback; }

void startwipe() { screenwipestart(0); }
