// The front-end shell: the front end's one call from the outer loop, from
// opening the database to the tear-down; the front-end music and its re-queue
// task; the pre-match progress word.
#include "frontend/frontend.h"

#include <cstring>
#include <ctime>

#include "data/config.h"
#include "data/dbfile.h"
#include "data/dbleague.h"
#include "data/dbrate.h"
#include "data/dbsettings.h"
#include "data/league.h"
#include "data/savelist.h"
#include "debug.h"
#include "engine/actors.h"
#include "engine/gamedata.h"
#include "engine/gamemain.h"
#include "events/gsnd.h"
#include "events/gsndspeech.h"
#include "events/gsndstream.h"
#include "events/fesound.h"
#include "events/soundflags.h"
#include "frontend/exbase.h"
#include "frontend/felook.h"
#include "frontend/fonts.h"
#include "frontend/matchup.h"
#include "frontend/menu.h"
#include "frontend/modescreen.h"
#include "frontend/pointer.h"
#include "frontend/texts.h"
#include "plat/clock.h"
#include "randnum.h"
#include "shape.h"
#include "snd.h"
#include "systask.h"
#include "timer.h"

// Runs the front end from start to tear-down around one shared word, the exit code. frontend seeds
// the random numbers, opens the database, starts sound, texts, menus and graphics, enters the
// first screen and then loops over system tasks, menu processing and presenting until a screen
// sets the code through frontendplay or frontendquit. frontendexit reads the same code to choose
// between the matchup path and fading the sound out. The music is kept going by a timed system
// task, which has to be removed before the sound layer closes.
int32_t frontendexitcode = 0;
uint8_t attractrunning = 0;
uint8_t attractuserstop = 0;
femusicqueryproc femusicquery = SNDstreamqueued;
int32_t hotkeydebuglevel = 0;

namespace {

// "Current League" of the quick start, and the game kind it counts as.
constexpr int32_t quickstartleague = 1999;
constexpr int32_t quickstartkind = 8;
// The music task's period, and the stream state below which it re-queues.
constexpr int32_t musicseconds = 30;
// Twice the 30 second period, taking the stream's state as milliseconds, so at least one check
// falls in the last minute before the music runs dry.
constexpr int32_t musicrequeuebelow = 60000;
constexpr int32_t musicfade = 100;
// The wait is 5 ticks longer than the fade, so the volume is down before the stream is closed.
constexpr int32_t stopfade = 50, stopwait = 55;

int32_t loadprogress = 0;
// One slot only: a second delayedstreamplay before the handler runs replaces the file of the
// first.
int32_t delayedfile = 0;

// The calendar time in seconds, read from the system's time of day (through
// the platform, whose calendar a test can fix).
uint32_t calendarseconds() {
  const plat::localtime now = plat::getlocaltime();
  std::tm t{};
  // std::tm counts years from 1900 and months from 0, so March 1999 goes in as 99 and 2.
  t.tm_year = now.year - 1900;
  t.tm_mon = now.month - 1;
  t.tm_mday = now.day;
  t.tm_hour = now.hour;
  t.tm_min = now.minute;
  t.tm_sec = now.second;
  // A negative value leaves it to mktime to decide whether daylight saving applies.
  t.tm_isdst = -1;
  return static_cast<uint32_t>(std::mktime(&t));
}

int32_t tickrate() {
  // Loaded once, so the test and the result see the same value; a rate that is zero or negative
  // counts as 120.
  const int32_t f = timerfrequency.load();
  return f > 0 ? f : 120;
}

// Plays the delayed file once its tick has passed (word 1 holds the tick).
void delayedstreamhandler(menuword *args) {
  if (getticks() <= static_cast<int32_t>(args[1])) return;
  // Removed before playing, so the file starts once and not on each later pass.
  removescreenhandler(delayedstreamhandler, args[0]);
  GSNDstreamplayrow(delayedfile, femusicrate);
}

}  // namespace

int32_t frontend(int32_t) {
  seedrandomnum(calendarseconds());
  // Nothing has been started at this point, so a failed open returns without going through
  // frontendexit.
  if (!frontendopendb()) {
    showstartupmessage(msg_installation);
    return 0;
  }
  frontendstart();

  frontendfirstscreen();
  femusic(1);

  while (frontendexitcode == 0) {
    systemtask(0);
    menuprocess();
    menupresent();
  }
  frontendexit();
  // Code 2 becomes 0 here; only a match start is reported as 1.
  return frontendexitcode == 1 ? 1 : 0;
}

void frontendfirstscreen() {
  int32_t kind = config.currentmode;
  // Only kind 0 is reclassified; as 8 it fails the test for 0 and 2 below and leads to the mode
  // screen.
  if (kind == 0 && config.currentleague == quickstartleague) kind = quickstartkind;
  if (gdget16(gd_resume) == 2 || (kind != 0 && kind != 2)) {
    gotoscreen(modescreen, 0, 0, 0, 0);
  } else {
    DBselectuser(nullptr, 0);
    DBloadleague();
    gotoscreen(exbasescreen, kind == 2 ? 1 : 0, 0, 0, 0);
  }
}

