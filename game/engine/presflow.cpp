// The presentation flow machine: what the broadcast shows, the instant
// replay request, the inset windows and the three stars.
#include "engine/presflow.h"

#include "engine/actors.h"
#include "pending.h"

void presentreset() {
  PENDING("the presentation flow machine");
  initmatchstate();
}

void presentupdate() {
  PENDING("the presentation flow machine");
}

void queueinstantreplay() {
  PENDING("the instant replay");
}

void clearreplayrequest() {
  PENDING("the instant replay");
}

namespace {
presentwatcher watcher_ = nullptr;
}

void watchpresentstates(presentwatcher watcher) { watcher_ = watcher; }

void setpresentstate(int32_t state) {
  PENDING("the presentation states");
  if (watcher_ != nullptr) watcher_(state);
}

uint8_t stoppagekind() {
  PENDING("the stoppage kind kept by the presentation");
  return mstate.lastcall;
}

void cleargoaliemarker(int32_t) {
  PENDING("the pulled goalie's mark of the presentation");
}

void choosethreestars() {
  PENDING("the three stars");
}

int32_t starfigure(int32_t) {
  PENDING("the three stars");
  return -1;
}

void showstarline(int32_t) {
  PENDING("the three stars' lines and announcements");
}

int32_t summarypages() {
  PENDING("the intermission summary pages");
  return 1;
}

int32_t wantinstantreplay() {
  PENDING("the instant replay choice");
  return 0;
}

void clearpresentwords() {
  PENDING("the presentation words of live play");
}

void clearshootouttally() {
  PENDING("the shootout tally");
}
