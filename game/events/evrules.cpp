// The penalty, stoppage and manpower hooks.
#include "events/evrules.h"

#include <initializer_list>

#include "data/config.h"
#include "data/crand.h"
#include "data/gamestats.h"
#include "data/userstats.h"
#include "events/announcer.h"
#include "events/evhooks.h"
#include "events/gsnd.h"
#include "events/pbp.h"
#include "events/rinkspeech.h"
#include "events/sfxtable.h"
#include "events/swing.h"

#include "engine/actors.h"
#include "engine/flow.h"
#include "engine/gameclock.h"
#include "engine/gamedata.h"
#include "engine/presflow.h"
#include "engine/replay.h"
#include "engine/rules.h"
#include "engine/staterng.h"
#include "present/overlay.h"

// Turns whistles, penalties, line calls, manpower changes and penalty shots into play-by-play
// events, panels, crowd cues, swing changes and statistics. The hooks share little: several set
// pbpsituation, which intensity() reads back while an event's values are built, and the line-rule
// and penalty-time hooks remember earlier calls in evrules. A team or actor out of range ends most
// hooks early, while a missing name travels on in the event as -1. Code that adds to the game or
// user statistics first checks that no replay is running.
evrulesstate evrules = {{0, 0}, 0};

namespace {

// Swing kinds of these hooks.
enum : int32_t { sw_linerule = 15, sw_whistle = 25, sw_manpower = 26 };
// Panels.
enum : int32_t { panel_covered = 14, panel_stoppage = 15, panel_kind4 = 17, panel_kind6 = 18, panel_kind10 = 19,
                 panel_penalty = 26, panel_delayed = 27 };
// Crowd cues.
enum : int32_t { cue_boo1 = 1, cue_boo2 = 2, cue_cheer5 = 10 };
constexpr int32_t sfxwhistle = 40;
constexpr int32_t saidfrozen = 1;
constexpr int32_t saidannouncement = 6;
constexpr uint8_t pf0_delayed = 0x08;  // playflags[0]: a delayed penalty is signalled
constexpr int32_t ejectedbit = 0x20, misconductbit = 0x10;

bool replaying() { return replayplayback != 0; }
// Rejects null as well as actors past the players, so a hook can test its argument once and then
// index by team.
bool isplayer(const actor *a) { return a != nullptr && a->index < playercount; }
// The mask keeps the result at 0 or 1, which makes both the array index and the opposite team, 1 -
// team, valid.
int32_t teamof(const actor *a) { return a->ownteam & 1; }
int32_t intensity() { return pbpintensity(pbpsituation); }
int32_t nameof(const actor *a) { return isplayer(a) ? pbpplayername(a) : -1; }
// Slots 0..19 have names; any other slot, such as -1 for nobody, becomes -1 in the event.
int32_t slotname(int32_t team, int32_t slot) { return slot >= 0 && slot < 20 ? pbprostername(team & 1, slot) : -1; }
bool validteam(int32_t team) { return team == 0 || team == 1; }
bool german() { return config.language == lang_german; }
bool coin() { return (crand() & 1) != 0; }
bool puckfrozen() { return currentstate(puckactor) == bs_pcupcontrol; }

// The first player of a team in a goalie's slot, null when none.
const actor *goalieof(int32_t team) {
  // Each team owns six consecutive actors: team 0 has 0..5 and team 1 has 6..11. Slots 18 and 19
  // are the goalies'.
  for (int32_t i = team * 6; i < team * 6 + 6; i++) {
    const actor &a = actors[size_t(i)];
    if (a.active != 0 && a.rosterslot >= 18 && a.rosterslot < 20) return &a;
  }
  return nullptr;
}

// What a length class adds: penalty seconds and minutes; 0 for a class the
// log does not count.
struct penaltylength {
  int32_t severity, seconds, minutes;
};
// Seconds go to the team block, minutes to the player's line and the user's record. Class 2, for
// example, adds 240 seconds and 4 minutes.
constexpr std::array<penaltylength, 4> lengthclasses = {{{1, 120, 2}, {2, 240, 4}, {4, 300, 5}, {16, 600, 10}}};

}  // namespace

// Zero works as "nothing announced yet" for the penalty time, because a stored value has a band of
// 1..5 in its low bits.
void evrulesreset() { evrules = {{0, 0}, 0}; }

