// The behaviour-state ring.
#include "engine/staterng.h"

#include "ai/goalie.h"
#include "ai/refstates.h"
#include "ai/positions.h"
#include "ai/requests.h"
#include "ai/setpieces.h"
#include "ai/skaters.h"
#include "engine/actors.h"
#include "engine/fight.h"
#include "engine/gamedata.h"
#include "engine/lines.h"
#include "engine/pass.h"
#include "engine/penalty.h"

constexpr std::array<statehandler, behaviourstatecount> behaviourhandlers = {
    statenothing,       // 0 nothing: never called
    stateinitper,       // 1 skate to the start point of a period
    stategoalie,        // 2
    statedefd,          // 3 defenceman, defending
    statewingd,         // 4 winger, defending
    statecenterd,       // 5 centre, defending
    stategotofo,        // 6 go to the faceoff spot
    statefaceoff,       // 7 the other players at a faceoff
    statefaceoffpl,     // 8 the centre who takes the draw
    statepuckc,         // 9 puck carrier
    statenearest,       // 10 the player nearest the loose puck
    statedefo,          // 11 defenceman, attacking
    statewingo,         // 12 winger, attacking
    statecentero,       // 13 centre, attacking
    stateprec,          // 14 waiting for a pass
    statecovero,        // 15 covering, attacking side
    statecoverd,        // 16 covering, defending side
    stateshoot,         // 17
    statepenalty,       // 18 skate to the penalty box
    statedopen,         // 19 in the box, door open
    stateepen,          // 20 leave the penalty box
    statebenwait,       // 21 wait at the bench
    stateeben,          // 22 enter the ice from the bench
    statebench,         // 23 skate off to the bench seat
    statescore,         // 24 goal or game-end celebration
    statepenshotwait,   // 25 wait while a penalty shot is taken
    stategamemiscon,    // 26 game misconduct: leave the ice
    statebreakaway,     // 27 also the penalty shot and shootout attempt
    statefight,         // 28
    statefightwatch,    // 29 gather while a fight runs
    stateanthem,        // 30 line up on the blue line
    statewhistle,       // 31 after a whistle: coast, give up the puck
    statecupbearer,     // 32
    statecupfollow,     // 33
    statedefsupport,    // 34
    statenothing,       // 35 unused
    statenothing,       // 36
    statenothing,       // 37
    statenothing,       // 38
    statenothing,       // 39
    statenothing,       // 40
    statenothing,       // 41
    statenothing,       // 42
    statenothing,       // 43
    statenothing,       // 44
    statenothing,       // 45
    statenothing,       // 46
    statenothing,       // 47
    statenothing,       // 48 the referee: nothing
    staterefnorm,       // 49 follow the play
    statergotofo,       // 50 go to the faceoff spot
    staterfaceoff,      // 51 conduct the faceoff
    staterpickup,       // 52 pick up the puck after a stoppage
    statergetnewpuck,   // 53 get a new puck
    statercallpen,      // 54 signal a penalty
    staterpointgoal,    // 55 point at the goal
    staterefpenshot,    // 56 set up a penalty shot
    statenothing,       // 57 unused
    statenothing,       // 58
    statenothing,       // 59
    statenothing,       // 60
    statenothing,       // 61
    statenothing,       // 62
    statenothing,       // 63
    statenothing,       // 64 the puck: nothing
    statepnorm,         // 65 the puck in play
    statenothing,       // 66 pfaceof: never entered
    statenothing,       // 67 pfaceof2: never entered
    statepcupcontrol,   // 68 the puck actor carries the cup
    statepoffplay,      // 69 poffplay: out of play
};

constexpr std::array<statehandler, teamplaystatecount> teamplayhandlers = {
    statenothing,       // 0 no team play: never called
    tplayblockpuck,     // 1 block or intercept the puck
    tplaysigmove,       // 2 a special move, run by its animation
    tplaywraparound,    // 3 skate around the net with the puck
    tplaydefshooter,    // 4 shot from the point
    tplaydeflector,     // 5 tip the shot
    tplayshoot,         // 6
    tplaypass,          // 7
    tplaydefshot,       // 8 skate into the path of a pending shot
};

