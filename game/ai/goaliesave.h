// The goalie's save choice: the point he plays against, the step chain of
// hand-offs, covers, dives, stick and shot saves and squaring up, the save
// rows and their timing against the puck.
#pragma once

#include <array>
#include <cstdint>

struct actor;
struct savecontact;

// The goalie state's last step: the point to play against, the arc, the chain.
void goalieplay(actor *goalie);
void goalieaction(actor *goalie);
// Steps of the chain; nonzero when they acted.
int32_t goaliecover(actor *goalie);
int32_t goaliesquare(actor *goalie);
// The diving save (human 1 from a human goalie's save button); the row, or 0.
int32_t goalieleave(actor *goalie, int32_t human);
// The first answer to a shot at its release, and the save against a puck on
// its way to the goal line; the row started or scheduled, 0 when they did not act.
int32_t goaliesticksave(actor *goalie);
int32_t goalieshotsave(actor *goalie);
// Plays the scheduled save once its time has come.
void goaliescheduled(actor *goalie);
// Starts the save row of a table entry (its load index) against the contact
// offset (across, up, forward) with the time left to the contact; the row.
int32_t goaliesaverow(actor *goalie, int32_t entry, const std::array<float, 3> &offset, float timeleft);
// The row starters of the steps (each with lock); the row started, 0 none.
int32_t goaliecoverrow(actor *goalie);
int32_t goaliestickrow(actor *goalie);
int32_t goaliesquarerow(actor *goalie);

// The save tables are the engine's load-time lists: the half-down saves
// (load indices 0..12) then the standing saves (13..38).
constexpr int32_t halfdowncount = 13;
constexpr int32_t standingcount = 26;
// The load index of a save row, -1 for a row of neither table.
int32_t saveloadindex(int32_t row);
// The entry of a load index, null outside 0..38.
const savecontact *saveentry(int32_t index);
// The body part that makes the save: the figure point the entry measures.
int32_t savekind(const savecontact &entry);
// The rating attribute of a kind for the timing error (by the goalie's hand).
int32_t savekindattribute(const actor *goalie, int32_t kind);
// Ticks from the row's start to its contact frame, and the contact point's
// reach (its length across and forward).
float savecontacttime(int32_t index);
float savereach(int32_t index);
