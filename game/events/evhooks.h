// The match event hooks: statistics, commentary events and crowd cues.
#pragma once

struct actor;

#include <cstdint>

// Match start: resets the hooks' state.
void evmatchreset();
// Once a tick: follows the play situation.
void tracksituation();
// Notes that a goalie who has not played is in net.
void notegoaliechange(int32_t slot, int32_t otherslot, int32_t side);
// A period starts.
void evperiodstart(int32_t period);
// The period clock reached 0:00.
void evperiodend(int32_t period);
// A second of the period clock passed.
void evclocksecond(int32_t period, int32_t secondsleft);
// The period clock is in a warning band.
void evclockwarning(int32_t period, int32_t secondsleft);
// Counts the second in the attacking zones.
void tallyattacktime();
// Counts the second for the leading team.
void tallyleadtime();
void evgoal(int32_t credit, int32_t review);
void evgoalnocredit(int32_t side);
void evgoalreview();
void evgoaldisallowed(int32_t reason);
void evgameendwin();
void evgameendtie();
void evpenaltyshotstart(actor *shooter);
void evfightstart(actor *first, actor *second);
void evfightend(actor *winner, actor *other, int32_t kind);
void evlinechange(int32_t side);
void evnewline(int32_t side);
void evlinecue(int32_t side);
void evgoaliepull(int32_t side);
// Appends a game-summary entry (time, flags) without players.
void addsummaryentry(int32_t time, int32_t flags);
// The puck rang off a post or the crossbar.
void evpostshot();
