// Goals, offside and icing: the crease, the goal and its aftermath, the
// line rules and the whistle that places the next faceoff.
#pragma once

#include <cstdint>

struct actor;

// Stores and returns the puck's crease state.
int32_t puckincrease(actor *puck);
// 1 when a skate of the actor is inside that end's crease.
int32_t skaterincrease(actor *a, int32_t end);
// Refreshes a skater's crease state.
void updatecreaseflag(actor *a);
// The per-tick icing rule.
void icingcheck();
// The per-tick offside rule.
void offsidecheck();
// The per-tick two-line pass rule.
void redlinecheck();
// A goal: the puck crossed the goal line of the net (14 or 15) between the posts.
void goalscored(int32_t net);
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