// Leaves penaltytimememory alone, so a penalty time already announced is not repeated merely
// because the period ended.
void evclearlineruletimes() { evrules.lineruletimes = {0, 0}; }

int32_t evpenaltycode(int32_t infraction) { return infraction >= 0 && infraction < 40 ? infraction : 0; }

int32_t penaltytimeband(int32_t s) {
  // The bands have gaps between them: 60..115 gives 0, for instance. Each is at least two seconds
  // wide, so a caller that skips one second can still land in it.
  if (s >= 116 && s <= 119) return 1;
  if (s >= 46 && s <= 59) return 2;
  if (s >= 29 && s <= 30) return 3;
  if (s >= 19 && s <= 20) return 4;
  if (s >= 9 && s <= 10) return 5;
  return 0;
}

// ---- whistles ------------------------------------------------------------------------

void evwhistle(actor *player, int32_t kind) {
  // Without a player there is no team to credit, so not even the stoppage kind is set.
  if (player == nullptr) return;
  const int32_t team = teamof(player);
  swingadd(sw_whistle, team);
  // Set for every kind, including those the switch below has no event or panel for.
  setstoppagekind(uint8_t(kind));
  const int32_t name = nameof(player);
  switch (kind) {
    case 4:
      overlaypost(panel_kind4);
      break;
    case 5:
      // The last value tells a loose puck (holder below 0, giving 1) from a held one (2).
      pbppost(29, {intensity(), name, pbpteamword(team), puckactor->holder < 0 ? 1 : 2});
      overlaypost(panel_covered);
      break;
    case 6:
      pbppost(33, {intensity(), name});
      overlaypost(panel_kind6);
      break;
    case 8:
      // The engine keeps no hand-pass mark: a kind-8 whistle is a puck
      // covered or out of play.
      setsaidflag(saidfrozen, 1);
      if (puckfrozen()) {
        // Must come before the post, since intensity() reads pbpsituation while the event's values
        // are built. The same order holds in the branches and cases below.
        pbpsituation = 0x1001;
        // The last toucher may be nobody, so his index is checked before it reaches the actor
        // table.
        const int32_t t = mstate.lasttoucher;
        pbppost(3, {name, intensity(), 8, t >= 0 && t < playercount ? nameof(&actors[size_t(t)]) : -1});
      } else {
        pbpsituation = 0x1000;
        pbppost(27, {intensity(), 2, name});
      }
      // A kind-8 whistle shows no panel in a drill or a shootout; kind 9 below leaves it out only
      // in a drill.
      if (!indrill() && !inshootout()) overlaypost(panel_stoppage);
      break;
    case 9:
      pbpsituation = 0x1000;
      pbppost(27, {intensity(), coin() ? 1 : 16, name});
      if (!indrill()) overlaypost(panel_stoppage);
      break;
    case 10:
      pbpsituation = 0x1000;
      pbppost(27, {intensity(), 8, name});
      overlaypost(panel_kind10);
      break;
    default:
      break;
  }
}

void evdelayedwhistle(int32_t kind) {
  // Kinds from 15 up are the infractions, the same limit evpenaltycrowd and logpenalty use; only
  // these show the panel.
  if (kind > 14) overlaypost(panel_delayed);
  setstoppagekind(uint8_t(kind));
  pbpsetexcitement(0);
  speechsaid(0, 13, 1);
  pbppost(39, {});
  // Kinds 1 and 2 get the event but no whistle sound from here.
  if (kind != 1 && kind != 2) playsfx2d(sfxwhistle);
  if ((mstate.playflags[0] & pf0_delayed) != 0) pbppost(31, {0, intensity()});
}

// ---- penalties called --------------------------------------------------------------

