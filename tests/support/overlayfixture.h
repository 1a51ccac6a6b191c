// The match overlays' art in memory for tests: the four panel fonts, the
// overlay shapes, both teams' logos and frames, and the in-game texts in
// slot 0 (tests/support/overlayart writes them); or the same art as files of
// an installation, for the loaders.
#pragma once

#include <cstdint>

struct installtree;

// Installs it all (the panel layer must be started).  Teams: the game-data
// block's home and away team numbers.
void installoverlayart();
// Writes the art into an installation as the loaders find it: the panel
// fonts and the pointer in the required archive, the overlay shapes and the
// maker logos in the match's archive, the logos, team bars, picture frames
// and the goalie photo number 0 of the two teams, and the English in-game
// texts; the fonts' glyphs of fontbits (4 for the 3D path's hardware fonts).
void installoverlayfiles(installtree &tree, int32_t home, int32_t away, int32_t fontbits = 1);