bool frontendopendb() {
  if (DBopen() != DB_OK) return false;
  // Cleared first, so a missing or short chunk cannot leave settings from an earlier run behind.
  std::memset(DBsettings.b, 0, sizeof DBsettings.b);
  int32_t size = 0, count = 0;
  void *chunk = DBgetchunk(DBK_settings, &size, &count);
  if (chunk != nullptr && size >= static_cast<int32_t>(sizeof DBsettings.b)) {
    std::memcpy(DBsettings.b, chunk, sizeof DBsettings.b);
  } else {
    debugprint("frontend: the match settings (key 11) are missing or short (%d bytes); using zero settings\n",
               static_cast<int>(size));
  }
  DBfree(&chunk);
  return true;
}

void frontendstart() {
  savelist.count = -1;
  if (savelist.selection == 0) savelist.selection = -1;
  highlightlist.count = -1;
  if (highlightlist.selection == 0) highlightlist.selection = -1;

  // The layers are opened in the reverse of the order in which femusicstop closes them.
  if (nosound == 0) {
    GSNDinit(6);
    FEsoundinit();
    GSNDspeechinit(0);
    GSNDstreamopen();
  }
  loadtexts(0, textfilefront + textlanguagefile(config.language));

  menustart();
  fontload(1);
  FEgfxinit();
  loadteamlogos();

  addeventhandler(controlevents);
  delayedfile = 0;
}

void frontendexit() {
  // Input is cut off first, so the last menuprocess and the tear-down get no further events
  // through this handler.
  removeeventhandler(controlevents);
  menuprocess();
  removesystemtask(femusictask);
  FEgfxexit();

  // Has to come before the frees below: the matchup screen runs while logos, menus and texts are
  // still loaded.
  if (frontendexitcode == 1) {
    DBrateteams();
    matchupscreen();
  }

  freeteamlogos();
  menuend();
  for (int32_t slot = 0; slot < textslots; slot++) freetexts(slot);

  // On the way to a match the sound is left running; prematchspeechdone stops it later.
  if (frontendexitcode == 1) {
    matchupintro();
  } else if (frontendexitcode == 2) {
    femusicstop(1);
  }
}

void frontendquit() { frontendexitcode = 2; }
void frontendplay() { frontendexitcode = 1; }

void femusic(int32_t start) {
  if (start != 0)
    GSNDstreamplayrow(femusicfile, femusicrate);
  else
    GSNDstreamqueue(femusicfile, 0);
  if (config.musicvolume > 0) GSNDstreamvol(config.musicvolume, musicfade);
  // Added on a start only, as the task itself calls femusic(0) and would otherwise add itself
  // again. At 120 ticks a second the period is 3600 ticks.
  if (start != 0) addsystemtask(femusictask, musicseconds * tickrate(), musicseconds * tickrate());
}

int32_t femusictask(int32_t, int32_t) {
  int32_t files = 0, state = 0;
  femusicquery(&files, &state);
  // With one file left and a state of 45000 the music is queued again; with two files queued
  // nothing happens.
  if (files <= 1 && state < musicrequeuebelow) femusic(0);
  return 0;
}

void femusicstop(int32_t fade) {
  if (fade != 0) {
    GSNDstreamvol(0, stopfade);
    const int32_t start = getticks();
    while (getticks() - start < stopwait) systemtask(0);
  }
  GSNDstreamclose();
  GSNDspeechclose();
  FEsoundclose();
  GSNDclose();
}

void setloadprogress(int32_t value) { loadprogress = value; }
int32_t getloadprogress() { return loadprogress; }

void prematchspeechdone() {
  femusicstop(0);
  // Advanced after the sound has closed, so whoever sees the new value finds the stream and the
  // sound layer already shut.
  loadprogress++;
}

void delayedstreamplay(int32_t file) {
  GSNDstreamvol(0, tickrate());
  delayedfile = file;
  // At 120 ticks a second the handler is due 140 ticks from now, 20 after the fade has ended.
  addscreenhandler(delayedstreamhandler, 0, getticks() + tickrate() + 20, 0, 0);
}

// A league in its final round whose series is decided by this match: the
// winner of the match had won half of the series' games before it.
int32_t championshiptest() {
  const uint8_t *league = leaguerecord();
  if (league == nullptr || leaguebyte(lg_round) != 3) return 0;
  const int32_t home = gdget8(gd_homeid), away = gdget8(gd_awayid);
  if (teams[0].goals == teams[1].goals) return 0;
  const int32_t winner = teams[0].goals > teams[1].goals ? home : away;
  const int32_t position = leagueteamslot(winner);
  if (position < 0) return 0;
  // A series of 7 gives 3, so a winner with 3 earlier wins has just taken the fourth. The wins
  // must not yet include this match when this is called.
  const int32_t half = leagueshort(lg_serieslength) / 2;
  for (int32_t slot = 0; slot < lg_bracketslots; slot++) {
    if (leaguebyte(lg_bracket + slot) == position && leaguebyte(lg_wins + slot) == half) return 1;
  }
  return 0;
}

void setdebuglevel(int32_t value) { hotkeydebuglevel = value; }

int32_t presentonce() {
  menupresent();
  return 0;
}

bool cursorshapesize(int32_t *width, int32_t *height) {
  if (matchcursor.shape == nullptr) return false;
  if (width != nullptr) *width = shapewidth(matchcursor.shape);
  if (height != nullptr) *height = shapeheight(matchcursor.shape);
  return true;
}
