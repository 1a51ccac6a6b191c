// Checks and steals: body, stick and poke checks, steals and their turns.
#pragma once

#include <cstdint>

struct actor;

// Per tick: whether the actor is in a corner.
void cornerflag(actor *a);
// Per tick: whether the actor is near a crease.
void creaseareaflag(actor *a);
// Per tick: whether the actor is near a net.
void netareaflag(actor *a);
// Starts a check (4 body, 5 stick) on the victim; 1 when it started.
int32_t startcheck(actor *a, actor *victim, int32_t action);
// Turns the actor to meet a contact with another.
void turntoactor(actor *a, actor *other);
