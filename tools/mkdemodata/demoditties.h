// The arena organ's tunes of the demo installation: six short melodies of
// our own on a synthesised organ and the goal horn, as streams in the ditty
// archive (DITTIES.VIV) with the index that points at them (DITTIES.IDX).
#pragma once

#include "speechidxwriter.h"

// The archive and its index: 0, then the byte offsets of tunes 1..6 and of
// the goal horn.
dittiesfiles demoditties();
