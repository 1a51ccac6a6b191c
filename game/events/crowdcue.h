// The crowd's reactions to the match: the numbered cues 1..18 (a crowd event
// and a reaction sample each), the position cues for a receiver, a checked
// player and the puck holder's distance to the net, and the per-tick crowd
// ambience that follows the puck carrier.
#pragma once

#include <cstdint>

struct actor;

// One cue: the crowd event (-1 none), the effect group and sound of its
// reaction sample (-1 none) and its debug text (null none).
struct crowdcuerow {
  int8_t event;
  int8_t group;
  int8_t sound;
  const char *text;
};
constexpr int32_t crowdcuecount = 19;  // 1..18; 0 unused
extern const crowdcuerow crowdcuetable[crowdcuecount];
// The level of the cues' debug text: 0, so that it is not shown.
extern int32_t crowdcuedebuglevel;

// The hook state: the chant countdown and the distance cue's last time and
// distance.
struct crowdhookstate {
  int32_t chantcountdown;  // ticks
  int32_t lastcuetime;     // 120 Hz ticks
  int32_t lastdistance;
};
extern crowdhookstate crowdhooks;
// The hook state at match start.
void crowdcuereset();

// (crowdcue itself is declared in gsnd.h; crowdambience in evhooks.h.)
// The crowd position cue for a player who receives the puck.
void crowdreceivecue(actor *player);
// The crowd position cue for a checked player.
void crowdhitcue(actor *player);
// The crowd distance cue: the holder's approach to the net he attacks.  The
// crowd channel's service list runs it.
void crowddistancecue();
