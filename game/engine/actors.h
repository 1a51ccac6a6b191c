// The 16 actors of a match (12 players, the referee, the puck, two nets), their
// side records, the two team records, the dynamic match state, the rink and
// the set-up of a match, of each period and of the opening placement.
//
// Records kept in state blocks hold no pointers: an actor names its side
// records, its teams and its figure by index.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "engine/gamedata.h"

// ---- rink ---------------------------------------------------------------------

struct rinkwords {
  int16_t length;      // 9600
  int16_t halflength;  // 4800
  int16_t width;       // 4080, 4800 on the international rink
  int16_t halfwidth;
  int16_t goalline;    // distance of the goal lines from centre: 4272 or 4176
  int16_t blueline;    // 1412
};
extern rinkwords rink;

// 1 when the match is played on the international rink.
int32_t internationalrink();
void setrinksize();

// ---- the actor record -----------------------------------------------------------

constexpr int32_t actorcount = 16;
constexpr int32_t playercount = 12;
constexpr int32_t animatedcount = 13;  // players and the referee
enum : int32_t { refindex = 12, puckindex = 13, net14index = 14, net15index = 15 };

constexpr int32_t actorsnapshotsize = 284;
constexpr int32_t actorworksize = 143;

struct actor {
  uint8_t active;  // 1 while the actor takes part
  int32_t x, y, z;     // integer position, rink units
  int32_t vx, vy, vz;  // integer velocity, 16.16 rink units a tick
  float fx, fy, fz;    // float position: the truth
  float fvx, fvy, fvz;
  float speed;
  float radius;        // 72 players and referee, 12 the puck, 0 the nets
  int16_t heading;     // direction of motion, 16-bit angle
  int16_t facing;
  std::array<uint8_t, actorworksize> work;  // working fields of the AI and the animation code
  int32_t deadline;    // a game-clock time, cleared once passed
  int32_t countdown;   // lowered once a tick, never below 0
  uint8_t countdown8;
  uint8_t index;
  int8_t creaseinvaded;
  uint8_t rosterslot;  // 0..19, 255 none
  uint8_t slotaux;
  int8_t holder;       // the puck: index of the holder, -1 loose
  int16_t position;    // 0 goalie .. 6 extra attacker, -1 none
  int16_t homeposition;
  int32_t partner;     // actor paired by takeposition, -1 none
  uint8_t ringtop;     // current entry of the state ring
  std::array<uint8_t, 8> ring;
  int16_t controller;  // human controller steering the actor, -1 computer
  uint8_t spread;
  uint8_t flags;
  uint8_t flags2;
  uint8_t flags3;
  uint8_t rating0;
  std::array<uint8_t, 22> attr;
  int16_t zoneflags;
  uint8_t hold;
  uint8_t teamplay;    // team-play state 1..8, 0 none
  float prevfx, prevfy, prevfz;  // position and facing at the start of the tick
  float prevfacing;
  // The snapshot ends here.
  float prevfvx, prevfvz;
  int32_t puckdist;    // refreshed every tick
  int16_t puckangle;
  // Side records and teams, by index.
  int32_t objective;   // entry of objectives
  int32_t animslot;    // entry of animslots, -1 for the puck and the nets
  int32_t motion;      // entry of motions
  int32_t steer;       // entry of steers, -1 for the puck and the nets
  int32_t ownteam;     // 0 home, 1 away
  int32_t oppteam;
  int32_t figure;      // the drawn figure, -1 none
};

// flags
enum : uint8_t {
  af_puck = 0x01,
  af_justentered = 0x02,
  af_absent = 0x04,
  af_hold = 0x08,      // chooses the hold bit; set while a human controls the actor
  af_nosteer = 0x20,
  af_away = 0x40,
  af_attackplus = 0x80,
};
// flags2
enum : uint8_t { af2_frozen = 0x01, af2_tobench = 0x04 };

// ---- side records ---------------------------------------------------------------

constexpr int32_t objectivesize = 45;
struct objective {
  int32_t targetx, targetz;  // the skating target point
  std::array<uint8_t, objectivesize - 8> work;
};

