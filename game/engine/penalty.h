// Penalties: infractions, the delayed penalty, the penalty box, the
// penalty shot and the box states of the players.
//
// The penalty state lives in the reserve of the dynamic match state (from
// byte penaltyreserve on), so replays and saved games carry it and every
// match starts with it cleared.
#pragma once

#include <cstdint>

#include "engine/actors.h"

// Where the penalty state starts in the match state's reserve, and its size.
constexpr int32_t penaltyreserve = reserve_penalty.offset;
constexpr int32_t penaltyreservesize = reserve_penalty.size;

// Infraction kinds used by name here (1..14 are the stoppages of the rules).
enum : int32_t {
  ik_periodend = 1,
  ik_setpiece = 3,
  ik_covered = 9,
  ik_injury = 12,
  ik_keepsdelay = 14,
  ik_firstpenalty = 15,
  ik_fightminor = 29,
  ik_fightmisconduct = 30,
  ik_delayofgame = 28,
  ik_penaltyshot = 35,
  ik_fightcalled17 = 39,
};

// Severities.
enum : int32_t {
  sv_cancelled = 0,
  sv_minor = 1,
  sv_doubleminor = 2,
  sv_major = 4,
  sv_misconduct = 16,
  sv_majormisconduct = 20,
};

// Delayed-penalty states.
enum : int32_t { ds_none = 0, ds_whistle = 1, ds_homecalled = 2, ds_awaycalled = 3 };

constexpr int32_t pendingmax = 10;
constexpr int32_t boxslots = 4;
constexpr int32_t misconductseconds = 99999;

// ---- the records, as views on the stored bytes ----------------------------------

struct pendingpenalty {
  uint8_t side, slot, kind, severity;
};

struct historyentry {
  uint8_t side, slot, kind, severity, server;  // server 255: served by the player himself
};

// One of the 4 penalty slots of a box record.
struct boxpenalty {
  uint8_t minor;     // 1 minor, 0 major or misconduct
  uint8_t manpower;  // 1 when it takes a player off the ice
  uint8_t active;    // 1 while running or waiting
  uint8_t queue;     // 0 running, n > 0 waiting as the n-th stacked penalty of its team
  int32_t seconds;
};

pendingpenalty pendingentry(int32_t n);
int32_t pendingcount();
historyentry penaltyhistoryentry(int32_t n);
int32_t penaltyhistorycount();
boxpenalty boxentry(int32_t side, int32_t slot, int32_t k);
void setboxentry(int32_t side, int32_t slot, int32_t k, const boxpenalty &p);
int32_t stackedcount(int32_t side);
int32_t boxcount(int32_t side);
int32_t delaystate();
int32_t injurednumber();
// The contact word noted for a player this tick, and the other player.
int32_t contactword(int32_t player);
int32_t contactother(int32_t player);

// ---- operations -----------------------------------------------------------------

// Clears the contact notes at the start of a tick.
void clearcontacts();
// Notes a rough contact of a player by its contact animation row; the contact
// type noted (0 none).
int32_t notecontact(actor *player, int32_t row);
// Raises infractions from the tick's rough contacts.
void penaltytick();
// The offender's own roll: small values mean a call.
int32_t infractionroll(actor *offender);
// The road to a whistle or a penalty.
void callpenalty(actor *a, int32_t kind, int32_t severity);
void pendpenalty(int32_t side, int32_t slot, int32_t kind, int32_t severity);
// Empties the pending list and the delay state.
void clearpenalties();
// Empties the pending list.
void clearpending();
// The per-tick delayed-penalty step.
void delayedpenaltytick();
// The per-tick penalty clock and manpower.
void manpowertick();
// A goal ends the other team's running power-play minor.
void releaseonpowerplaygoal(int32_t scoringside);
// A goal wipes the first pending minor of the other team.
void cancelpendingminor(int32_t scoringside);
// 1 when the actor's side has at least 14 roster entries on the bench or ice.
int32_t enoughplayers(actor *a);
// A foul on a breakaway: 0 nothing, 1 a penalty shot, 99 a goal awarded.
int32_t penaltyshotfoul(actor *fouled);
// The position test of a breakaway, without the skating-mode test.
int32_t breakawayposition(actor *fouled);
// 1 when the foul was acted on.
int32_t breakawayfoul(actor *offender, actor *fouled);
void startpenaltyshot();
// Ends a penalty shot attempt.
void endpenaltyshot();
// Seats a player in the penalty box at once (a player still on his way
// when the faceoff is prepared).
void seatinbox(actor *a);
// A player whose box door is still open (state 19) goes back to his seat
// in the box: its place and facing; the door step then runs as usual.
void backtoboxseat(actor *a);
// The check of a goalie freezing the puck: `frozen` 0 when he takes it in
// play (nothing to call), else the puck is covered and play stops (kind 9).
void goaliefreezecheck(actor *goalie, int32_t frozen);
// Serves one penalty.
void addboxpenalty(int32_t side, int32_t slot, int32_t manpower, int32_t seconds, int32_t minor, int32_t kind);
// Behaviour state 18: skate to the penalty box.
void statepenalty(actor *a);
// Behaviour state 19: in the box, door open.
void statedopen(actor *a);
// Behaviour state 20: leave the penalty box.
void stateepen(actor *a);
// Behaviour state 22: enter the ice from the bench.
void stateeben(actor *a);
// Behaviour state 26: leave the ice after a game misconduct.
void stategamemiscon(actor *a);
// 1 while penalties wait to be assessed.
int32_t penaltiespending();
// Assesses the pending penalties.
void assesspenalties();
// 1 when no player is still moving between ice, bench and box.
int32_t rostersettled();
// Clears the pending-penalty marker.
void clearpendingpenalty();
// Seconds left of the current power play.
int32_t powerplaytimeleft();
