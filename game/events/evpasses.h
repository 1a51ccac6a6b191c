// The pass, possession and rush hooks: a pass released, arriving, taken by a
// team-mate or intercepted, a drop pass, a one-timer request, a player
// picking the puck up, a rush, a breakout, an odd-man rush, a breakaway, a
// loose puck, a dump-in and a clear.  They count passes in the team event
// blocks, move the swing gauge, cue the crowd, remember who passed to whom
// so that one pass is not described twice, and post play-by-play events.
#pragma once

#include <array>
#include <cstdint>

struct actor;

// Pass kinds remembered at release, and the speed kinds.
enum : int32_t {
  pk_returnpass = 256,
  pk_ordinary = 8192,
  pk_droppass = 8193,
  pk_liftedpass = 8194,
  sk_slowlifted = 8195,
  sk_fast = 8196,
  sk_reachable = 8197,
  sk_slow = 8198,
};

// What the hooks remember between passes; commentary only, so it is no
// match state.  Name samples are -1 for none; times of the pass window are
// 120 Hz ticks, the rush remark's a game-clock time.
struct evpassstate {
  int32_t passkind;
  int32_t speedkind;
  int32_t expiry;          // the last pass's window ends
  int32_t lastpasser;      // the last passer's name sample
  int32_t announcedpasser;  // the pair last described
  int32_t announcedreceiver;
  int32_t lastholder;      // the player the hooks last saw gain the puck
  int32_t lastrushremark;  // game clock of the last rush remark
};
extern evpassstate evpasses;
constexpr int32_t passwindow = 150;      // 120 Hz ticks a pass's window lasts
constexpr int32_t rushremarkgap = 10000;  // game-clock units between rush remarks
constexpr int32_t reboundwindow = 7500;   // a pick-up this soon after a post hit is a rebound
constexpr int32_t passratecount = 26;     // passes a team makes before its rate is remarked on

// The possession kinds of event 3 by the carrier decision's case 0..12.
extern const std::array<int32_t, 13> possessionkinds;
// The odd-man codes by 2 x (attackers - 1) + defenders.
extern const std::array<int32_t, 6> oddmancodes;

// Match start: forgets every pass and rush.
void evpassreset();

void evpassrelease(actor *passer, actor *target);
// Counts a pass in the passer's team block.
void countpass(actor *passer);
void evdroppass(actor *passer, actor *receiver);
// A pass about to reach its target.
void evpassarriving(actor *target);
// A pass taken by the receiver or a team-mate, and one taken by an opponent.
void evpasscomplete(actor *receiver, actor *passer);
void evpassintercepted(actor *interceptor, actor *passer);
// The pass target asks for a one-timer.
void evonetimer(actor *target);
void evpickuppuck(actor *holder);
void evpickupslow(actor *holder);
// The carrier decision's case 0..12.
void evpossession(actor *holder, int32_t kind);
// Once a tick for the AI's puck carrier.
void evcarrierrush(actor *carrier);
// The carrier of 23 ticks leaves his own end.
void evbreakout(actor *carrier);
void evoddmanrush(int32_t attackers, int32_t defenders);
// A puck carrier's breakaway has begun (once a breakaway).
void evbreakaway(actor *carrier);
// Nobody near a puck loose for a long time.
void evloosepuck();
// A dumped puck lies loose (area 0 elsewhere, 1 neutral zone, 2 a corner;
// 3 names the player with his line).
void evdumploose(actor *player, int32_t area);
// A cleared puck lies loose in the far end (0x8001 names the player with his line).
void evclearloose(actor *player, int32_t kind);
// A special move started: an empty hook.
void evnoopai(actor *carrier);

// Hooks nothing calls: the puck just behind the goal line with a player;
// a player named with his team (crowd position cue, swing); the pass kind.
void evpuckbehindnet(actor *player);
void evplayerpuck(actor *player);
void setpasskind(int32_t kind);
