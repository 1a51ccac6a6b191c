// Referee actions and hit reactions: the referee's animation starters
// (faceoff stance, picking up the puck, a new puck, pointing at the goal,
// penalty signals, dodging the loose puck) with their event handlers, and
// the frame and end events of the players' stumbles, falls, board hits and
// flips over the boards.
#pragma once

#include <array>
#include <cstdint>

struct actor;
struct animstate;
struct stepvalues;

// ---- rows ------------------------------------------------------------------------

enum : int32_t {
  row_reffaceoff = 3072,
  row_refholdpuck = 3584,  // holding the puck at the drop position
  row_refpickup = 3585,
  row_refnewpuck = 3586,
  row_refpointgoal = 3328,
  row_refdodgeslow = 545,
  row_refdodgefast = 549,
};

// Get-up rows.
enum : int32_t {
  row_getupice = 796,
  row_getupicewide = 797,
  row_getupslow = 798,
  row_getupboard = 780,
  row_getupboardleft = 781,
  row_getupboardright = 782,
  row_getupboardslow = 783,
  row_staggerrecover = 784,
  row_staggerslow = 795,
  row_boardfallfacing = 786,
  row_benchsidefall = 789,
  row_overboards1 = 809,
  row_overboards2 = 810,
};

// The referee's signal for each stoppage or penalty kind, -1 for none.
extern const std::array<int16_t, 39> refsignalrows;
// The signal row of a kind, -1 for none (and for kinds outside the table).
int32_t refsignalrow(int32_t kind);

// ---- referee starters --------------------------------------------------------------

void refanimfaceoff(actor *referee);
void refholdpuck(actor *referee);
void refanimpickup(actor *referee);
void refanimgetpuck(actor *referee);
void refanimpointgoal(actor *referee);
void refanimcallpen(actor *referee, int32_t kind);
// 1 when the referee starts dodging the loose puck.
int32_t refdodgepuck(actor *referee);
// The dodge once the puck's closest approach is known: t ticks ahead, at the
// given distance from where the referee will be.  1 when he dodges.
int32_t refdodgeat(actor *referee, float t, float offset);

// ---- referee event handlers and motion hooks ---------------------------------------

void refhandevent(animstate *state);
void refdropevent(animstate *state);
void refpickupevent(animstate *state);
void refnewpuckevent(animstate *state);
// Between the animation step and its application: the first sets the turn
// step from the facing still to be turned toward 0x4000, the second leaves
// the step as the animation gives it.
void refturnhook(actor *referee, stepvalues *step);
void refmovehook(actor *referee, stepvalues *step);

// ---- hit reactions -----------------------------------------------------------------

void hitfallevent(animstate *state);
void boardfallevent(animstate *state);
void getupendevent(animstate *state);
void staggerevent(animstate *state);
void staggerendevent(animstate *state);
void boardhitevent(animstate *state);
void overboardsevent(animstate *state);
void hitsoundevent(animstate *state);

// The skate and body sounds of a frame's flag word.
void hitframesounds(int32_t flags, actor *player);
// Getting up after a fall into the boards.
void getupboard(actor *player);
// 1 when the player gets up slowly (roster status 4, or the slow get-up set-up flag).
int32_t slowgetup(const actor *player);

// Moves the player toward the target actor's puck point.
void skatetopoint(actor *player, actor *target);
