// Ratings and difficulty: a player's attributes as the match reads them,
// adjusted by the team handicap and, for computer teams, by the skill level;
// the skating speeds that follow from them.
#pragma once

#include <cstdint>

struct actor;

// 1 when a human controller plays for the side (0 home, 1 away).
int32_t teamhashuman(int32_t side);
// The team handicap 0..15 of a side, from the set-up word.
int32_t teamhandicap(int32_t side);
// What the ratings add for the side: max(0, its handicap - the other's - 1),
// so equal handicaps change nothing.
int32_t handicapbonus(int32_t side);
// 1 when no human plays for the side by the set-up word's human counts (a
// controller in a menu for a tick does not make his team a computer team).
int32_t computerteam(int32_t side);

// Attribute n on the 0..15 scale.
int32_t getrating(const actor *a, int32_t n);
// Attribute n on the 40..100 scale.
int32_t getmodelrating(const actor *a, int32_t n);

float skillfactor();
float topspeed();
float topspeedpuck();
float speedbonus(const actor *a);
float fatiguefactor(const actor *a);
float maxskatespeed(const actor *a);
float carryspeed(const actor *a);
// carryspeed scaled by a skating mode byte 0..2.
float modespeed(const actor *a, int32_t mode);
float ratingscale(int32_t r);
float ratioscale(int32_t a, int32_t b);
