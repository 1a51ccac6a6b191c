// The matchup and loading screen.
#pragma once

// Frees what the matchup screen left for the match start.
void matchupfree();