constexpr std::array<const char *, 47> playerstatenames = {
    "nothing", "initper",  "goalie",  "defd",   "wingd",      "centerd",  "gotofo",    "faceoff",
    "faceoffpl", "puckc",  "nearest", "defo",   "wingo",      "centero",  "prec",      "covero",
    "coverd",  "shoot",    "penalty", "dopen",  "epen",       "benwait",  "eben",      "bench",
    "score",   "penshotwait", "gamemiscon", "breakaway", "fight", "fightwatch", "anthem", "0",
    "cupbearer", "cupfollow", "defsupport", "0", "0",     "0",        "0",         "00",
    "0",       "0",        "0",       "0",      "0",          "0",        "0",
};

constexpr std::array<const char *, 16> refereestatenames = {
    "nothing", "refnorm", "rgotofo", "rfaceoff", "rpickup", "rgetnewpuck", "rcallpen", "rpointgoal",
    "refpenshot", "0",    "0",       "0",        "0",       "0",           "0",        "0",
};

constexpr std::array<const char *, 6> puckstatenames = {
    "nothing", "pnorm", "pfaceof", "pfaceof2", "pcupcontrol", "poffplay",
};

constexpr std::array<const char *, 9> teamplaynames = {
    "poffplay", "Tblockpuck", "Tsigmove", "Twraparound", "Tdefshooter", "Tdeflector", "Tshoot", "Tpass", "Tdefshot",
};

const char *statename(int32_t state) {
  if (state >= 0 && state < int32_t(playerstatenames.size())) return playerstatenames[size_t(state)];
  if (state >= 48 && state < 64) return refereestatenames[size_t(state - 48)];
  if (state >= 64 && state < 70) return puckstatenames[size_t(state - 64)];
  return "";
}

// The ring wraps: the entry below the current one is ringtop + 1, the one
// above it ringtop - 1, both modulo 8.
void setstate(actor *a, int32_t state) {
  a->ring[a->ringtop & 7] = uint8_t(state);
  a->flags |= af_justentered;
}

void pushstate(actor *a, int32_t state) {
  if (int16_t(state) == int16_t(int8_t(a->ring[a->ringtop & 7]))) return;
  a->ringtop = uint8_t((a->ringtop - 1) & 7);
  a->ring[a->ringtop] = uint8_t(state);
  a->flags |= af_justentered;
}

void popstate(actor *a) {
  a->ringtop = uint8_t((a->ringtop + 1) & 7);
  a->flags |= af_justentered;
}

void insertstate(actor *a, int32_t state) {
  uint8_t top = a->ringtop & 7;
  uint8_t above = uint8_t((top - 1) & 7);
  a->ring[above] = a->ring[top];
  a->ring[top] = uint8_t(state);
  a->ringtop = above;
}

void statenothing(actor *) {}

int32_t positionstate(int32_t position) {
  // By position: goalie, left and right defence, left wing, centre, right
  // wing, extra attacker.
  constexpr std::array<uint8_t, 7> defaults = {bs_goalie, bs_defd, bs_defd, bs_wingd, bs_centerd, bs_wingd, bs_centerd};
  return position >= 0 && position <= 6 ? int32_t(defaults[size_t(position)]) : int32_t(bs_nothing);
}

void assignpositionstate(actor *a) {
  int32_t position = a->position;
  if (position < 0 || position > 6) return;
  if (a->partner >= 0) {
    takeposition(a, position);
    if (a->partner < actorcount) actors[size_t(a->partner)].partner = -1;
    a->partner = -1;
  }
  int32_t state = positionstate(position);
  if (indrill() && currentstate(a) != bs_nothing) {
    // A drill keeps the state its start table gave.
    a->homeposition = int16_t(position);
    actorteam(a).positionactor[size_t(position)] = a->index;
    if (currentstate(a) != state) insertstate(a, state);
    return;
  }
  takeposition(a, position);
  setstate(a, state);
}

void runstatehandlers(actor *a) {
  uint8_t teamplay = a->teamplay;
  // A number beyond the tables has no handler.
  if (teamplay != 0 && teamplay < teamplaystatecount) teamplayhandlers[teamplay](a);
  uint8_t state = currentstate(a);
  if (state != bs_nothing && state < behaviourstatecount) behaviourhandlers[state](a);
}
