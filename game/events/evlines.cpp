// The line, referee, goalie and panel-cue hooks.
#include "events/evlines.h"

#include <cmath>
#include <initializer_list>

#include "data/crand.h"
#include "events/announcer.h"
#include "events/crowdcue.h"
#include "events/evhooks.h"
#include "events/pbp.h"
#include "events/rinkspeech.h"
#include "events/sfxtable.h"
#include "events/swing.h"

#include "engine/actors.h"
#include "engine/flow.h"
#include "engine/gamedata.h"
#include "engine/presflow.h"
#include "engine/replay.h"
#include "engine/rules.h"
#include "present/overlay.h"

namespace {

// Swing kinds of these hooks.
enum : int32_t { sw_newline = 6, sw_playerremark = 14, sw_goaliepull = 22, sw_teamremark = 29 };
// Panels.
enum : int32_t { panel_homeline = 9, panel_awayline = 10, panel_offside = 12, panel_onside = 20, panel_refsignal = 65 };
constexpr int32_t sfxwhistle = 40;
constexpr int32_t directorpull = 1;  // the audio director's goalie-pull request
constexpr int32_t cue_homecheer = 10;
constexpr int32_t saidopening = 0;
constexpr int32_t nearline = 240;  // beyond the goal line, this near

// Play counts as running when it is not stopped and no faceoff is pending; evplayerline stays
// silent otherwise.
bool playrunning() { return !playstopped() && faceoffpending() == 0; }
// Rejects null as well as actors whose index is at or past playercount, so the hooks that call it
// first can read team and name without further tests.
bool isplayer(const actor *a) { return a != nullptr && a->index < playercount; }
// The mask leaves 0 or 1, which keeps the result a valid index into teams and makes 1 - team the
// opponent.
int32_t teamof(const actor *a) { return a->ownteam & 1; }
int32_t intensity() { return pbpintensity(pbpsituation); }
int32_t nameof(const actor *a) { return a != nullptr ? pbpplayername(a) : -1; }
bool coin() { return (crand() & 1) != 0; }

}  // namespace

// ---- lines -------------------------------------------------------------------------

void evplayerline(actor *player, int32_t index) {
  // Index is tested against the table before it is used, so 7 or a negative value posts nothing.
  if (!isplayer(player) || index < 0 || index >= int32_t(linekinds.size()) || !playrunning()) return;
  const int32_t team = teamof(player);
  // A numerical advantage overrides the caller's index. With 5 on the ice against 4, index 6
  // becomes 1 and the event carries kind 3 instead of 65; the short-handed side keeps its own
  // index.
  if (teams[0].onice != teams[1].onice && teams[size_t(team)].onice > teams[size_t(1 - team)].onice) index = 1;
  pbppost(18, {pbpteamword(team), intensity(), linekinds[size_t(index)], nameof(player)});
}

// The swing gauge moves whether or not play is running. One random number is drawn when play is
// stopped, so the shared crand sequence advances even though no line is posted.
void evnewline(actor *player) {
  if (!isplayer(player)) return;
  if (playrunning())
    evplayerline(player, 2);
  else
    crand();  // the stopped-play line would be 0 or 3; it is not described
  swingadd(sw_newline, teamof(player));
}

// The panel cue goes out even with play stopped, as only the spoken line tests for running play.
// The coin is also tossed before that test, so it uses up a random number either way; it picks
// kind 65 or 33.
void evlinechange(actor *player) {
  if (!isplayer(player)) return;
  evlinecue(teamof(player));
  evplayerline(player, coin() ? 6 : 5);
}

// Team 0 gets the home panel and every other value the away panel.
void evlinecue(int32_t team) { overlaypost(team == 0 ? panel_homeline : panel_awayline); }

void evoffsidecue() { overlaypost(panel_offside); }

void evonsidecue() { overlaypost(panel_onside); }

// ---- the referee ---------------------------------------------------------------------

void refwhistle() { playsfx2d(sfxwhistle); }

void refsignal() {
  if (!indrill()) overlaypost(panel_refsignal);
}

void refnoop() {}
void evrefnoop() {}

// ---- the goalie ------------------------------------------------------------------------

void evgoaliepull(actor *goalie) {
  if (!isplayer(goalie)) return;
  const int32_t team = teamof(goalie);
  // The last argument is 2 only when the goalie's team trails: 2 goals against 3 gives 2, while 3
  // against 3 or a lead gives 1.
  pbppost(40, {intensity(), nameof(goalie), teams[size_t(team)].goals < teams[size_t(1 - team)].goals ? 2 : 1});
  // A replay skips the team inset, but the post and the swing still happen.
  if (replayplayback == 0) showteaminset(team);
  swingadd(sw_goaliepull, team);
}

void evgoaliepulledcue(actor *goalie) {
  if (!isplayer(goalie)) return;
  evhookdo.audiorequest(directorpull, 0);
  pbppost(927, {intensity(), nameof(goalie), pbpteamword(teamof(goalie))});
}

// ---- empty hooks -------------------------------------------------------------------------

void evnoop3() {}
void evnoop() {}
void evnoopteam() {}
void evnoopflow() {}
void evnoopstat() {}

// ---- remarks nothing calls yet -------------------------------------------------------------

void evpucknearnet(actor *player) {
  if (!isplayer(player)) return;
  const int32_t team = teamof(player);
  // The absolute value lets one test serve both ends of the rink. The result is negative while the
  // puck is in front of the goal line.
  const float beyond = std::fabs(puckactor->fz) - float(rink.goalline);
  if (beyond > 0.0f && beyond <= float(nearline)) pbppost(8, {nameof(player), intensity(), pbpteamword(team)});
  // Only the team that gained the puck last has its gain time renewed; the other team's player
  // leaves it alone.
  if (evstate.lastgainteam == team) evstate.lastgaintime = mstate.gameclock;
  crowdreceivecue(player);
}

void evplayerremark(actor *player) {
  if (!isplayer(player)) return;
  pbppost(9, {nameof(player), intensity(), pbpteamword(teamof(player))});
  crowdreceivecue(player);
  swingadd(sw_playerremark, teamof(player));
}

void evhomecrowdcheer() {
  // Arms the flag that evfaceoffdraw tests and clears at the very start of the first period.
  setsaidflag(saidopening, 1);
  evhookdo.crowdcue(cue_homecheer);
}

// Neither actor is tested here; a null one is posted as name -1.
void evplayerpairremark(actor *player, actor *other) { pbppost(77, {intensity(), nameof(player), nameof(other)}); }

void evpassingpairremark(actor *player, actor *other) { pbppost(88, {nameof(player), nameof(other), intensity(), 3}); }

void evplayeragainremark(actor *player) {
  pbppost(122, {nameof(player), nameof(player), intensity()});
  pbppost(120, {});
}

void evplainremark() { pbppost(120, {}); }

void evplayeronlyremark(actor *player) { pbppost(83, {nameof(player), intensity()}); }

void evteamremark(int32_t team) {
  // Reduces the argument to 0 or 1 before it reaches the team word and the swing gauge.
  team &= 1;
  if (coin())
    pbppost(74, {intensity(), pbpteamword(team)});
  else
    pbppost(341, {});
  swingadd(sw_teamremark, team);
}

void evplayerkindremark(actor *player, int32_t index) {
  constexpr std::array<int32_t, 4> kinds = {3, 5, 9, 17};
  // Indexes outside the four kinds are dropped, not clamped; index 2 posts kind 9.
  if (index < 0 || index > 3) return;
  pbppost(53, {intensity(), nameof(player), kinds[size_t(index)]});
}
