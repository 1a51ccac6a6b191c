// The demo installation's arena archive: the ice models and pictures with
// the home club's centre logo, the puck, the boards with their kick-plate,
// sponsor panels and glass, the nets, the stands in rows with their crowd,
// the scoreboard, roof, banners, lights and flags of every arena.
#pragma once

#include <cstdint>
#include <vector>

#include "vivwriter.h"

struct demotree;

// The demo's rink is the one the match plays on: 9600 long and 4080 wide
// (4800 on the international rink), the goal lines 4272 from centre (4176
// on the international rink), the blue lines 1412, the faceoff dots 1056
// either side of the middle at 3312 in the end zones and 1152 in the
// neutral zone.  The tests' arena is a shorter rink; the demo lays its
// ice, markings, boards and stands out again at these sizes.
constexpr float demorinkhalflength = 4800.0f;
constexpr float demogoalline = 4272.0f, demowidegoalline = 4176.0f;
constexpr float demoblueline = 1412.0f;
constexpr float demofaceoffx = 1056.0f, demoendzonedotz = 3312.0f, demoneutraldotz = 1152.0f;
// The end boards' inner face stands at the end of the ice, as in the tests'
// arena; the side boards keep theirs.
constexpr float demoboardz = demorinkhalflength;

// The clean ice's colour.
constexpr uint32_t demoicecolour = 0xE6EEF8;

std::vector<vivfile> demoarenaentries();
void adddemoarena(demotree &tree);
