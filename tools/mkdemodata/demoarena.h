// The demo installation's arena archive: the ice models and pictures, the
// puck, the boards and glass, the roof, banners, lights and flags of every
// arena, as the tests' arena writer makes them.
#pragma once

struct demotree;

void adddemoarena(demotree &tree);
