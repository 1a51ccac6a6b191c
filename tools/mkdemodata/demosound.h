// The demo installation's effect banks: one bank file for every slot of the
// game's effect slot table (and the chant archive), each with a short sound
// of our own for every patch the game plays from it.
#pragma once

#include "demotree.h"

void adddemosounds(demotree &tree);
