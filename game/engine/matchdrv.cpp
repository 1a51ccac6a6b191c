// The match driver and frame pacing.
#include "engine/matchdrv.h"

#include <cstring>

#include "ai/teamai.h"
#include "cpu.h"
#include "data/activate.h"
#include "data/config.h"
#include "data/stats.h"
#include "engine/actors.h"
#include "engine/anim.h"
#include "engine/animctl.h"
#include "engine/animset.h"
#include "engine/flow.h"
#include "engine/gameclock.h"
#include "engine/gamedata.h"
#include "engine/gamemain.h"
#include "engine/gamemem.h"
#include "mem.h"
#include "engine/lines.h"
#include "engine/matchlaunch.h"
#include "engine/matchtick.h"
#include "engine/pairgeom.h"
#include "engine/presflow.h"
#include "engine/replay.h"
#include "engine/stateblk.h"
#include "engine/tickcmd.h"
#include "engine/ctrl.h"
#include "events/matchaudio.h"
#include "events/gsnd.h"
#include "events/pbp.h"
#include "events/rinkspeech.h"
#include "events/storyline.h"
#include "events/swing.h"
#include "events/evhooks.h"
#include "frontend/dispman.h"
#include "frontend/fonts.h"
#include "frontend/ingame.h"
#include "frontend/matchup.h"
#include "frontend/pausemenu.h"
#include "mouse.h"
#include "pending.h"
#include "present/director.h"
#include "present/overlay.h"
#include "present/ovlpanels.h"
#include "present/scene.h"
#include "setbig.h"
#include "startup.h"
#include "systask.h"
#include "timer.h"

int32_t framebase = 0;
int32_t latecount = 0;
int32_t framelag = 0;
int32_t skippacing = 0;
int32_t clockstep = clockunitspertick;

namespace {

constexpr int32_t replaysize = 200000;
constexpr uint32_t instantreplaybits = (1u << 10) | (1u << 11);
constexpr int32_t latelimit = 10;
constexpr int32_t laglimit = 10;
constexpr int32_t linerequest = 59;  // the line-change request byte of a line table

// The working set-up word's flag of options changed while paused, and the
// strategy pending bit in each team's flag byte.
constexpr uint32_t changedwhilepaused = 1u << 16;
constexpr uint8_t strategypending = 0x40;

void clearlinerequests(int32_t homelines, int32_t awaylines) {
  gdput8(homelines + linerequest, 0);
  gdput8(awaylines + linerequest, 0);
}

void clearstrategypending() {
  for (int32_t side = 0; side < 2; side++) {
    int32_t flags = teamblock(side) + team_strategy + 3;
    gdput8(flags, uint8_t(gdget8(flags) & ~strategypending));
  }
}

// The name of a roster entry or user record, cut to its field and terminated.
void copyname(char *out, size_t size, int32_t offset, int32_t field) {
  size_t n = size - 1 < size_t(field) ? size - 1 : size_t(field);
  memcpy(out, &gamedata[size_t(offset)], n);
  out[n] = 0;
}

void setmarkers() {
  for (int32_t i = 0; i < playercount; i++) {
    actor &a = actors[size_t(i)];
    if (a.active == 0 || a.figure < 0) continue;
    int32_t slot = a.controller;
    int32_t holds = puckactor->holder == i ? 1 : 0;
    char name[32];
    int32_t names = config.names;
    if (names == 2 && a.rosterslot < 20) {
      copyname(name, sizeof name, teamblock(a.ownteam) + team_rosters + rosterentrysize * a.rosterslot + rostername,
               rosterentrysize - rostername);
      setfiguremarkerat(a.figure, name, slot, holds);
    } else if (names == 3 && slot >= 0 && slot < gd_userrecordcount) {
      copyname(name, sizeof name, gd_userrecords + gd_userrecordsize * slot + 24, 32);
      setfiguremarkerat(a.figure, name, slot, holds);
    } else {
      setfiguremarker(a.figure, slot, holds);
    }
  }
}

void pacing(int32_t now) {
  if (skippacing != 0) {
    skippacing = 0;
    framelag = 0;
    return;
  }
  if ((replayplayback != 0 && replayatnormalspeed() == 0) || iscyrix != 0) {
    framelag = 0;
    return;
  }
  int32_t lag = now - framebase - clockticks(mstate.gameclock);
  if (lag > 0) {
    latecount++;
    if (latecount > latelimit) {
      framebase = now - clockticks(mstate.gameclock);
      latecount = 0;
    }
  } else {
    latecount = 0;
  }
  if (lag < 0) {
    framebase += (lag - 1) / 2;
    lag = 0;
  } else if (pauseactive() != 0 || lag > laglimit) {
    framebase = now - clockticks(mstate.gameclock);
    lag = 0;
  }
  framelag = lag;
}

}  // namespace