void evpenaltycrowd(actor *offender, int32_t infraction, int32_t flag) {
  // Kinds below 15 are no infractions and get neither a panel nor a crowd reaction.
  if (!isplayer(offender) || infraction < 15) return;
  overlaypost(panel_penalty);
  // A penalty on team 1 is cheered and ends here, so everything below is about an offender of team
  // 0.
  if (teamof(offender) == 1) {
    evhookdo.crowdcue(cue_cheer5);
    return;
  }
  // The first branch wins when flag is set, so infraction 35 posts its event 32 only with flag 0.
  // Infractions 29 and 30 draw no boos either way.
  if (flag != 0 && infraction != 29 && infraction != 30) {
    evhookdo.crowdcue(coin() ? cue_boo1 : cue_boo2);
  } else if (infraction == 35) {
    evhookdo.crowdcue(coin() ? cue_boo1 : cue_boo2);
    const int32_t shooter = penshotshooter();
    pbppost(32, {intensity(), shooter >= 0 && shooter < playercount ? nameof(&actors[size_t(shooter)]) : -1,
              nameof(goalieof(0))});
  }
}

void evdelayedpenalty(int32_t kind, actor *offender, actor *other) {
  // A missing offender gives -1 instead of a team word, and the event is still posted.
  const int32_t offenderteam = isplayer(offender) ? pbpteamword(teamof(offender)) : -1;
  // Kind 3 has its own event and needs no second player; kinds 0..2 share event 30, and any other
  // kind is dropped.
  if (kind == 3) {
    pbppost(31, {offenderteam, intensity()});
    pbpforce(0);
    return;
  }
  if (kind < 0 || kind > 2) return;
  // The event takes a single bit, not the index: kind 2 becomes 4.
  constexpr std::array<int32_t, 3> signals = {1, 2, 4};
  pbppost(30, {intensity(), offenderteam, isplayer(other) ? pbpteamword(teamof(other)) : -1, nameof(offender),
            nameof(other), signals[size_t(kind)]});
  pbpforce(0);
}

void evpenaltyduring(actor *) { pbppost(948, {intensity()}); }

void evpenaltyassessed(int32_t homeslot, int32_t awayslot) {
  // Each slot belongs to a fixed team, 0 then 1. A slot outside 0..19 becomes -1, so one side can
  // be left out.
  pbppost(940, {intensity(), slotname(0, homeslot), slotname(1, awayslot)});
}

void evrepeatoffender(int32_t servingslot, int32_t offenderslot, int32_t team) {
  if (!validteam(team)) return;
  // Both slots are looked up in the same team: one player serves, the other offended.
  pbppost(941, {intensity(), slotname(team, servingslot), slotname(team, offenderslot)});
}

void evpenalty(int32_t slot, int32_t team, int32_t infraction, int32_t flag) {
  if (!validteam(team)) return;
  // Infraction 29 has no event 7, but event 939 can still follow when flag is set.
  if (infraction != 29) {
    pbppost(7, {intensity(), evpenaltycode(infraction), pbpteamword(team), slotname(team, slot), 0});
    pbpforce(0);
  }
  if (flag != 0) pbppost(939, {intensity(), slotname(team, slot), pbpteamword(team)});
  pbpforce(0);
}

void logpenalty(int32_t slot, int32_t team, int32_t infraction, int32_t lengthclass) {
  // A replay runs over play that was already logged; counting it again would double the penalty.
  if (replaying() || !validteam(team)) return;
  // A code the summary's texts do not hold is the plain one.
  const int32_t code = infraction - 15;
  // Infractions 15..46 are kept as they are; 14 or 47, for example, is written as 0. The entry is
  // made even when the length class is unknown.
  addpenaltyentry(mstate.periodsplayed, team, slot, code >= 0 && code <= 31 ? infraction : 0, lengthclass);
  const int32_t line = evline(team, slot);
  // Has to happen before the ejected test at the end: infraction 30 sets the bit here, and the
  // announcement is then skipped for that same penalty. A negative line means the player has no
  // stat line, so each write to it is guarded.
  if (line >= 0 && infraction == 30) gdput8(line + pl_flags, uint8_t(gdget8(line + pl_flags) | ejectedbit));
  const penaltylength *length = nullptr;
  for (const penaltylength &c : lengthclasses)
    if (c.severity == lengthclass) length = &c;
  // A class missing from the table adds no penalty, seconds or minutes to any total.
  if (length != nullptr) {
    evteamadd(team, te_penalties, 1);
    evteamadd(team, te_penaltyseconds, length->seconds);
    if (line >= 0) {
      // Skaters hold slots 0..17 and goalies the ones above; their lines keep penalty minutes in
      // different fields, so the wrong choice would write over another statistic.
      const bool skater = slot < 18;
      evlineadd8(team, slot, skater ? int32_t(pl_pim) : int32_t(pl_goaliepim), length->minutes);
      // The misconduct mark is kept for skaters only, and the OR preserves an ejection already
      // marked in the same byte.
      if (skater && lengthclass == 16) gdput8(line + pl_flags, uint8_t(gdget8(line + pl_flags) | misconductbit));
    }
    statsaddpim(team, length->minutes);
  }
  // The announcer leaves a drill and an ejected player alone.
  const bool ejected = line >= 0 && (gdget8(line + pl_flags) & ejectedbit) != 0;
  if (!indrill() && !ejected) announceinfraction(slot, team, infraction, lengthclass);
  // Set even when the announcement was left out.
  setsaidflag(saidannouncement, 1);
}

