// Pass and shot requests, team plays and faceoffs.
#pragma once

#include <cstdint>

#include "ai/positions.h"  // findbyposition

struct actor;

// One request of the action layer, filled by the caller for each call: the
// target actor, what is asked (kind, modifier, options, direction) and the
// answer (result: 0 accepted, 1 not applicable, -1 refused because the actor
// is held; callers that find their actor held write -1 and do not call).
// The engine's entry points below keep their word arguments and build one
// record per call.
struct airequest {
  actor *target = nullptr;
  int16_t kind = 0;
  int16_t modifier = 0;
  int16_t options = 0;
  int16_t result = 0;
  int16_t direction = 0;
};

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
// Asks the puck carrier to shoot (kind, modifier: the shot options word,
// options: the AI's option bits); a player without the puck arms a one-timer.
int32_t requestshot(actor *a, int32_t kind, int32_t modifier, int32_t options);
// The shot-word bits of the shooter's shot, chosen from the AI flags and the distance.
int32_t shotstylebits(actor *a);

// ---- what passing and possession ask of the AI ----
// Finds the players touching the puck and resolves each contact.
void puckcontact();
// While a team-play request is pending and the puck is loose: its per-tick check.
void checkpendingrequest();
// 1 while a team-play request is pending.
int32_t teamplaypending();
// Marks the pending team-play request as deflected.
void markteamplaydeflected();
// The AI's note before a deflection toward the net.
void notedeflection(actor *player);
// At every pickup: the completed or intercepted pass for the commentary.
void notepassoutcome(actor *player);
// The team AI's reaction to a new puck holder.
void possessionchange(actor *holder);
// The player's AI skill band 0..3.
int32_t aiskillband(const actor *player);
// The goalie flag word of the end attacked by a player attacking +z (1) or -z (0).
uint32_t aisituationword(int32_t attackplus);
// The return-pass request of the passer (second word 1 sets it, 0 clears it); 0 when done.
int32_t passrequestopen(actor *a, int32_t second);

// ---- what human control asks of the action layer ----
// Arms a pass to the receiver (kind, modifier: the follow-up, options); 0 when armed.
int32_t requestpass(actor *passer, actor *receiver, int32_t kind, int32_t second, int32_t third);
// Arms a pass to a point along angle (modifier 1 lifts it); 0 when armed.
int32_t requestpasstopoint(actor *passer, int32_t kind, int32_t second, int32_t third, int16_t angle);
// While a shot is being set up, defers its release (0); else 1.
int32_t shotrequestopen(actor *a);
// Stores the human shooter's aim code; 0.
int32_t requestshotaim(actor *a, int32_t code);
// Lets a wound-up shot go; 0.
int32_t requestshotrelease(actor *a);
// Plans a block or interception of the puck (kind 31, third word 8).
int32_t requestblockpuck(actor *a, int32_t kind, int32_t third);
// A poke at the target; 0.
int32_t requestpoke(actor *a, actor *target);
// The player deflects the shot being set up.
int32_t requestdeflect(actor *a);
// The puck carrier's turn.
int32_t requestcarrierturn(actor *a);
// The centre's faceoff draw toward an eighth of a turn (0 toward +z); 0 when drawn.
int32_t requestfaceoffdraw(actor *centre, int32_t direction);
// Chooses one of the carrier's special moves (kind: the row or 0 for a
// random one, modifier 1 starts it, options: the kinds allowed); 0 when found.
int32_t movechoose(actor *a, int32_t kind, int32_t second, int32_t third);
// The team's rearmost skater kept by the team AI (0 home, 1 away).
actor *rearmostskater(int32_t team);
