// The demo installation's player figures: the players' common archive (the
// skeleton, the bodies at their levels of detail, gloves, sticks, visor,
// jersey decal, seated figures), the uniforms in the clubs' colours and the
// faces, drawn from code.
#pragma once

#include <vector>

#include "vivwriter.h"

struct demotree;

void adddemofigures(demotree &tree);
// The three archives' entries: "plyrcomn.viv", "uniforms.viv", "faces99.viv".
std::vector<vivfile> demofigurecommon();
std::vector<vivfile> demofigureuniforms();
std::vector<vivfile> demofigurefaces();
