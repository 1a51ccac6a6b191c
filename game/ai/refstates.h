// The referee's states.
#pragma once

struct actor;

// Behaviour state 49 (refnorm).
void staterefnorm(actor *a);
// Behaviour state 50 (rgotofo).
void statergotofo(actor *a);
// Behaviour state 51 (rfaceoff).
void staterfaceoff(actor *a);
// Behaviour state 52 (rpickup).
void staterpickup(actor *a);
// Behaviour state 53 (rgetnewpuck).
void statergetnewpuck(actor *a);
// Behaviour state 54 (rcallpen).
void statercallpen(actor *a);
// Behaviour state 55 (rpointgoal).
void staterpointgoal(actor *a);
// Behaviour state 56 (refpenshot).
void staterefpenshot(actor *a);
// Passes the value to the referee figure's eyes flag (not while the options
// word's bits 2-4 are set).
void refeyes(actor *r, int32_t value);
// The faceoff drop: the referee lets the puck go.
void refdroppuck(actor *referee);