void setplayermarkers() { setmarkers(); }

int32_t clockticks(int32_t clock) { return int32_t(int64_t(clock) * 4 / clockunitspertick); }

void syncframeclock() { framebase = timerticks.load() - clockticks(mstate.gameclock); }

int32_t nexttickinput() {
  if (replayplayback != 0) return replayreadtick(&currenttick);
  ringpopoperation pop = controllerring.pop.load();
  if (pop == nullptr || pop(&currenttick) == 0) return 0;
  teamhornbuttons(currenttick);
  return 1;
}

void recordtickinput() {
  // The flow holds the recording-pause bit while a stoppage is played out.
  bool paused = flowstoppagebit() != 0;
  if (replayplayback != 0) return;
  if (!paused && replayrecording != 0) {
    replayappend(currenttick);
  } else if (!paused && replayrecording == 0) {
    if (replayexists() != 0) {
      replayplayback = 0;
      replayrecord(1);
    }
  } else if (paused && replayrecording != 0) {
    replaydiscontinuity(currenttick);
  }
}

void startmatch() {
  // A new match starts from the motion records and the pair cache of a fresh
  // process: an earlier match of this one leaves its values there (a
  // record's turn and spin, the cached distances behind their cleared bits).
  for (motionrecord &m : motions) m = motionrecord{};
  paircache.fill(pairentry{});
  setrinksize();
  initzonepoints();
  applymatchsettings();
  replayreset();
  initanimstates(62, 1);
  setgameclock(0);
  loadmatchscene();
  loadoverlayfonts();
  loadanims();
  registermatchblocks();
  setbig(nullptr);
  replayalloc(replaysize);
  openmatchview();
  setplayviewport();
  dmansetfade(38010);
  setviewmode(1);
  initmatchaudio();
  ctrlsetdeferred(cyclecamera);
  config.reversecam = 0;
  matchupfree();
  setupfigures();
  evmatchreset();
  gdput16(gd_resume, 0);
  presentreset();
  PENDING("the presentation flow's start step");
  finishscenetextures();
  gmreset();
  replayfromfile = 0;
  pauseclearlock();
  animmatchswitch = 1;
  gdput32(gd_worksetup, gdget32(gd_worksetup) & ~changedwhilepaused);
  clearlinerequests(gd_workhomelines, gd_workawaylines);
  clearstrategypending();
  presentupdate();
  ringstart();
}

void playmatch() {
  if (ringstopped() != 0) ringstart();
  framebase = timerticks.load() - clockticks(mstate.gameclock);
  while (mstate.endword == 0 || replayplayback != 0) {
    if (appactivecheckgame(config.hardwareacceleration) != 0) {
      removekeyhook();
      libexit();
    }
    matchframe();
  }
  if (ringstopped() == 0) ringstop();
  if (mstate.endword == 1 || (mstate.endword == 2 && gamekind() == gk_attract)) clearendmark();
}

