// Movement orders: how a behaviour state builds an order, the adjustments
// every order passes before it is sent, and when a running order stays.
#pragma once

#include <array>
#include <cstdint>

#include "engine/skate.h"

struct actor;

// The keeping tolerance of each precision, and the distance a defender's
// target stays goal-side of the most advanced opponent by aggression 0..5.
inline constexpr std::array<int32_t, 4> ordertolerance = {96, 192, 384, 768};
inline constexpr std::array<int32_t, 6> depthgap = {1283, 864, 768, 672, 576, 480};

// The gap of an aggression level; a level outside 1..5 reads the nearer end.
int32_t depthgapfor(int32_t aggression);

void initmoveorder(actor *a, movegoal *order);
void issuemoveorder(actor *a, movegoal *order);
// Sends the actor to the puck: it follows the carrier or the loose puck.
void moveto(actor *a, movegoal *order);
int32_t speedclassfor(const actor *a);
void shadetopuck(const actor *a, movegoal *order, int32_t low, int32_t high);
// The point a shooter of the actor's team aims at (x, z).
void attackaimpoint(const actor *a, float *point);

// The steps of issuemoveorder, for the states that need one alone.
void depthclamps(actor *a, movegoal *order);
void offsidehold(actor *a, movegoal *order);
void speedupgrade(actor *a, movegoal *order);
void updaterequestmark(actor *a, const movegoal *order);
// 1 when the running request stands for the order and is kept.
int32_t keepsrequest(const actor *a, const movegoal *order);
