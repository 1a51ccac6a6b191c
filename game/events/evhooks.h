// The match event hooks: statistics, commentary events and crowd cues.
//
// The engine and the AI call a hook at each event that matters to the
// statistics or the commentary.  The hooks count it in the team event blocks
// and the player lines of the game-data block's statistics area, append
// game-summary entries, call the per-user recorders, move the swing gauge,
// cue the crowd and post play-by-play events.  While a replay plays back the
// counting is skipped: the replay runs the same ticks through the same
// hooks.
#pragma once

struct actor;

#include <cstdint>

#include "events/evclock.h"
#include "events/evlines.h"
#include "events/evpasses.h"
#include "events/evplay.h"
#include "events/evrules.h"

// ---- the hook state that decides the engine's requests ------------------------

// What a shot or a goal reads of the events before it: kept as the match
// state block "EVHOOKS", so that a replay from a keyframe and a saved game
// take the decisions live play took.  Times are game-clock units; evnever
// marks a time that has not happened.
constexpr int32_t evnever = -1000000000;
struct evhookstate {
  int32_t lastposthit;     // the puck rang off a post or the crossbar
  int32_t lastbigrush;     // a rush with two or more attackers to spare
  int32_t lastgaintime;    // a team gained the puck ...
  int8_t lastgainteam;     // ... this one, -1 none
  uint8_t breakaway;       // 1 while a breakaway runs
  int8_t breakawayplayer;  // its carrier (actor index), -1 none
  uint8_t closeshot;       // the last stopped home shot came from inside the zone
  uint8_t slowshot;        // the last shot was slower than 100.0
  int16_t lastshotx, lastshotz;  // where the last shot was taken
};
constexpr int32_t evhookblockbytes = 21;
extern evhookstate evstate;
// Registers "EVHOOKS" with the match's state blocks (after the AI's).
void registerevhookblock();

// The rest of the hooks' shared state, set at match start.
struct evcommonstate {
  int32_t linenumber[2];   // the last reported line of each team
  int32_t lineenergy[2];   // and its energy, 0..4096
  int32_t shotcounts[2];   // the shots of the last shots summary
  int32_t scoresituation;  // the last reported score situation, -1 none
  int32_t bucket;          // periodbucket's c + 1
};
extern evcommonstate evcommon;

// What the hooks ask of the crowd, the audio director, the organ, the arena
// and the presentation (tests put their own in front).  The goal light is
// null until the arena has one: a goal then lights nothing.  The highlight
// requests are null until an instant replay can end (its end is a hook of
// the in-game menu layer): a request shown now would hold the match in its
// replay for ever.
struct evhookops {
  void (*crowdcue)(int32_t cue);
  int32_t (*audiorequest)(int32_t code, int32_t argument);
  int32_t (*organplaycue)(int32_t cue);
  void (*organstop)();
  void (*requestreplay)(int32_t priority, int32_t time, int32_t kind, int32_t subject, int32_t value1, int32_t value2);
  void (*setflashrate)(int32_t rate);
  void (*goallight)(int32_t end, int32_t time);
  void (*armteamhorn)(int32_t team);
  int32_t (*playsfxat)(int32_t effect, float x, float z);
};
extern const evhookops evhookdirect;
extern evhookops evhookdo;

// Match start: resets the hooks' state.
void evmatchreset();
// Once a tick: follows the play situation.
void tracksituation();
// A chance test before an optional remark: passes with probability 1 / (c + 1),
// c growing from 0 to 5 through a period.
int32_t periodbucket();

// ---- the statistics area ---------------------------------------------------------

// The game-data offset of a team's event block and of a player's line; -1
// for a team outside 0..1 or a roster slot outside 0..19.
int32_t evteamblock(int32_t team);
int32_t evline(int32_t team, int32_t slot);
// A signed 16-bit counter of a team's event block, and adding to it (it
// wraps as stored); nothing for a bad team.
int32_t evteamget(int32_t team, int32_t field);
void evteamadd(int32_t team, int32_t field, int32_t amount);
// A byte of a team's event block (the shots by period), added to as stored.
void evteambyteadd(int32_t team, int32_t field, int32_t amount);
// A byte and a 16-bit word of a player's line, added to as stored; nothing
// for a bad team or slot.
void evlineadd8(int32_t team, int32_t slot, int32_t byte, int32_t amount);
void evlineadd16(int32_t team, int32_t slot, int32_t byte, int32_t amount);