void matchframe() {
  rinkspeechservice();
  systemtask(0);
  gmprocess();
  if (replayplayback != 0) replayspeedstep();
  clockstep = int32_t(4.0 * 83.25 + 0.5);
  while (nexttickinput() != 0) {
    if (mstate.stoppagecountdown >= 0) mstate.stoppagecountdown -= currenttick.elapsed();
    matchtick();
    recordtickinput();
    systemtask(0);
    if (mstate.flowword & instantreplaybits) queueinstantreplay();
  }
  setmarkers();
  PENDING("the presentation's copy of the puck-contact word");
  // During a slowed replay the figures are posed between ticks, at the time
  // the playback has reached; otherwise at their animations' frames.
  if (replayplayback != 0 && replayinterpolate != 0)
    posedrawfigures(1, replayframetime());
  else
    posedrawfigures(0, 0);
  systemtask(0);
  noframehook();
  int32_t now = timerticks.load();
  pacing(now);
  placedrawfigures(framelag);
  drawmatchscene(now);
  systemtask(0);
  momentumdraw();
  presentframe();
}

void endmatch() {
  ringdetach();
  pauseclearlock();
  replayfree();
  PENDING("the presentation flow's end step");
  statisfree();
  closematchaudio();
  GSNDclose();
  freeanimstates();
  animslots.fill(-1);
  freeanims();
  freeoverlayfonts();
  overlayfree();
  freematchscene();
  PENDING("the arena's extra block");
  if (ringstopped() == 0) ringstop();
  PENDING("the presentation scratch block");
  fontexit();
  gmclear();
  ctrlexit();
  setmouselimits(0, 0, 640, 480);
  matchendhook();
  if (gdget32(gd_magic) == gd_highlightmagic) {
    restorehighlightsettings();
    writeconfig(&config);
  }
  PENDING("the match font");
}

void restartmatch() {
  statsendgame();
  // The match's user records stay; every other statistic starts again.
  constexpr int32_t usersize = gd_userrecordcount * gd_userrecordsize;
  uint8_t *keep = static_cast<uint8_t *>(reservegamemem("LOOP", usersize, 0));
  if (keep != nullptr) {
    memcpy(keep, &gamedata[gd_userrecords], usersize);
    memset(&gamedata[gd_stats], 0, gd_statssize);
    memcpy(&gamedata[gd_userrecords], keep, usersize);
    purgememadr(keep);
  } else {
    // Without the block the statistics around the user records are cleared.
    memset(&gamedata[gd_stats], 0, gd_userrecords - gd_stats);
    memset(&gamedata[gd_userrecords + usersize], 0, gd_stats + gd_statssize - (gd_userrecords + usersize));
  }
  clearlinerequests(gd_hometeam + team_lines, gd_awayteam + team_lines);
  gdput32(gd_setup, setupword() & ~changedwhilepaused);
  gdput32(gd_options, optionsword() & ~((1u << 29) | (1u << 30)));
  clearstrategypending();
  // The working copies, as a new match has them.
  memcpy(&gamedata[gd_workoptions], &gamedata[gd_options], 8);
  memcpy(&gamedata[gd_workhomelines], &gamedata[gd_hometeam + team_lines], linetablesize);
  memcpy(&gamedata[gd_workawaylines], &gamedata[gd_awayteam + team_lines], linetablesize);
  // Each team's first goalie (line-table byte 52) starts again as the goalie
  // of record (line byte 8) and as having played (byte 9), as a new match
  // has him; a line index past the 20 lines marks nothing.
  for (int32_t side = 0; side < 2; side++) {
    int32_t goalie = gdget8(teamblock(side) + team_lines + 52);
    if (goalie >= 20) continue;
    gdput8(statline(side, goalie) + 8, 1);
    gdput8(statline(side, goalie) + 9, 1);
  }
  audiorequest(0, 0);
  pbpenable(1);
  replayrewind();
  registermatchblocks();
  PENDING("the presentation flow's restart steps");
  pauseclose(0);
}

int32_t gameaborthook(const char *) {
  pbpdumplog();
  return 1;
}

void matchendhook() {}