// ---- work areas -----------------------------------------------------------------
//
// Every field kept in a work area (the actor's, the objective's) and every
// region of the match state's reserve is declared here with its offset and
// size, so that no two modules use the same bytes for different things.

struct workfield {
  int32_t offset;
  int32_t size;  // bytes
};

// True when every field lies inside an area of `limit` bytes and no two overlap.
template <size_t n>
constexpr bool fieldsapart(const std::array<workfield, n> &fields, int32_t limit) {
  for (size_t i = 0; i < n; i++) {
    const workfield &f = fields[i];
    if (f.offset < 0 || f.size <= 0 || f.offset + f.size > limit) return false;
    for (size_t j = i + 1; j < n; j++) {
      const workfield &g = fields[j];
      if (f.offset < g.offset + g.size && g.offset < f.offset + f.size) return false;
    }
  }
  return true;
}

// The actor's work area.
constexpr workfield aw_lastcontact{124, 1};      // index of the actor last in contact (player contacts)
constexpr workfield aw_contactstrength{126, 2};  // int16: strength of that contact
constexpr workfield aw_rosterstyle{128, 1};      // the style byte copied from the roster at the line-up
constexpr workfield aw_fighthealth{132, 4};      // int32: the fighter's health
constexpr workfield aw_desiredheading{136, 2};   // int16: the heading the actor itself wants
constexpr workfield aw_animbits{138, 1};         // the animation controller's bits
constexpr workfield aw_pendingaction{139, 4};    // int32: the pending action, negative none
static_assert(fieldsapart(std::array{aw_lastcontact, aw_contactstrength, aw_rosterstyle, aw_fighthealth,
                                     aw_desiredheading, aw_animbits, aw_pendingaction},
                          actorworksize));

// The objective's work area (the eight bytes of the target point come first).
constexpr int32_t objectiveworksize = objectivesize - 8;
constexpr workfield ow_flags{0, 1};          // the flag byte (of_ bits below)
constexpr workfield ow_planbits{1, 1};       // the animation controller's plan bits
constexpr workfield ow_look{2, 2};           // int16: the look offset from the facing
constexpr workfield ow_passspeed{4, 4};      // float, the puck's objective: speed of the pass under way
constexpr workfield ow_passdirection{8, 2};  // int16, the puck's objective: its direction
constexpr workfield ow_checkvictim{10, 1};   // index of the player a check is aimed at
static_assert(fieldsapart(std::array{ow_flags, ow_planbits, ow_look, ow_passspeed, ow_passdirection, ow_checkvictim},
                          objectiveworksize));

// The objective's flag byte.
enum : uint8_t {
  of_locked = 0x01,      // a fall or set piece holds the actor: no steering, no checks
  of_turnaround = 0x08,  // skating backward; the pass turn also reads it as its drift-off flag
  of_driftoff = of_turnaround,
  of_checking = 0x20,    // a check is under way
};

inline uint8_t &actorwork8(actor *a, workfield f) { return a->work[size_t(f.offset)]; }
inline uint8_t actorwork8(const actor *a, workfield f) { return a->work[size_t(f.offset)]; }
inline int16_t actorwork16(const actor *a, workfield f) {
  int16_t v;
  memcpy(&v, &a->work[size_t(f.offset)], 2);
  return v;
}
inline void setactorwork16(actor *a, workfield f, int16_t v) { memcpy(&a->work[size_t(f.offset)], &v, 2); }
inline int32_t actorwork32(const actor *a, workfield f) {
  int32_t v;
  memcpy(&v, &a->work[size_t(f.offset)], 4);
  return v;
}
inline void setactorwork32(actor *a, workfield f, int32_t v) { memcpy(&a->work[size_t(f.offset)], &v, 4); }

