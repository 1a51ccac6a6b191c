// The team play analysis: each tick a team names at most one team play
// (1-4 and 8-13; 5-7 are handed over from the other team by the tick) with
// its actors.
#pragma once

struct teamai;

// Clears the team's play and names the one the situation around the puck
// gives; also sets or clears the goalie's take bit of the team's own end.
void analyseplay(teamai &t);