// The game summary: a goal (assistants -1 for none, flags 1 power play, 2
// short-handed, 4 empty net), a penalty and a period marker (value 0 a
// start, 1 an end; period 255 the shootout).  1 when stored, 0 when the
// summary already holds its 256 entries.
int32_t addsummaryentry(int32_t period, int32_t team, int32_t scorer, int32_t assist1, int32_t assist2, int32_t flags);
int32_t addpenaltyentry(int32_t period, int32_t team, int32_t player, int32_t infraction, int32_t flagbits);
int32_t addperiodentry(int32_t period, int32_t value);
// The entries stored so far, 0..256 (a damaged count reads as full).
int32_t summarycount();

// The roster index the per-user recorders take for an actor: its user slot
// 0..11 when a user controls it, else -1 for a home and -2 for an away one.
int32_t statplayerindex(const actor *a);
// The actor's index 0..15, -1 for none.
int32_t actorindexof(const actor *a);
// The pre-game matchup fact (0..3) that the matchup screen chose, armed
// again for the match; the broadcast opening posts it once.
void setmatchupfact(int32_t fact);
void evmatchupfact();
extern int32_t matchupfact;
extern int32_t matchupfactarmed;
// Notes that a goalie who has not played is in net.
void notegoaliechange(int32_t slot, int32_t otherslot, int32_t side);
// A period starts.
void evperiodstart(int32_t period);
// The period clock reached 0:00.
void evperiodend(int32_t period);
// A second of the period clock passed.
void evclocksecond(int32_t period, int32_t secondsleft);
// The period clock is in a warning band.
void evclockwarning(int32_t period, int32_t secondsleft);
// Counts the second in the attacking zones.
void tallyattacktime();
// Counts the second for the leading team.
void tallyleadtime();
void evgoal(int32_t credit, int32_t review);
void evgoalnocredit(int32_t side);
void evgoalreview();
// A goal refused by the video review (reason 0..2): the team of the
// engine's last call, its last toucher the player.
void evgoaldisallowed(int32_t reason);
void evgameendwin();
void evgameendtie();
void evpenaltyshotstart(actor *shooter);
void evfightstart(actor *first, actor *second);
void evfightend(actor *winner, actor *other, int32_t kind);
// The fighter who dropped his gloves second, and his opponent.
void evfightblow(actor *a, actor *opponent);
// The first punch of a fight's exchange.
void evfightbrewing(actor *a);
// A fight move: 0 a grab holds, 1 a block breaks the hold, 2 a heavy punch lands, 3 a punch is blocked or misses.
void evfightpunch(actor *puncher, actor *target, int32_t kind);
// The fighters' health values for the commentary: nothing 50 or more apart.
void evfightstanding(actor *first, actor *second, int32_t firsthealth, int32_t secondhealth);
// A line changes on the fly, a new line is chosen (each naming the side's
// centre), the line cue of a side.
void evlinechange(actor *centre);
void evnewline(actor *centre);
void evlinecue(int32_t side);
// The goalie who left his net (or came back to it).
void evgoaliepull(actor *goalie);
// The puck rang off a post or the crossbar.
void evpostshot();
// A whistle for a stoppage of the given kind.
void evwhistle(actor *a, int32_t kind);
// The crowd's answer to a penalty call (kind 35 names the penalty shooter).
void evpenaltycrowd(actor *a, int32_t kind, int32_t severity);
// A delayed penalty: 0-2 signalled (0 the call, 1 the extra attacker, 2
// the other team's), 3 the offender's team back to full strength.
void evdelayedpenalty(int32_t kind, actor *offender, actor *other);
// A penalty whose whistle blows at once.
void evpenaltyduring(actor *offender);
// Clears the penalty statistic line before an assessment.
void statlinepenaltyreset();
// Penalties of both teams assessed together (the home and the away roster slot).
void evpenaltyassessed(int32_t homeslot, int32_t awayslot);
// A power play begins: the team with more skaters has it.
void evpowerplay();
// A player of the team serves a penalty for another (roster slots).
void evrepeatoffender(int32_t servingslot, int32_t offenderslot, int32_t team);
// A penalty goes to the box (stacked: it waits behind others).
void evpenalty(int32_t slot, int32_t side, int32_t kind, int32_t stacked);
// Logs a penalty in the game summary and the statistics.
void logpenalty(int32_t slot, int32_t side, int32_t kind, int32_t severity);
// Counts a power-play chance (or a short-handed goal) of the side.
void countshorthanded(int32_t side);
// A second of a penalty passed: its seconds left.
void evpenaltytime(int32_t team, int32_t slot, int32_t seconds);
// Players came back from the box: the last one released (roster index
// 20 x team + slot), his slot, his team, his team again when he alone came
// back (-1 when more did), 1 when the teams are even, 1 when a major ended.
void evmanpower(int32_t player, int32_t slot, int32_t team, int32_t secondteam, int32_t even, int32_t major);
// A goal ended a minor and the next penalty of the record runs.
void evpenaltycontinues(int32_t slot, int32_t side);
// A goal ended a minor: the player returns.
void evpenaltyended(int32_t slot, int32_t side);
// A goal against a team serving a major: nobody returns.
void evpenaltyreleased(int32_t slot, int32_t side);
// An empty hook.
void evnoop3();
// A shot on goal counted for the shooter: 1 a goal, 0 stopped.
void evshotresult(actor *shooter, int32_t goal);
// An empty hook.
void evnoop();
// The cues of a delayed offside: raised and cleared.
void evoffsidecue();
void evonsidecue();
// An offside or icing whistle for the actor.
void evlinerule(actor *a);
// A player was injured: crowd, events, momentum.
void evinjury(actor *player);
// The whistle that stops play for a stoppage of the kind.
void evdelayedwhistle(int32_t kind);
// The shot release: the shot's classes for the commentary and the crowd.
void evshot(actor *shooter);
// The shot release of a counted shot: the one-timer shot count.
void evshotcount(actor *shooter);
// The shot animation reached its release frame.
void evshotanim(actor *a);
// An empty hook of the shot animation.
void evshotanimnoop();
// A deflection toward the net: the crowd's position cue for the player.
void evnoopshot(actor *a);
// The puck outcome event about an actor (index 0..2: outcome 1, 8, 16).
void evpuckoutcome(actor *a, int32_t index);
// ---- passing and possession (events/evpasses.h) ----
// A blocker turned the loose puck back.
void evdeflection(actor *player);
// The crowd follows the puck carrier.
void crowdambience(actor *holder);
// ---- hits ----
// A check was delivered.
void evhitcount(actor *hitter);
// A hit knocked the victim over.
void evhitfall(actor *victim);
// A heavy check.
void evhitbig(actor *victim);
// A check took the puck off its carrier.
void evcheckcarrier(actor *hitter);
// A check the carrier rode out.
void evhitrandom(actor *hitter, actor *victim);
// A player thrown over the boards broke the glass.
void evglassbroken(actor *player);

// The next penalised player to show: his figure, -1 when none is left.
int32_t nextpenaltyplayer();
// The wait before a faceoff.
void evfaceoffwait();
// An instant replay of a highlight is shown.
void evreplayhighlight();
// The saves of a goalie (side, roster slot) in this match: his shots faced
// less his goals against.
int32_t goaliesaves(int32_t side, int32_t slot);

// Faceoff events: the draw is set (home and away centre), won, and a centre
// waved out for a violation.
void evfaceoffdraw(actor *home, actor *away);
void evfaceoffwon(actor *winner);
// The AI pulls the goalie (or waves a centre out): the director's cue.
void evgoaliepulledcue(actor *goalie);
// The penalty shooter sets off.
void evbehaviour27(actor *shooter);
// The referee signals a goal; his whistle and signal cues; the announcer's goal call.
void evgoalsignal();
void refwhistle();
void refsignal();
void announcegoal();
// The referee shows a penalty (an empty hook).
void evrefpenalty(int32_t kind);
