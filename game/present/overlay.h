// Overlay requests, panel slots and the match panel fonts.
#pragma once

// Loads the fonts of the match panels.
void loadoverlayfonts();
// Frees the fonts of the match panels.
void freeoverlayfonts();