inline uint8_t &objectivework8(objective &o, workfield f) { return o.work[size_t(f.offset)]; }
inline int16_t objectivework16(const objective &o, workfield f) {
  int16_t v;
  memcpy(&v, &o.work[size_t(f.offset)], 2);
  return v;
}
inline void setobjectivework16(objective &o, workfield f, int16_t v) { memcpy(&o.work[size_t(f.offset)], &v, 2); }
inline float objectiveworkfloat(const objective &o, workfield f) {
  float v;
  memcpy(&v, &o.work[size_t(f.offset)], 4);
  return v;
}
inline void setobjectiveworkfloat(objective &o, workfield f, float v) { memcpy(&o.work[size_t(f.offset)], &v, 4); }

constexpr int32_t motionrecordsize = 82;
struct motionrecord {
  float speedrequest;
  std::array<uint8_t, 4> spare1;
  float speedfactor;
  float driftspeed;
  float goaldistance;
  int32_t state;
  std::array<uint8_t, 4> spare2;
  int32_t partner;
  int32_t holdcount;
  uint32_t flags;
  int32_t playing;
  float spinx, spinz;
  int32_t twistrow, lookrow;
  int32_t delaycount;
  int16_t startheading;
  std::array<uint8_t, 2> spare3;
  int16_t twist;
  int16_t driftdirection;
  int16_t turnstep;
  int16_t desiredheading;
  int16_t headingerror;
  int16_t motiondifference;
  int16_t facingdifference;
};
// Motion flags: the animation controller's own list (bits 0, 3-5, 8-28), the
// possession bits of pass.h and the check bits of checks.h.  The busy bit and
// the two contact events of the tick have bits of their own, so that "busy"
// outlives the tick while the contact events last one tick.
enum : uint32_t {
  mf_puckoverlay = 1u << 0,
  mf_passlock = 1u << 1,      // the puck was taken off him: no pick-up for a while
  mf_stoppage = 1u << 2,      // the stoppage flag: cleared every tick while play runs
  mf_slide1 = 1u << 3,
  mf_slide2 = 1u << 4,
  mf_contact = 1u << 5,
  mf_setpiece = 1u << 8,
  mf_goaliehold = 1u << 9,
  mf_turn = 1u << 11,
  mf_contactmove = 1u << 12,
  mf_twistenable = 1u << 16,
  mf_fall = 1u << 17,
  mf_stance1 = 1u << 18,
  mf_stance2 = 1u << 19,
  mf_newrow = 1u << 20,
  mf_carrystart = 1u << 21,
  mf_chooserstarted = 1u << 22,
  // Busy with a check's hit: set on the victim when a check lands, cleared
  // when his hit reaction ends (or the motion flags are reset); checks leave
  // a busy player alone.
  mf_busy = 1u << 23,
  mf_driftoff = 1u << 27,
  mf_aioverlay = 1u << 28,
  mf_boardcontact = 1u << 29,  // touched the boards this tick
  mf_netcontact = 1u << 30,    // touched a net this tick
};

constexpr int32_t steerrecordsize = 80;
// The skating request in force; its fields belong to the skating code.
struct steerrecord {
  std::array<uint8_t, steerrecordsize> bytes;
};

// ---- team records ---------------------------------------------------------------

constexpr int32_t teamsnapshotsize = 137;
struct matchteam {
  int16_t goals;
  int16_t line;        // current line 0..3
  int16_t rotation;    // 0..2
  int16_t unit;        // -1 after a clear
  std::array<int16_t, 3> touchers;  // roster slots, newest first
  int16_t onice;       // players on the ice
  int16_t goalieslot;  // negative while the goalie is pulled
  std::array<int16_t, 20> energy;   // 0..4096 per roster slot
  std::array<uint8_t, 63> work;     // strategy and timing fields of the team AI
  std::array<uint8_t, 8> keep;      // survives the clear at match start
  std::array<uint8_t, 7> positionactor;  // actor playing each position 0..6
  uint8_t shootoutgoals;
  // The snapshot ends here.
  int16_t goalieactor;   // refreshed every tick
  int32_t nearestdist;
  int16_t nearestactor;
  int32_t firstactor;    // 0 or 6
  int32_t gamedata;      // offset of the team's block in the game-data block
};

// ---- the dynamic match state ("!AIDYNAM") ---------------------------------------

