// The demo installation's arena archive: the ice models and pictures with
// the home club's centre logo, the puck, the boards with their kick-plate,
// sponsor panels and glass, the nets, the stands in rows with their crowd,
// the scoreboard, roof, banners, lights and flags of every arena.
#pragma once

#include <cstdint>
#include <vector>

#include "vivwriter.h"

struct demotree;

// The clean ice's colour.
constexpr uint32_t demoicecolour = 0xE6EEF8;

std::vector<vivfile> demoarenaentries();
void adddemoarena(demotree &tree);
