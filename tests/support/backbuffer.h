// The 3D card's picture for the tests' golden files: the frame is drawn into
// the back buffer (the flip is the frame loop's), so that is what is kept.
#pragma once

struct window;

// Copies the 640 x 480 back buffer of the card into a 16-bit window of that
// size, row by row.
void copybackbuffer(window *picture);
