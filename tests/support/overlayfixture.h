// The match overlays' art in memory for tests: the four panel fonts, the
// overlay shapes, both teams' logos and frames, and the in-game texts in
// slot 0 (tests/support/overlayart writes them).
#pragma once

#include <cstdint>

// Installs it all (the panel layer must be started).  Teams: the game-data
// block's home and away team numbers.
void installoverlayart();