constexpr int32_t matchstatesize = 5467;
constexpr int32_t matchstatereserve = 5183;

struct matchstate {
  uint32_t flowword;              // match flow: state in bits 0-4 and its bits
  std::array<uint8_t, 4> playflags;  // [0] bit 0 play stopped, bit 1 ends switched, bit 3 delayed penalty
  int32_t gameclock;              // 333 units a tick
  int16_t secondsleft;            // period clock
  int16_t subticks;
  int16_t periodseconds;
  int16_t penaltyshot;
  int16_t penaltyshotticks;
  int16_t period;                 // 0..2, 3 overtime, 255 shootout
  int16_t periodsplayed;
  std::array<int16_t, 4> periodlengths;  // by option bits 0-1; entry 0 per period
  uint32_t randseed;              // gamerand's state: survives the clear
  uint8_t drillmirror;            // survives the clear
  int16_t endword;                // non-zero ends the match loop
  int32_t endmark;                // in-game commands apply while it is 0
  uint8_t settle;                 // ticks since the period set-up, up to 20
  int32_t clockhold;              // the next tick skips the clock
  int16_t stoppageskate;
  std::array<int16_t, 3> drillcounts;
  int32_t stoppagecountdown;      // timer ticks, -1 idle
  int16_t lasttoucher;            // actor index
  uint8_t lastcall;               // kind of the last infraction
  uint8_t lastcallside;
  int16_t puckinnet;              // 1 the net at -z, 0 at +z, -1 none
  std::array<int16_t, 2> placedplayers;
  std::array<uint8_t, 12> playermarkers;  // the line-change markers, 255 none (reset at each tick's end)
  // Seat tables.
  std::array<uint8_t, 13> seatwant;
  std::array<uint8_t, 13> seatmove;
  std::array<uint8_t, 13> seatnow;
  std::array<uint8_t, 13> seatcode;
  std::array<uint8_t, 13> seatbench;
  std::array<uint8_t, 13> seatsent;
  std::array<uint8_t, 41> rosterstatus;
  std::array<uint8_t, 24> benchseats;
  std::array<uint8_t, 41> benchshown;
  std::array<uint8_t, 13> seatofplace;
  uint8_t seatschanged;
  std::array<uint8_t, 2> pulledgoalie;
  // The rest of the block: the flow, puck, rule, penalty and shot state of
  // the subsystems that keep theirs here (their regions are listed below).
  std::array<uint8_t, matchstatereserve> reserve;
};

// Regions of the reserve, each owned by one subsystem, which places its own
// fields inside its region.
constexpr workfield reserve_flow{0, 20};         // the match flow machine's words
constexpr workfield reserve_puck{20, 4};         // the puck's stoppage, glass and net words
constexpr workfield reserve_rules{2560, 96};     // goals, offside, icing, injuries
constexpr workfield reserve_penalty{3584, 1440}; // calls, the box, the penalty shot
constexpr workfield reserve_shot{5024, 112};     // the shot under way and its meter
constexpr workfield reserve_setup{24, 2};        // the match set-up's words: the referee's pose word
static_assert(fieldsapart(std::array{reserve_flow, reserve_puck, reserve_rules, reserve_penalty, reserve_shot,
                                     reserve_setup},
                          matchstatereserve));

// Play flags.
enum : uint8_t {
  pf_stopped = 0x01,       // [0]
  pf_endsswitched = 0x02,  // [0]
  pf_setupdue = 0x04,      // [1]
  pf_secondpassed = 0x40,  // [2]
  // [3]: a drill that opens with the puck on a player's stick (not in the
  // referee's hand): set at the placement, cleared with the play flags.
  pf_drillplay = 0x01,
};

// ---- the tables -----------------------------------------------------------------

extern std::array<actor, actorcount> actors;
extern std::array<objective, actorcount> objectives;
extern std::array<motionrecord, actorcount> motions;
extern std::array<steerrecord, animatedcount> steers;
extern std::array<int32_t, animatedcount> animslots;  // chain head per actor: pool record, -1 none
extern std::array<matchteam, 2> teams;
extern matchstate mstate;

