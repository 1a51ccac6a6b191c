// Set pieces: period start, bench wait, anthem, penalty-shot wait, fight
// watch, celebrations, the whistle and the cup ceremony.
#include "ai/setpieces.h"

#include "ai/aiengine.h"
#include "engine/actors.h"
#include "engine/flow.h"
#include "engine/puck.h"
#include "engine/rules.h"
#include "engine/staterng.h"
#include "pending.h"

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

void stateinitper(actor *) {
  PENDING("behaviour state 1");
}

void statebenwait(actor *) {
  PENDING("behaviour state 21");
}

void statescore(actor *) {
  PENDING("behaviour state 24");
}

void statepenshotwait(actor *) {
  PENDING("behaviour state 25");
}

void statefightwatch(actor *) {
  PENDING("behaviour state 29");
}

void fightaichoice(actor *, fighterrecord *, uint8_t *) {
  PENDING("the computer fighter's exchange moves");
}

void stateanthem(actor *) {
  PENDING("behaviour state 30");
}

void statewhistle(actor *) {
  PENDING("behaviour state 31");
}

void statecupbearer(actor *) {
  PENDING("behaviour state 32");
}

void statecupfollow(actor *) {
  PENDING("behaviour state 33");
}

void statepcupcontrol(actor *) {
  PENDING("behaviour state 68");
}

// The set pieces below do only what the flow machine needs to cycle: the
// puck is placed, held, dropped and put in play; nobody skates into place.
int32_t allinplace() {
  PENDING("the faceoff line-up test");
  return 0;
}

void faceoffsetup() {
  PENDING("the faceoff line-up");
  actor &p = *puckactor;
  p.holder = int8_t(refindex);
  p.fx = float(faceoffspotx());
  p.fz = float(faceoffspotz());
  p.fy = 0.0f;
  p.fvx = p.fvy = p.fvz = 0.0f;
  p.speed = 0.0f;
  p.prevfx = p.fx;
  p.prevfy = p.fy;
  p.prevfz = p.fz;
  syncactorpos(&p);
}

void faceoffstart() {
  PENDING("the players' faceoff");
}

void faceoffdone(actor *puck) {
  PENDING("the end of the faceoff");
  setstate(refereeactor, bs_refnorm);
  setstate(puck, bs_pnorm);
  mstate.playflags[0] &= uint8_t(~pf_stopped);
}

void penshotsetup() {
  PENDING("the penalty-shot set-up");
  setstate(refereeactor, bs_refpenshot);
  faceoffsetup();
}

void penshotgo() {
  PENDING("the penalty shot's start");
  mstate.playflags[0] &= uint8_t(~pf_stopped);
}

void placecelebration(int32_t) {
  PENDING("the celebrations");
}

void startcupceremony() {
  PENDING("the cup ceremony");
}

void startperiodreset() {
  PENDING("the arena reset between periods");
}
