// Set pieces: period start, bench wait, anthem, penalty-shot wait, fight
// watch, celebrations, the whistle and the cup ceremony.
#pragma once

#include <array>
#include <cstdint>

struct actor;
struct animstate;
struct airequest;

// The common stoppage step of the skaters' positional and play states.
void statebasics(actor *a);
// A goalie's cover marks (the dump-in marks of his flags3) cleared.
void clearcovermarks(actor *goalie);
// The entry mark of the actor's state: true, and the mark cleared, on the
// first tick in the state.
bool takeentrymark(actor *a);
// The arrival mark and the facing angle of the actor's running skating
// request (nothing for an actor without one).
void markarrival(actor *a, int32_t angle);

// ---- period start, bench wait, anthem and penalty shot (periodstates) -----------

// Behaviour state 1 (initper).
void stateinitper(actor *a);
// Behaviour state 21 (benwait).
void statebenwait(actor *a);
// Behaviour state 25 (penshotwait).
void statepenshotwait(actor *a);
// Behaviour state 30 (anthem).
void stateanthem(actor *a);
// Puck state 69 (poffplay): nothing.
void statepoffplay(actor *puck);
// The bench-side spot of a waiting actor (the referee's at the far boards).
void benchtarget(actor *a, int32_t *out);
// The rows a player fidgets with during the anthem (skaters the first four,
// goalies the last four).
inline constexpr std::array<int16_t, 8> anthemrows = {543, 544, 530, 531, 2309, 2330, 2312, 2313};
// After an intermission: puck free, arena reset, period-start flags.
void startperiodreset();
// The team AI's period counters cleared (every period set-up).
void clearperiodcounters();
// Both teams' faceoff flags cleared (from the faceoff set-up).
void clearfaceoffflags();
// Penalty-shot set-up, and the puck handed to the shooter.
void penshotsetup();
void penshotgo();
void startpenaltyshooter();
// Every controller slot with a team and no player gets that team's first
// computer player on the ice.
void fillidlecontrollers();

// ---- the faceoff (faceoffs) ------------------------------------------------------

// 1 when every player on the ice has reached its faceoff place.
int32_t allinplace();
// The faceoff line-up: the centres draw, the others line up.
void faceoffsetup();
// Starts the faceoff of the players once the referee holds the puck.
void faceoffstart();
// Ends a faceoff: the puck is in play.
void faceoffdone(actor *puck);

// ---- celebrations, the whistle and the cup (ceremonies) -------------------------

// Behaviour state 24 (score).
void statescore(actor *a);
// Behaviour state 31 (the whistle).
void statewhistle(actor *a);
// Behaviour state 32 (cupbearer).
void statecupbearer(actor *a);
// Behaviour state 33 (cupfollow).
void statecupfollow(actor *a);
// Puck state 68 (pcupcontrol).
void statepcupcontrol(actor *a);
// Places the celebrating team (1 after a goal, 3 at the end of the game).
void placecelebration(int32_t kind);
// Starts the cup ceremony.
void startcupceremony();
// The celebration rows by kind (a count and the rows).
struct celebrationrowlist {
  int32_t count;
  std::array<int16_t, 7> rows;
};
inline constexpr std::array<celebrationrowlist, 2> celebrationrows = {{
    {7, {3841, 3842, 3843, 3844, 3846, 3847, 3848}},
    {5, {3840, 3845, 3849, 3850, 532, 0, 0}},
}};
// The team-mates' spots around the centre by team index, and their partners.
inline constexpr std::array<std::array<int16_t, 2>, 6> celebrationoffsets = {{
    {0, 0}, {0, 240}, {240, 0}, {0, -240}, {-240, 0}, {0, 0}}};
inline constexpr std::array<int8_t, 6> celebrationpartners = {0, 3, 4, 1, 2, 5};
// The goalie reaction rows (in his net, and elsewhere).
inline constexpr std::array<int16_t, 4> goaliegoalrows = {2331, 1868, 1869, 1867};
inline constexpr std::array<int16_t, 7> playergoalrows = {2322, 2323, 2325, 2324, 2333, 2332, 2327};
// Plays a celebration row of the order's kind; 0.
int32_t celebrate(actor *a, airequest *order);
int32_t celebrationrow(int32_t kind);
// The actor's spot (x, z) round the celebration centre and its partner.
void celebrationspot(actor *a, actor **partner, int32_t *x, int32_t *z);
// Animation handler 15: the end of a celebration row.
void celebrationend(animstate *state);
// The cup path's waypoint k (x, z), 0..13.
void cupwaypoint(int32_t k, int32_t *x, int32_t *z);

// ---- the fight watch (fightwatch) --------------------------------------------------

// Behaviour state 29 (fightwatch).
void statefightwatch(actor *a);
struct fighterrecord;
// The computer fighter's exchange moves; its mode kept in the aimode byte.
void fightaichoice(actor *a, fighterrecord *record, uint8_t *aimode);
// The style a computer fighter takes for a draw r (0..999).
int32_t fightstyle(actor *a, int32_t r);
// The exchange moves; dodging right steps in, dodging left steps back.
enum fightaimove : int32_t {
  fm_none = 0,
  fm_punchlight,  // punch kind 4
  fm_punchheavy,  // punch kind 12
  fm_block,
  fm_dodgeleft,
  fm_dodgeright,
  fm_grab,
  fm_throw,
};
// The move of a fighter of the style at the fight's stage for a draw r.
int32_t fightmovefor(int32_t style, int32_t stage, int32_t r);
