// Goals, offside and icing: the crease, the goal and its aftermath, the
// line rules and the whistle that places the next faceoff.
#include "engine/rules.h"

#include "engine/actors.h"
#include "events/evhooks.h"
#include "pending.h"

int32_t puckincrease(actor *) {
  PENDING("the crease rules");
  return 0;
}

int32_t skaterincrease(actor *, int32_t) {
  PENDING("the crease rules");
  return 0;
}

void updatecreaseflag(actor *) {
  PENDING("the crease rules");
}

void icingcheck() {
  PENDING("icing");
}

void offsidecheck() {
  PENDING("offside");
}

void redlinecheck() {
  PENDING("the two-line pass");
}

// The goal counts through the goal hooks: the side that attacks the net
// scores; in a shootout the goal carries no credit.
void goalscored(int32_t net) {
  PENDING("the goal rule");
  if (playstopped()) return;
  bool homeplus = (actors[0].flags & af_attackplus) != 0;
  int32_t side = (net == net15index) == homeplus ? 0 : 1;
  mstate.lastcallside = uint8_t(side);
  if (mstate.period == 255)
    evgoalnocredit(side);
  else
    evgoal(1, 0);
  whistlestop(7);
}

void whistlestop(int32_t kind) {
  PENDING("the whistle and the placing of the next faceoff");
  if (playstopped()) return;
  mstate.playflags[0] |= pf_stopped;
  mstate.lastcall = uint8_t(kind);
}

void setlasttouchers(int32_t) {
  PENDING("the last-toucher words");
}

int32_t stoppagemarked() {
  PENDING("the player marked for a stoppage");
  return 0;
}

void setfaceoffspot(int32_t, int32_t) {
  PENDING("the faceoff spots");
}

int32_t faceoffspotx() {
  PENDING("the faceoff spots");
  return 0;
}

int32_t faceoffspotz() {
  PENDING("the faceoff spots");
  return 0;
}

int32_t offsidepending(int32_t) {
  PENDING("offside");
  return 0;
}

int32_t checkinfraction(actor *, int32_t, int32_t) {
  PENDING("the infraction check");
  return 0;
}

void clearshottravelling() {
  PENDING("the shot-travelling rule flag");
}

void clearbreakawaynoted() {
  PENDING("the breakaway notice");
}
