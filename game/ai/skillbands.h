// Skill bands: how the difficulty level reaches the AI as one number per
// actor, and the speeds that follow from it.
#pragma once

#include <cstdint>

struct actor;

// The band table: the difficulty level 0..3, whether the actor's team has a
// human and the other has none, and the team's AI bonus level.
int32_t skillbandfor(int32_t level, bool humansversusai, int32_t bonus);
// The band 0..3 of an actor by the match's level, controllers and handicaps.
int32_t actorskillband(const actor *a);
// The acceleration limit per tick of an AI actor.
float aispeedfactor(const actor *a);
// The top speed of an AI actor.
float aimaxspeed(const actor *a);
// 1 when a player of the other team is celebrating a goal (state 24).
int32_t hasscorer(const actor *a);
// The goalie flag word of the end the actor defends.
uint32_t &defendedendflags(const actor *a);
