// Goals, offside and icing: the crease, the goal and its aftermath, the
// line rules and the whistle that places the next faceoff.
//
// The rule state lives in the reserve of the dynamic match state (from byte
// rulesreserve on), so replays and saved games carry it and every match
// starts with it cleared.  The play-stopped, ends-switched and
// delayed-penalty bits are those of the match state's first play-flag byte.
#pragma once

#include <cstdint>

#include "engine/actors.h"

// Where the rule state starts in the match state's reserve, and its size.
constexpr int32_t rulesreserve = reserve_rules.offset;
constexpr int32_t rulesreservesize = reserve_rules.size;

// Rink distances of the line and crease tests.
constexpr int32_t linewidth = 22;      // a line's edges lie this far either side of it
constexpr int32_t puckallowance = 9;   // the puck is past a line only when its far edge is
constexpr int32_t creaseradius = 288;
constexpr int32_t creasehalfwidth = 192;
constexpr int32_t goalmouthbox = 384;
constexpr int32_t faceoffdotx = 1056;
constexpr int32_t endzonedotz = 3312;
constexpr int32_t neutraldotz = 1152;

// Stoppage kinds raised or placed here (the infraction kinds below 15).
enum : int32_t {
  sk_periodend = 1,
  sk_setpiece = 3,
  sk_icing = 4,
  sk_offside = 5,
  sk_twolinepass = 6,
  sk_goal = 7,
  sk_puckout = 8,
  sk_goaliecovers = 9,
  sk_contact = 10,
  sk_nogoal = 11,
  sk_injury = 12,
};

// Rule flags.
enum : uint8_t {
  rf_shottravelling = 0x10,
  rf_offsidepending = 0x80,
};
// Icing state bits.
enum : uint8_t {
  ic_decided = 0x01,   // pending touch or waved off
  ic_clearplus = 0x02, // the clearing team attacks +z
  ic_possible = 0x04,  // cleared from the own half at full or greater strength
  ic_called = 0x80,
};
// The rule bits of the players' second and third flag bytes.
enum : uint8_t {
  ru2_injured = 0x04,
  ru2_called = 0x10,
  ru2_redline = 0x80,
  ru3_refarm = 0x02,
  ru3_passoffside = 0x80,
};
// A team's offside-pending bit.
constexpr uint8_t tf_offsidepending = 0x10;

// ---- the rule state ----------------------------------------------------------------

uint8_t &ruleflags();
uint8_t &icingstate();
uint8_t &icingtoucher();
// A team's rule flag byte (bit 4: offside pending).
uint8_t &teamruleflags(int32_t side);
// The shooter of the last shot (actor index).
int32_t shooteractor();
// The side of the last goal, 0 home, 1 away.
int32_t lastscoringside();
int32_t goalcredit(int32_t n);
void setgoalcredit(int32_t n, int32_t slot);
// Breakaway in progress (the breakaway word the AI sets).
int32_t breakawayword();
void setbreakawayword(int32_t on);
int32_t breakawaynoted();
int32_t stoppagespotx();
int32_t stoppagespotz();
void setstoppagespot(int32_t x, int32_t z);
int32_t playspotx();
int32_t playspotz();
void setplayspot(int32_t x, int32_t z);
// Non-zero suspends icing and injuries.
int32_t rulehold();
void setrulehold(int32_t on);
// The next check that reaches the injury test injures at once.
void setforceinjury(int32_t on);
int32_t forceinjury();
// The injury-proneness byte of a player, 0..100 (actors 0..11).
uint8_t &injuryproneness(int32_t player);
// Where the last injury check while play was stopped happened.
int32_t injuryspotx();
int32_t injuryspotz();
// The skater found in the crease by the last refused goal: side and roster slot, -1 none.
int32_t creaseviolatorside();
int32_t creaseviolatorslot();
// The injured player noted for the presentation: actor index + 16, 0 none.
int32_t injuryreason();

// Clears the rules' per-period words and sets the no-value words.
void clearruleperiod();

// ---- the crease --------------------------------------------------------------------

// Stores and returns the puck's crease state.
int32_t puckincrease(actor *puck);
// 1 when a skate of the actor is inside that end's crease (0 the +z end, 1 the -z end).
int32_t skaterincrease(actor *a, int32_t end);
// Refreshes a skater's crease state.
void updatecreaseflag(actor *a);

// ---- goals -------------------------------------------------------------------------

// A goal: the puck crossed the goal line of the net (14 or 15) between the posts.
void goalscored(int32_t net);
// A skater of the side standing in the crease, -1 none.
int32_t creaseviolator(int32_t side);
// 1 when a delayed penalty is pending against the side and its player touched the puck last.
int32_t penalisedscorer(int32_t side);
// The shot's result: 0 a save or block (the shooter is the last toucher), 1 a goal.
void shotresult(int32_t flag);
// 1 when the goal goes to review.
int32_t goalreview();
// 1 when the side may pull its goalie now.
int32_t shouldpullgoalie(int32_t side);

// ---- the line rules ----------------------------------------------------------------

// The per-tick icing rule.
void icingcheck();
// Icing at a touch of the puck.
void icingtouch(actor *player);
// Clears the red-line mark of the 12 players.
void clearredlinemarks();
// The per-tick offside rule.
void offsidecheck();
// 1 when the puck lies wholly beyond the line (direction 1 toward +z, 0 toward -z).
int32_t puckpastline(int32_t z, int32_t line, int32_t direction);
// 1 when both skates are beyond the line (its far edge when far is 1) in the
// actor's attacking direction.
int32_t skatespastline(actor *a, int32_t line, int32_t far);
void announcebreakaway();
// The per-tick two-line pass rule.
void redlinecheck();
// 1 when the pass to the receiver was an illegal two-line pass.
int32_t twolinepass(actor *receiver);
// 1 when the touch ends a delayed offside with an offside call.
int32_t offsidetouch(actor *player);

// ---- injuries ----------------------------------------------------------------------

void checkinjury(actor *player, int32_t strength);
// 1 when the actor's roster entry is marked injured.
int32_t isinjured(actor *a);
// 1 when the injury is forced.
int32_t forcedinjury(actor *player);

// ---- whistles ----------------------------------------------------------------------

// Stops play for a whistle of the given kind and places the next faceoff.
void whistlestop(int32_t kind);
// Sets both teams' last-toucher words.
void setlasttouchers(int32_t value);
// 1 when the rules marked a player who caused the stoppage.
int32_t stoppagemarked();
// The next faceoff's spot.
void setfaceoffspot(int32_t x, int32_t z);
int32_t faceoffspotx();
int32_t faceoffspotz();
// 1 while the side's offside is pending.
int32_t offsidepending(int32_t side);
// The infraction check: the single road to a whistle or a penalty.
int32_t checkinfraction(actor *a, int32_t kind, int32_t severity);
// Clears the shot-travelling bit of the rule flags.
void clearshottravelling();
// Forgets the announced breakaway.
void clearbreakawaynoted();
