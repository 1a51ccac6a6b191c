// The demo installation's player figures: the players' common archive, the
// uniforms and the faces, as the tests' figure writer makes them.
#pragma once

struct demotree;

void adddemofigures(demotree &tree);
