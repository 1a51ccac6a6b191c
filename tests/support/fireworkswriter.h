// The fireworks' art of the arena archive and the spray pictures of the
// puck's shape file: "explo.fsh" holds the particle sprite "POOF" (shape 0)
// and the seven burst frames (shapes 1 to 7, a ring of sparks that widens
// and dims); the puck file gains "SPRA" (the splat and puff picture) and its
// own "POOF" (the spray's streak sprite).  The tests and the demo
// installation write the same files.
#pragma once

#include <cstdint>
#include <vector>

#include "fshwriter.h"
#include "vivwriter.h"

// The streak sprite's size: its tail texel (10, 58) and head corners (0, 0)
// and (19, 0) lie inside it.
constexpr int32_t fireworksstreakwidth = 20, fireworksstreakheight = 60;
// The burst frames' size.
constexpr int32_t fireworksburstsize = 64;

// "explo.fsh": "POOF", then the burst frames "BRS1" .. "BRS7".
std::vector<uint8_t> fireworksshapes();
// The puck file's "SPRA" and "POOF", placed on the sheet below the puck's
// frames (from y 32).
std::vector<fshshape> fireworkspuckshapes();
// A shape file with shapes appended: the directory grows, the old shapes
// keep their bytes.
std::vector<uint8_t> fshappend(const std::vector<uint8_t> &file, const std::vector<fshshape> &shapes);
// Appends "explo.fsh" to an archive's entries and adds the spray pictures to
// its "puck.fsh" (when there is one).
void arenaaddfireworks(std::vector<vivfile> &entries);
