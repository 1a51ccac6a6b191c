// The match overlays' art of the demo installation.
#pragma once

#include <vector>

#include "demotree.h"
#include "vivwriter.h"

// The logo files "LOGO%02d.FSH" of the demo's teams (they share the
// overlays' archive with the team bars).
std::vector<vivfile> demooverlaylogos();
// The match pointer file "MOUSE.FSH" of the required archive.
std::vector<vivfile> demooverlayrequired();
// The picture frames' archive and the match archive with the overlay shapes.
void adddemooverlays(demotree &tree);
