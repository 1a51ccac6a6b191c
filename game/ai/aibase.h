// The conventions every behaviour handler of the match AI keeps: the three
// availability tests, who has the puck, the guards at the top of the
// skaters' states and their timers.
#pragma once

#include <cstdint>

struct actor;

// Animation-locked, or held by the play hold that applies to it.
bool isheld(const actor *a);
// Active, not animation-locked or held, in play, not fighting, movement goal not busy.
bool canplay(const actor *a);
// As canplay, without the animation and team-play tests.
bool onice(const actor *a);

// The team (0 home, 1 away) that a clearing shot in flight belongs to, -1 none.
int32_t clearingshotteam();
// The team of the receiver of a pending pass, -1 none.
int32_t pendingpassteam();
// Nobody holds the puck, no clearing shot is in flight and no pass is pending.
bool puckunclaimed();
// The actor's team has the puck: a team-mate or the referee holds it, or it
// is loose with a clearing shot of the team in flight or a pass to a
// team-mate pending.
bool teamhaspuck(const actor *a);
// A player of the other team holds the puck.
bool opponenthaspuck(const actor *a);
// The team holds the puck by the holder's index: below 6 home, else away
// (the referee's puck counts as the away team's).
bool teamholdspuck(int32_t team);
// The team holds the puck or it is loose with its clearing shot in flight or
// a pass to one of its players pending.
bool teampossession(int32_t team);

// The guards at the top of a skater's positional or play state.  Returns 1
// when the handler stops for this tick (locked, play dead, human); clears
// the entry mark and both timers on entry.
int32_t skaterguards(actor *a);
// Lowers a timer by rate a tick over the elapsed AI ticks; 1 when it fell
// below 0 and was reloaded with 16 minus the rating (halved at skill level 3
// when halve is set).
int32_t steptimer(actor *a, int32_t *timer, int32_t rate, int32_t rating, int32_t halve);
