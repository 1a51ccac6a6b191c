// The arena lighting's part of the arena archive: the roof with the
// partition tree its light layers test and walk (the root node over the
// rafters, drawn below the roof), its lamps and the rafters' beams.
#pragma once

#include <cstdint>
#include <vector>

#include "oriwriter.h"
#include "vivwriter.h"

// Where the rafters hang and how many lamps the archive's roof carries.
constexpr float arenarafterheight = 4400.0f;
constexpr int32_t arenaroofshownlamps = 3;

// "roof" with lamps "l0" .. and the root node "rafters" over the part
// "rafters" (beams across the rink, one of them in the self-lit material
// "RLMP").
oriwmodel arenalitroofmodel(int32_t lamps);
// The entries' "roof.ori" becomes the lit roof (with arenaroofshownlamps
// lamps); the boards' "reflect" and the lights' "lights" become face ranges,
// which the ice wear colours.
void arenaaddlighting(std::vector<vivfile> &entries);
