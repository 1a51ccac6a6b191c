// The skaters' positional and play states: defence, offence, the puck
// carrier, the chaser, defensive support and the breakaway.
#pragma once

#include <cstdint>

struct actor;

// Behaviour state 3 (defd).
void statedefd(actor *a);
// Behaviour state 4 (wingd).
void statewingd(actor *a);
// Behaviour state 5 (centerd).
void statecenterd(actor *a);
// Behaviour state 9 (puckc).
void statepuckc(actor *a);
// Behaviour state 10 (nearest).
void statenearest(actor *a);
// Behaviour state 11 (defo).
void statedefo(actor *a);
// Behaviour state 12 (wingo).
void statewingo(actor *a);
// Behaviour state 13 (centero).
void statecentero(actor *a);
// Behaviour state 15 (covero).
void statecovero(actor *a);
// Behaviour state 16 (coverd).
void statecoverd(actor *a);
// Behaviour state 27 (breakaway).
void statebreakaway(actor *a);
// Behaviour state 34 (defsupport).
void statedefsupport(actor *a);
// Decides whether the puck carrier has a breakaway; the value the rules note.
int32_t checkbreakaway();
