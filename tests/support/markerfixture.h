// The indicator models of the arena archive: "plarrow", the edge arrow that
// points along +z (a square shaft and a pyramid head) with its three
// materials (top, sides, underside and back), and
// "cross", the flat cross on the ice.  The tests and the demo installation
// write the same models: the arena writer puts them in its archive.
#pragma once

#include <cstdint>
#include <vector>

#include "oriwriter.h"
#include "vivwriter.h"

// The arrow's length along z and its half-width at the head.
constexpr float markerarrowlength = 60.0f;
constexpr float markerarrowhalfwidth = 14.0f;
// The cross's arm half-length and half-width.
constexpr float markercrossarm = 60.0f;
constexpr float markercrosshalfwidth = 8.0f;

oriwmodel markerarrowmodel();
oriwmodel markercrossmodel();
// The two models as archive entries ("plarrow.ori", "cross.ori").
std::vector<vivfile> markerentries();
