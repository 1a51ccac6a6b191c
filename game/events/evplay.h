// The faceoff, body check, injury and fight hooks: the players set for a
// faceoff, the draw set up and won, checks of several kinds, a broken pane
// of glass, an injury and a fight from its start to its end.  They count
// faceoffs and checks, call the users' recorders, move the swing gauge, cue
// the crowd and the organ, ask the engine for highlights and post
// play-by-play events.
//
// What they read of the engine's records: a player's checking rating is his
// attribute 12 as stored (0..63), his penalty tendency (the aggression of
// the check remark) and his fighting rating are attributes 10 and 11 on the
// rating scale; a check's hitting power is the closing speed of the
// victim's last contact; a player's condition is his roster slot's energy
// as a percentage; the no-contact mark is the actor's bit that keeps him
// out of contacts; an injury-prone player has a proneness byte; a fighter's
// energy is his fight health word.
#pragma once

#include <array>
#include <cstdint>

struct actor;

// What the family remembers; commentary only, so it is no match state.
struct evplaystate {
  std::array<int32_t, 2> centres;      // the current faceoff's centres (actor indexes, -1 none)
  std::array<int32_t, 2> punchkind;    // by fighter side (team): the last punch kind, 0 none
  std::array<int32_t, 2> punchtime;    // its 120 Hz tick
  std::array<int16_t, 2> punchrepeats; // repeats of that kind
  int32_t standingband;                // the last fight standing band reported, 0 none
  int32_t fightenergy;                 // the last fight energy reported, 0 none yet
  int32_t fightover;                   // 1 once a fight ended
  int32_t injurystories;               // injury stories told this match
};
extern evplaystate evplay;

// Match start: forgets the faceoff, the fight and the injury stories.
void evplayreset();

// Punch kinds by the index the punch handlers pass (0..3).
constexpr std::array<int32_t, 4> fightpunchkinds = {1, 2, 48, 64};
// Hit kinds of event 5 by hit index 0..6 (index 2 is the victim's hit spot).
constexpr std::array<int32_t, 7> hitkinds = {-1, 1, 0, 16, 32, 64, 128};

// The check code's description of a check (index 0..6).
void evhit(actor *hitter, actor *victim, int32_t index);
// The fight's standing: the two fighters' energies.
void evfightswing(actor *fighter, actor *opponent, int32_t energy);
// Hooks that nothing calls: the centres' remark (event 112) and the fight
// remark (event 924, kind by index 0..2).
void evfaceoffremark(actor *centre, actor *other);
void evfightremark(actor *player, actor *other, int32_t index);
