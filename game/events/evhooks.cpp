// The match event hooks: statistics, commentary events and crowd cues.
#include "events/evhooks.h"

#include "events/announcer.h"
#include "events/statline.h"

#include "engine/actors.h"
#include "engine/flow.h"
#include "engine/rules.h"
#include "pending.h"

void evmatchreset() {
  announcerreset();
  PENDING("the match event hooks");
}

void tracksituation() {
  PENDING("the play situation");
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
void evgoal(int32_t credit, int32_t) {
  PENDING("the goal's credit, statistics and commentary");
  // Only a credited goal counts; a goal under review or refused does not.
  if (credit == 1) teams[size_t(lastscoringside() & 1)].goals++;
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

void evfightblow(actor *, actor *) {
  PENDING("the fight statistics and the gloves-off commentary");
}

void evfightbrewing(actor *) {
  PENDING("the first-punch commentary");
}

void evfightpunch(actor *, actor *, int32_t) {
  PENDING("the fight move streaks and commentary");
}

void evfightmomentum(actor *, actor *, int32_t) {
  PENDING("the fight momentum commentary");
}

void evfightstanding(actor *, actor *, int32_t, int32_t) {
  PENDING("the fight standing commentary");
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

void evwhistle(actor *, int32_t) {
  PENDING("the whistle event");
}

void evpenaltycrowd(actor *, int32_t, int32_t) {
  PENDING("the penalty crowd cue");
}

void evdelayedpenalty(int32_t, actor *, int32_t) {
  PENDING("the delayed-penalty event");
}

void evpenaltyduring(actor *) {
  PENDING("the penalty event");
}

void evpenaltyassessed(int32_t, int32_t, int32_t, int32_t) {
  PENDING("the penalty assessment event");
}

void evpowerplay(int32_t) {
  PENDING("the power-play event");
}

void evrepeatoffender(int32_t, int32_t) {
  PENDING("the repeat-offender event");
}

void evpenalty(int32_t, int32_t, int32_t, int32_t) {
  PENDING("the penalty event");
}

void logpenalty(int32_t, int32_t, int32_t, int32_t) {
  PENDING("the penalty log");
}

void countshorthanded(int32_t) {
  PENDING("the power-play counts");
}

void evpenaltytime(int32_t, int32_t, int32_t) {
  PENDING("the penalty time commentary");
}

void evmanpower(int32_t, int32_t) {
  PENDING("the manpower event");
}

void evpenaltycontinues(int32_t, int32_t) {
  PENDING("the power-play goal events");
}

void evpenaltyended(int32_t, int32_t) {
  PENDING("the power-play goal events");
}

void evpenaltyreleased(int32_t, int32_t) {
  PENDING("the power-play goal events");
}

void evnoop2() {}

void evnoop3() {}

void evshotresult(actor *, int32_t) {
  PENDING("the shot-result statistics");
}

void evnoop() {}

void evoffsidecue() {
  PENDING("the offside cues");
}

void evonsidecue() {
  PENDING("the offside cues");
}

void evlinerule(actor *) {
  PENDING("the line-rule event");
}

void evinjury(actor *) {
  PENDING("the injury event");
}

void evdelayedwhistle(int32_t) {
  PENDING("the whistle event");
}

void setplaysituation(int32_t) {
  PENDING("the play situation");
}

void countbreakaway(int32_t) {
  PENDING("the team breakaway statistics");
}

void evshot(actor *) {
  PENDING("the shot events");
}

void evshotcount(actor *) {
  PENDING("the shot events");
}

void evshotanim(actor *) {
  PENDING("the shot events");
}

void evpassrelease(actor *, actor *) {
  PENDING("the pass events");
}

void countpass(actor *) {
  PENDING("the pass statistics");
}

void evdroppass(actor *, actor *) {
  PENDING("the pass events");
}

void evpassarriving(actor *) {
  PENDING("the pass events");
}

void evpasscomplete(actor *, actor *) {
  PENDING("the pass events");
}

void evpassintercepted(actor *, actor *) {
  PENDING("the pass events");
}

void evonetimer() {
  PENDING("the pass events");
}

void evcarrierrush(actor *) {
  PENDING("the carrier's rush events");
}

void evnoopai(actor *) {
  PENDING("the special-move event");
}

void evdeflection(actor *) {
  PENDING("the block deflection event");
}

void evpickuppuck(actor *) {
  PENDING("the possession events");
}

void evpickupslow(actor *) {
  PENDING("the possession events");
}

void evpossession(actor *, int32_t) {
  PENDING("the possession events");
}

void evloosepuck() {
  PENDING("the loose-puck events");
}

void evdumploose(actor *, int32_t) {
  PENDING("the loose-puck events");
}

void evclearloose(actor *, int32_t) {
  PENDING("the loose-puck events");
}

void evbreakout(actor *) {
  PENDING("the rush events");
}

void evoddmanrush(int32_t, int32_t) {
  PENDING("the rush events");
}

void evhitcount(actor *) {
  PENDING("the hit events");
}

void evhitfall(actor *) {
  PENDING("the hit events");
}

void evhitbig(actor *) {
  PENDING("the hit events");
}

void evcheckcarrier(actor *) {
  PENDING("the hit events");
}

void evhitrandom(actor *, actor *) {
  PENDING("the hit events");
}

void evglassbroken(actor *) {
  PENDING("the broken-glass event");
}

int32_t nextpenaltyplayer() { return statlinepenalty(); }

void evfaceoffwait() {
  PENDING("the faceoff-wait event");
}

void evshooteragainst(int32_t, int32_t) {
  PENDING("the shooter-against-goalie event");
}

void evreplayhighlight() {
  PENDING("the highlight replay event");
}

int32_t goaliesaves(int32_t, int32_t) {
  PENDING("the goalies' saves");
  return 0;
}

void evfaceoffdraw(actor *, actor *) {
  PENDING("the faceoff-draw event");
}

void evfaceoffwon(actor *) {
  PENDING("the faceoff-won event");
}

void evgoaliepulledcue(actor *) {
  PENDING("the faceoff-violation cue");
}

void evbehaviour27(actor *) {
  PENDING("the penalty shooter's start event");
}

void evgoalsignal() {
  PENDING("the referee's goal signal event");
}

void refwhistle() {
  PENDING("the referee's whistle sound");
}

void refsignal() {
  PENDING("the referee's signal cue");
}

void evrefpenalty(int32_t) {}
