// The match event hooks: statistics, commentary events and crowd cues.
#include "events/evhooks.h"

#include "engine/actors.h"
#include "engine/flow.h"
#include "pending.h"

void evmatchreset() {
  PENDING("the match event hooks");
}

void tracksituation() {
  PENDING("the play situation");
}

void notegoaliechange(int32_t, int32_t, int32_t) {
  PENDING("the goalie change note");
}

void evperiodstart(int32_t) {
  PENDING("the period hooks");
}

void evperiodend(int32_t) {
  PENDING("the period hooks");
}

void evclocksecond(int32_t, int32_t) {
  PENDING("the clock hooks");
}

void evclockwarning(int32_t, int32_t) {
  PENDING("the clock hooks");
}

void tallyattacktime() {
  PENDING("the per-second tallies");
}

void tallyleadtime() {
  PENDING("the per-second tallies");
}

// The goal hooks count the score: the scoring side is the one the goal rule
// noted.  Credit, statistics and commentary come with the hooks themselves.
void evgoal(int32_t, int32_t) {
  PENDING("the goal's credit, statistics and commentary");
  teams[size_t(mstate.lastcallside & 1)].goals++;
}

void evgoalnocredit(int32_t side) {
  PENDING("the summary entry of a goal without a scorer");
  teams[size_t(side & 1)].shootoutgoals++;
}

void evgoalreview() {
  PENDING("the goal review event");
}

void evgoaldisallowed(int32_t) {
  PENDING("the disallowed goal event");
}

void evgameendwin() {
  PENDING("the game end events");
}

void evgameendtie() {
  PENDING("the game end events");
}

void evpenaltyshotstart(actor *) {
  PENDING("the penalty shot event");
}

void evfightstart(actor *, actor *) {
  PENDING("the fight-start commentary");
  flowsethold(1);
}

void evfightend(actor *, actor *, int32_t) {
  PENDING("the fight-end commentary and momentum");
  flowsethold(0);
}

void evlinechange(int32_t) {
  PENDING("the line-change event");
}

void evnewline(int32_t) {
  PENDING("the new-line event");
}

void evlinecue(int32_t) {
  PENDING("the line-change cue");
}

void evgoaliepull(int32_t) {
  PENDING("the goalie-pull event");
}

void addsummaryentry(int32_t, int32_t) {
  PENDING("the game summary");
}

void evpostshot() {
  PENDING("the post-shot event");
}