inline actor *const refereeactor = &actors[refindex];
inline actor *const puckactor = &actors[puckindex];
// 1 when the actor holds the puck.
inline bool holdspuck(const actor *a) { return puckactor->holder >= 0 && puckactor->holder == int32_t(a->index); }
inline actor *const net14actor = &actors[net14index];
inline actor *const net15actor = &actors[net15index];

inline bool playstopped() { return (mstate.playflags[0] & pf_stopped) != 0; }
// The match runs a drill that opened with the puck on a player's stick.
inline bool drillplay() { return (mstate.playflags[3] & pf_drillplay) != 0; }
inline uint8_t currentstate(const actor *a) { return a->ring[a->ringtop & 7]; }
inline objective &actorobjective(const actor *a) { return objectives[a->objective & 15]; }
inline motionrecord &actormotion(const actor *a) { return motions[a->motion & 15]; }
inline matchteam &actorteam(const actor *a) { return teams[a->ownteam & 1]; }
// The actor holding the puck, null when it is loose.
actor *puckholder();

// The bytes of a reserve region, from `offset` inside it.
inline uint8_t *reservebytes(workfield region, int32_t offset) { return &mstate.reserve[size_t(region.offset + offset)]; }

// The objective's flag byte (of_ bits), plan bits and look word.
inline uint8_t &objectiveflags(const actor *a) { return objectivework8(actorobjective(a), ow_flags); }
inline uint8_t &objectiveplanbits(const actor *a) { return objectivework8(actorobjective(a), ow_planbits); }
inline int16_t objectivelook(const actor *a) { return objectivework16(actorobjective(a), ow_look); }
inline void setobjectivelook(const actor *a, int16_t look) { setobjectivework16(actorobjective(a), ow_look, look); }

// ---- who an actor is ------------------------------------------------------------

constexpr int16_t shootoutperiod = 255;  // the period counter during a shootout

inline bool isreferee(const actor *a) { return a->index == refindex; }
// A player in goal (line-up position 0).
inline bool isgoalie(const actor *a) { return a->index < playercount && a->position == 0; }
// A player on a skater's place of the line-up (positions 1..6).
inline bool isskater(const actor *a) { return a->index < playercount && a->position > 0; }
// A player who skates rather than keeps goal: a skater, or a player whose
// place is gone (-1, on his way to the bench or the box).  The animation
// controller chooses his rows as a skater's.
inline bool fieldplayer(const actor *a) { return a->index < playercount && a->position != 0; }
// A human controls the actor (the hold-choice flag is set while he does).
inline bool ishuman(const actor *a) { return (a->flags & af_hold) != 0; }
// The hold bit of the actor's controls: bit 0 for a human, bit 1 for the computer.
inline bool held(const actor *a) { return (a->hold & ((a->flags & af_hold) != 0 ? 1 : 2)) != 0; }
// 0 home, 1 away.
inline int32_t sideof(const actor *a) { return a->ownteam & 1; }
inline int32_t sideof(const matchteam *team) { return team == &teams[1] ? 1 : 0; }
// Players of different teams (actors 0..5 home, 6..11 away).
inline bool opponents(const actor *a, const actor *b) { return (a->index < 6) != (b->index < 6); }
// The side's goalie has left the net for an extra attacker.
inline bool goaliepulled(int32_t side) { return teams[size_t(side & 1)].goalieslot < 0; }
// The roster slot (18 or 19) of the side's goalie: the low bit of
// `goalieslot` chooses the starting or the backup goalie of the line table
// (entries 52, 53), also while he is pulled; a line table that names no
// goalie there gives 18 or 19 by the bit.
inline int32_t goalierosterslot(int32_t side) {
  int32_t bit = teams[size_t(side & 1)].goalieslot & 1;
  int32_t slot = gdget8(teamblock(side & 1) + team_lines + 52 + bit);
  return slot == 18 || slot == 19 ? slot : 18 + bit;
}
// The shootout period.
inline bool inshootoutperiod() { return mstate.period == shootoutperiod; }
// A shootout game, or the shootout that ends a tied game.
inline bool inshootout() { return gamekind() == gk_shootout || inshootoutperiod(); }