// ---- the box -----------------------------------------------------------------------

void evpenaltytime(int32_t team, int32_t slot, int32_t seconds) {
  // Bands exist only below two minutes, so longer times need no lookup.
  if (!validteam(team) || seconds >= 120) return;
  const int32_t band = penaltytimeband(seconds);
  if (band == 0) return;
  const int32_t name = slotname(team, slot);
  // The band is at most 5 and so fits under the factor of 8, which gives each pair of name and
  // band its own number: name 100 in band 3 is 803. At 30 and again at 29 seconds the number is
  // the same, and only the first posts.
  const int32_t memory = name * 8 + band;
  if (memory == evrules.penaltytimememory) return;
  // The band goes out as one bit, so band 4 is sent as 8.
  pbppost(23, {intensity(), 1 << (band - 1), pbpteamword(team), name});
  evrules.penaltytimememory = memory;
}

void evpenaltyreleased(int32_t slot, int32_t team) {
  if (!validteam(team)) return;
  // The player is named from his own team, but the team word is the opponent's.
  pbppost(938, {intensity(), slotname(team, slot), pbpteamword(1 - team)});
  pbpforce(0);
}

void evpenaltycontinues(int32_t slot, int32_t team) {
  if (!validteam(team)) return;
  pbppost(937, {intensity(), slotname(team, slot)});
  pbpforce(0);
}

void evpenaltyended(int32_t slot, int32_t team) {
  if (!validteam(team)) return;
  // The fixed 2 sets this apart from evmanpower's use of event 934, which sends 4 or 1 in that
  // place.
  pbppost(934, {intensity(), slotname(team, slot), 2, pbpteamword(team), pbpteamword(1 - team)});
  pbpforce(0);
}

void evmanpower(int32_t player, int32_t slot, int32_t team, int32_t secondteam, int32_t flag, int32_t major) {
  // The player number packs team and slot: 27 is team 1, slot 7. Anything outside 0..39 has no
  // name.
  const int32_t name = player >= 0 && player < 40 ? slotname(player / 20, player % 20) : -1;
  if (!validteam(team)) return;
  // Slot -1 ends the hook after event 934, so the swing gauge does not move.
  if (slot == -1) {
    pbppost(934, {intensity(), name, flag != 0 ? 4 : 1, pbpteamword(team), pbpteamword(1 - team)});
    pbpforce(0);
    return;
  }
  // With the same team in both places event 935 comes first, and event 936 still follows.
  if (team == secondteam) {
    pbppost(935, {intensity(), name, pbpteamword(secondteam)});
    pbpforce(0);
  }
  pbppost(936, {intensity(), major != 0 ? 4 : 1});
  swingadd(sw_manpower, team);
  // Only team was checked above, so secondteam needs its own test before it is used as a side.
  if (validteam(secondteam)) swingadd(sw_manpower, secondteam);
}

void evboxend(int32_t team) {
  if (replaying() || !validteam(team)) return;
  showteaminset(team);
}

// ---- power plays ---------------------------------------------------------------------

void countshorthanded(int32_t team) {
  if (!validteam(team)) return;
  // The statistics are written in pairs, a chance for one team and a short-handed time for the
  // other, and only outside a replay; notepowerplay runs either way.
  if (!replaying()) {
    evteamadd(team, te_ppchances, 1);
    evteamadd(1 - team, te_timesshorthanded, 1);
    statsaddppchance(team);
    statsaddshorthanded(1 - team);
  }
  notepowerplay(team);
}

