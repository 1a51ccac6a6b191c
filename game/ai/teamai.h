// The team AI: its records, its tick and the strategy levels.
#pragma once

#include <cstdint>

struct actor;

// The per-tick team AI step.
void teamaitick();
// The zone of the puck's projected position for the team: 0 its own, 1 the
// neutral zone, 2 the zone it attacks.
int32_t puckzone(int32_t team);
// An opposing carrier skates just ahead of the actor on the carrier's line.
int32_t facingcarrier(const actor *a);
// In the slot of the zone the actor attacks.
int32_t inslot(const actor *a);
// The actor has a shooting angle at the goal it attacks.
int32_t shootingangle(const actor *a);
// Steps of the tick.
void buildpositionmap(int32_t team);
void findmostadvanced();
void findlastman();
void findcrossoption();
// The play hand-over and the masks of the team's play (the tick's last step
// for each team).
void handoverplays(int32_t team);
// The team's most advanced skater of the tick (the goalie when none).
actor *deepestattacker(int32_t team);
// Resets both team AI records.
void resetteamai();
// The match set-up of the team AI: resets both records, copies each team's
// strategy word from its game-data block into the user-fixed values and opens
// every setting's allowed values.
void setupmatchai();
// Copies the ten fields of a strategy word into the team's user-fixed values.
void applyteamstrategyword(int32_t team, uint32_t word);
// Resets the strategy levels and timers at a period start.
void setstrategytimes(int32_t next);
// Re-chooses the strategy levels from the score (home minus away).
void setstrategybyscore(int32_t difference);
// Sets up the zone reference points of the rink.
void initzonepoints();
// The team AI's line-change flag and its change threshold (mean energy).
int32_t teamchangeflag(int32_t side);
int32_t teamchangethreshold(int32_t side);
// Marks the team's goalie, when he is on the ice, as in his net (bit 30 of
// the word of the end he defends); that end, -1 without a goalie.  The
// engine calls it when a player of the team is about to return from the box.
int32_t notegoalieinnet(int32_t team);
// A team's strategy level (which 0: the first, 1: the second).
int32_t strategylevel(int32_t side, int32_t which);
void setstrategylevel(int32_t side, int32_t which, int32_t level);
// The user-fixed settings of a team's AI record that the in-game strategy
// command sets: 0 offence, 1 coverage, 2 power play, 3 penalty kill,
// 4 aggression without the puck, 5 aggression with the puck.
int32_t teamaiusersetting(int32_t team, int32_t setting);
void setteamaiusersetting(int32_t team, int32_t setting, int32_t value);
// Sets the targets tied to a changed setting back to -1 (its phase; the
// coverage also the two shadow skaters).
void teamaistrategyreset(int32_t team, int32_t setting);
// The elapsed AI ticks of this tick, which the pass counters add.
int32_t teamaitickstep();
