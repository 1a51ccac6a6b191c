// The shot, save and goal hooks: a shot from its release to its outcome,
// the deflection and the post, the save, the goal with its credit, the
// referee's goal signal and the video review.  They count shots and goals in
// the team blocks, the player lines and the users' records, move the swing
// gauge, cue the crowd, the organ and the arena, ask the engine for
// instant-replay highlights and post play-by-play events.
//
// What the engine's shot record means to them: the shot type is the
// commentary's copy of the shot kind (1, 2; 4 and 5 for the two special
// swings); a one-timer is a shot whose swing took the one-timer step, a
// deflection attempt one released from a deflected puck; the offset value
// is the aim's distance across from the middle of the net (|shotaimx|); a
// rebound is a shot or goal within 7,500 clock units of the last post hit;
// the special-shot flag of the users' words 18 and 19 is a special swing.
#pragma once

#include <array>
#include <cstdint>

constexpr int32_t reboundreach = 7500;    // clock units after a post hit
constexpr int32_t gainreach = 20000;      // a shot this soon after the team gained the puck
constexpr int32_t goalgainreach = 15000;  // and a goal
constexpr int32_t goalflashrate = 2621;   // the crowd's camera flashes at a goal

// The goal being processed: roster slots (-1 none), goal flags (1 power
// play, 2 short-handed, 4 empty net) and the scoring team.
struct evgoalrecord {
  int32_t scorer, assist1, assist2;
  int32_t flags;
  int32_t team;
  int32_t signaltime;  // game clock of the referee's signal
  std::array<int32_t, 2> onice;  // the skaters of both teams when the goal went in
};
extern evgoalrecord evgoalrec;

// Match start: forgets the last goal.
void evshotsreset();
