// The demo installation's arena archive: the ice models and pictures and the
// puck of every arena, as the tests' arena writer makes them.
#pragma once

struct demotree;

void adddemoarena(demotree &tree);
