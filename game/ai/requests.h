// Pass and shot requests, team plays and faceoffs.
#pragma once

#include <cstdint>

struct actor;

// Behaviour state 6 (gotofo).
void stategotofo(actor *a);
// Behaviour state 7 (faceoff).
void statefaceoff(actor *a);
// Behaviour state 8 (faceoffpl).
void statefaceoffpl(actor *a);
// Behaviour state 14 (prec).
void stateprec(actor *a);
// Behaviour state 17 (shoot).
void stateshoot(actor *a);
// Team-play state 1 (Tblockpuck).
void tplayblockpuck(actor *a);
// Team-play state 2 (Tsigmove).
void tplaysigmove(actor *a);
// Team-play state 3 (Twraparound).
void tplaywraparound(actor *a);
// Team-play state 4 (Tdefshooter).
void tplaydefshooter(actor *a);
// Team-play state 5 (Tdeflector).
void tplaydeflector(actor *a);
// Team-play state 6 (Tshoot).
void tplayshoot(actor *a);
// Team-play state 7 (Tpass).
void tplaypass(actor *a);
// Team-play state 8 (Tdefshot).
void tplaydefshot(actor *a);
// Asks the puck carrier to shoot (kind, options, class).
int32_t requestshot(actor *a, int32_t kind, int32_t options, int32_t shotclass);
