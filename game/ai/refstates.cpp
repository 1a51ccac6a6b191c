// The referee's states.
#include "ai/refstates.h"

#include "engine/actors.h"
#include "engine/staterng.h"
#include "pending.h"

void staterefnorm(actor *) {
  PENDING("behaviour state 49");
}

void statergotofo(actor *) {
  PENDING("behaviour state 50");
}

void staterfaceoff(actor *) {
  PENDING("behaviour state 51");
}

void staterpickup(actor *) {
  PENDING("behaviour state 52");
}

void statergetnewpuck(actor *) {
  PENDING("behaviour state 53");
}

void statercallpen(actor *) {
  PENDING("behaviour state 54");
}

void staterpointgoal(actor *) {
  PENDING("behaviour state 55");
}

void staterefpenshot(actor *) {
  PENDING("behaviour state 56");
}

void refdroppuck(actor *referee) {
  PENDING("the referee's drop and its animation");
  setstate(referee, bs_rfaceoff);
  actor &p = *puckactor;
  p.holder = -1;
  p.fy = 0.0f;
  p.fvy = 0.0f;
}
