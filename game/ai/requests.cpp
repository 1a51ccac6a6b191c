// Pass and shot requests, team plays and faceoffs.
#include "ai/requests.h"

#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "ai/skillbands.h"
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

void tplayblockpuck(actor *) {
  PENDING("team-play state 1");
}

void puckcontact() {
  PENDING("the puck-contact resolution");
}

void markteamplaydeflected() {
  PENDING("the pending team-play request");
}

void notedeflection(actor *) {
  PENDING("the deflection note");
}

int32_t aiskillband(const actor *player) { return actorskillband(player); }

uint32_t aisituationword(int32_t attackplus) { return aim.goalieflags[attackplus != 0 ? 1 : 0]; }

int32_t requestblockpuck(actor *, int32_t, int32_t) {
  PENDING("the puck-block request");
  return 1;
}

int32_t requestfaceoffdraw(actor *, int32_t) {
  PENDING("the faceoff draw");
  return 1;
}

actor *rearmostskater(int32_t team) { return playerat(aim.lastman[size_t(team & 1)]); }