void evpowerplay() {
  // Even strength is ruled out here, so the team picked below really has more men.
  if (teams[0].onice == teams[1].onice || replaying()) return;
  const int32_t pp = teams[0].onice > teams[1].onice ? 0 : 1;
  // Five against three gives 2; every other advantage is reported as 1. The last value of the
  // event is 1 once the team has a chance counted, so it depends on whether countshorthanded ran
  // first.
  const int32_t difference = teams[size_t(pp)].onice - teams[size_t(1 - pp)].onice;
  pbppost(24, {pbpteamword(pp), pbpteamword(1 - pp), intensity(), difference == 2 ? 2 : 1,
            evteamget(pp, te_ppchances) != 0 ? 1 : 0});
}

// ---- offside and icing ---------------------------------------------------------------

void evlinerule(actor *player) {
  if (!isplayer(player)) return;
  const int32_t team = teamof(player);
  swingadd(sw_linerule, team);
  // The older time must be saved before the newer one overwrites it.
  evrules.lineruletimes[1] = evrules.lineruletimes[0];
  evrules.lineruletimes[0] = int16_t(mstate.secondsleft);
  // A cleared time (0) is no earlier whistle of the period.
  const int32_t drop = evrules.lineruletimes[1] - evrules.lineruletimes[0];
  // The clock counts down, so the older time is the larger: whistles at 700 and 655 seconds are 45
  // apart and post the remark. At 60 or more apart nothing is posted.
  if (evrules.lineruletimes[1] > 0 && drop < 60 && pbpenabled() != 0)
    pbppost(136, {nameof(player), intensity(), pbpteamword(team)});
  // The team that crossed the line: the icing's clearing team.
  const bool clearplus = (icingstate() & ic_clearplus) != 0;
  const bool swapped = (mstate.playflags[0] & pf_endsswitched) != 0;
  // The clearing direction gives team 0 for plus, and switched ends turn that round: plus with
  // switched ends is team 1.
  const int32_t crossing = ((clearplus ? 0 : 1) ^ (swapped ? 1 : 0)) & 1;
  const bool alternative = internationalrules() == 1 || internationalrink() == 1;
  // Under the international setting a call against the other team gets a bare event; otherwise
  // side tells whether the call's team differs from the crossing one.
  if (alternative && team != crossing) {
    pbppost(945, {intensity()});
  } else {
    const int32_t side = team != crossing ? 1 : 0;
    const int32_t toucher = icingtoucher() % playercount;
    const actor *crosser = &actors[size_t(toucher)];
    // German commentary is given the two teams where the others get players. The toucher is named
    // only if he belongs to the crossing team, else -1 is sent.
    if (german())
      pbppost(28, {intensity(), pbpteamword(team), pbpteamword(crossing), -1, -1, side});
    else
      pbppost(28, {intensity(), nameof(player), teamof(crosser) == crossing ? nameof(crosser) : -1, -1, -1, side});
  }
  // The crowd reacts only while team 0 has fewer men: boos when the player called is on team 1, a
  // cheer otherwise.
  if (teams[1].onice > teams[0].onice) evhookdo.crowdcue(team == 1 ? cue_boo2 : cue_cheer5);
}

// ---- penalty shots -------------------------------------------------------------------

void evpenaltyshot(int32_t shooter, int32_t goalie) {
  if (shooter < 0 || shooter >= playercount) return;
  const actor *s = &actors[size_t(shooter)];
  // A goalie index out of range is allowed and becomes null, giving -1 as his name or slot; a bad
  // shooter index has already ended the hook.
  const actor *g = goalie >= 0 && goalie < playercount ? &actors[size_t(goalie)] : nullptr;
  const int32_t team = teamof(s);
  // Shootout attempts count here too, since the shootout test comes after.
  if (!replaying()) evteamadd(team, te_penaltyshots, 1);
  if (!inshootout()) {
    pbppost(119, {nameof(s), nameof(g), intensity()});
    return;
  }
  // The shootout's shooter is the rink announcer's.
  announceshooter(s->rosterslot, team, g != nullptr ? g->rosterslot : -1);
}

void evpenaltyshotstart(actor *shooter) {
  if (!isplayer(shooter)) return;
  pbppost(121, {nameof(shooter), intensity()});
}
