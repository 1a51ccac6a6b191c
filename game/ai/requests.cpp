// Pass and shot requests, team plays and faceoffs.
#include "ai/requests.h"

#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "ai/skillbands.h"
#include "engine/actors.h"

// The engine marks a deflected team-play request and notes a deflection
// toward the net; the AI keeps no state for either, so both are empty.
void markteamplaydeflected() {}

void notedeflection(actor *) {}

int32_t aiskillband(const actor *player) { return actorskillband(player); }

uint32_t aisituationword(int32_t attackplus) { return aim.goalieflags[attackplus != 0 ? 1 : 0]; }

actor *rearmostskater(int32_t team) { return playerat(aim.lastman[size_t(team & 1)]); }
