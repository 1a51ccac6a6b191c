// The stoppage step every positional skater state shares, and the goalie's
// cover marks.  The set pieces themselves live in faceoffs, periodstates,
// ceremonies and fightwatch.
#include "ai/setpieces.h"

#include "ai/aiengine.h"
#include "ai/goalie.h"
#include "engine/actors.h"
#include "engine/flow.h"
#include "engine/puck.h"
#include "engine/rules.h"
#include "engine/staterng.h"

void statebasics(actor *a) {
  objective &goal = actorobjective(a);
  if (justentered(a)) {
    a->flags &= uint8_t(~af_justentered);
    setobjectivelook(a, 0);  // the look-aside angle
  }
  if (!ishuman(a) && !animlocked(a)) {
    // The movement goal's speed and heading words.
    setobjectiveworkfloat(goal, ow_passspeed, 0.0f);
    setobjectivework16(goal, ow_passdirection, 0);
    if (a->flags2 & af2_facepuck) aisvc.setfacing(a, a->puckangle);
  }
  if (ishuman(a) || holdspuck(a)) return;
  if (flowstoppagebit() == 0 && flowfaceoffbit() == 0) return;
  const motionrecord &m = actormotion(a);
  if (a->speed != 0.0f || m.turnstep != 0) return;
  if (aisvc.gamerand(60) == 0) aisvc.positionidleanim(a);
}

void clearcovermarks(actor *goalie) { goalie->flags3 &= uint8_t(~(g3_dumpout | g3_back)); }
