// The ice markings drawn over the ice each view (circles, creases, dots and
// the lines), anti-aliased at 8 bits, and the boards' anti-aliased line.
#pragma once

#include <cstdint>

union primword;

void initicelines();
void drawicemarkings();
// The boards' line face routine: a line primitive at 16 bits, the
// anti-aliased line at 8 bits.
void faceboardlines(primword *record);