// ---- the start table ------------------------------------------------------------

// One 16-byte entry, also the layout of a coaching drill's start table.
struct startentry {
  std::array<uint8_t, 16> bytes;

  int8_t position() const { return int8_t(bytes[0]); }  // the puck: the holder, -1 none
  uint8_t present() const { return bytes[1]; }
  int16_t x() const;
  int16_t z() const;
  float speed() const;
  int16_t heading() const;
  int16_t facing() const;
  uint8_t state() const { return bytes[14]; }
  void set(int8_t position, uint8_t present, int16_t x, int16_t z, int16_t facing, uint8_t state);
};
static_assert(sizeof(startentry) == 16);

constexpr float maxstartspeed = 1024.0f;  // a start speed beyond it reads as 0
constexpr int32_t drillstarttable = 38;  // offset of the start table in a drill record
constexpr int32_t drillstartsize = 256;
// The drill record's own fields before its start table.
constexpr int32_t drill_flags = 14;        // byte: dr_ bits below
constexpr int32_t drill_periodlength = 16; // u16: the period length in seconds, 0 the regular 300
// 2 x 5 bytes: twelve 3-bit line-up fields a team, home first; field k is
// entry k of the team's line table (the first two lines).
constexpr int32_t drill_lineup = 18;
constexpr int32_t drill_lineupsize = 5;
constexpr int32_t drill_shottarget = 28;   // 3 x i16: across, height and along of the scripted shot
constexpr int32_t drill_headsize = 34;     // a record shorter than this has none of these fields
enum : uint8_t {
  dr_mirror = 0x01,    // each placement toggles the mirror flag
  dr_scripted = 0x02,  // shots aim at the scripted target
  dr_perfect = 0x04,   // shots fly without an error
  dr_lineup = 0x08,    // the record carries a line-up for both teams
};
extern std::array<startentry, actorcount> starttable;

// The drill of a coaching drill match (a loaded drill file), null otherwise.
extern const uint8_t *currentdrill;
extern int32_t currentdrillsize;

// The current drill's flag byte (dr_ bits), 0 outside a drill or for a
// record too short to hold it.
uint8_t drillflags();
// Line-up field k (0..11) of the side, 0 when the drill holds none.
int32_t drilllineupfield(int32_t side, int32_t k);
// The drill's period length in seconds, 300 when it names none.
int32_t drillperiodlength();
// The scripted shot's target: across, height, along.
void drillshottarget(int32_t *x, int32_t *y, int32_t *z);

// Records outside the match-state block that the match clear resets.
struct playtracking {
  std::array<uint8_t, 20> situation;  // the per-tick play tracking of the events
  std::array<uint8_t, 28> sequence;
};
extern playtracking tracking;
constexpr int32_t requestareasize = 48;
// The request area of the match AI's team-play requests.
extern std::array<uint8_t, requestareasize> requestarea;
// The referee's pose word: -1 at the match start, 0 once a penalty shot has
// ended; while it is not -1 the next period refills bring all poses up to
// date.
int16_t refereeposeword();
void setrefereeposeword(int16_t word);

// ---- operations -----------------------------------------------------------------

void clearactors();
void fillstarttable(const uint8_t *drill, int32_t size);
void placefigures();
actor *getplaytarget(actor *a);
void initmatch();
void clearmatchstate();
// The records part of the clear alone (the match state, the tracking
// records, markers, no-value words, pass and shot flags, request area),
// without the set-up of the match (initmatch) that the full clear runs
// between them.
void clearmatchrecords();
void initmatchstate();
void clearendmark();
void clearplayflags();
void setupperiod(int32_t next);
void resetfigures(int32_t next);
void nextperiod();
void refillteams();
void clearteamrecords();
void loadteamsettings();
void storeteamsettings();
void restartactoranim(actor *a);
void bindsteer(actor *a);
int32_t cupfinalteam(int32_t away);
void countdrillskaters();
