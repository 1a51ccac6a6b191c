// Pass and shot requests, team plays and faceoffs.
#include "ai/requests.h"

#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "engine/actors.h"
#include "pending.h"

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

int32_t aiskillband(const actor *) {
  PENDING("the AI skill band");
  return 1;
}

uint32_t aisituationword(int32_t attackplus) { return aim.goalieflags[attackplus != 0 ? 1 : 0]; }

int32_t requestblockpuck(actor *, int32_t, int32_t) {
  PENDING("the puck-block request");
  return 1;
}

actor *rearmostskater(int32_t team) { return playerat(aim.lastman[size_t(team & 1)]); }
