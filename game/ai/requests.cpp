// Pass and shot requests, team plays and faceoffs.
#include "ai/requests.h"

#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "engine/actors.h"
#include "pending.h"

void stategotofo(actor *) {
  PENDING("behaviour state 6");
}

void statefaceoff(actor *) {
  PENDING("behaviour state 7");
}

void statefaceoffpl(actor *) {
  PENDING("behaviour state 8");
}

void stateprec(actor *) {
  PENDING("behaviour state 14");
}

void stateshoot(actor *) {
  PENDING("behaviour state 17");
}

void tplayblockpuck(actor *) {
  PENDING("team-play state 1");
}

void tplaysigmove(actor *) {
  PENDING("team-play state 2");
}

void tplaywraparound(actor *) {
  PENDING("team-play state 3");
}

void tplaydefshooter(actor *) {
  PENDING("team-play state 4");
}

void tplaydeflector(actor *) {
  PENDING("team-play state 5");
}

void tplayshoot(actor *) {
  PENDING("team-play state 6");
}

void tplaypass(actor *) {
  PENDING("team-play state 7");
}

void tplaydefshot(actor *) {
  PENDING("team-play state 8");
}

int32_t requestshot(actor *, int32_t, int32_t, int32_t) {
  PENDING("the shot request");
  return 1;
}

int32_t shotstylebits(actor *) {
  PENDING("the shot-kind choice");
  return 0;
}

void puckcontact() {
  PENDING("the puck-contact resolution");
}

void checkpendingrequest() {
  PENDING("the pending team-play request check");
}

int32_t teamplaypending() {
  PENDING("the pending team-play request");
  return 0;
}

void markteamplaydeflected() {
  PENDING("the pending team-play request");
}

void notedeflection(actor *) {
  PENDING("the deflection note");
}

void notepassoutcome(actor *) {
  PENDING("the pass outcome note");
}

int32_t aiskillband(const actor *) {
  PENDING("the AI skill band");
  return 1;
}

uint32_t aisituationword(int32_t attackplus) { return aim.goalieflags[attackplus != 0 ? 1 : 0]; }

int32_t passrequestopen(actor *, int32_t) {
  PENDING("the return-pass request");
  return 1;
}

int32_t requestpass(actor *, actor *, int32_t, int32_t, int32_t) {
  PENDING("the pass request");
  return 1;
}

int32_t requestpasstopoint(actor *, int32_t, int32_t, int32_t, int16_t) {
  PENDING("the pass request to a point");
  return 1;
}

int32_t shotrequestopen(actor *) {
  PENDING("the deferred shot release");
  return 1;
}

int32_t requestshotaim(actor *, int32_t) {
  PENDING("the human shooter's aim");
  return 0;
}

int32_t requestshotrelease(actor *) {
  PENDING("the wound-up shot's release");
  return 0;
}

int32_t requestblockpuck(actor *, int32_t, int32_t) {
  PENDING("the puck-block request");
  return 1;
}

int32_t requestpoke(actor *, actor *) {
  PENDING("the poke request");
  return 1;
}

int32_t requestdeflect(actor *) {
  PENDING("the deflection request");
  return 1;
}

int32_t requestcarrierturn(actor *) {
  PENDING("the carrier's turn");
  return 1;
}

int32_t requestfaceoffdraw(actor *, int32_t) {
  PENDING("the faceoff draw");
  return 1;
}

int32_t movechoose(actor *, int32_t, int32_t, int32_t) {
  PENDING("the special-move choice");
  return 1;
}


actor *rearmostskater(int32_t team) { return playerat(aim.lastman[size_t(team & 1)]); }
