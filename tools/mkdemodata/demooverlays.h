// The match overlays' art of the demo installation.
#pragma once

#include <cstdint>
#include <vector>

#include "demotree.h"
#include "vivwriter.h"

// The logo files "LOGO%02d.FSH" of the demo's teams (they share the
// overlays' archive with the team bars).
std::vector<vivfile> demooverlaylogos();
// The match pointer file "MOUSE.FSH" of the required archive.
std::vector<vivfile> demooverlayrequired();
// The overlay shapes "COMMON.FSH": the overlay art's pictures, whose
// banners and boards carry the shades of the light and the dark panel.
std::vector<uint8_t> demooverlayshapes();
// Those shades (ARGB): the light panel's from 0x80 to 0xFF, then the dark
// one's from 0x10 to 0x40, demooverlayshades each.
constexpr int32_t demooverlayshades = 24;
std::vector<uint32_t> demooverlaypanelgreys();
// The picture frames' archive and the match archive with the overlay shapes.
void adddemooverlays(demotree &tree);
