// The demo installation's arena archive.
#include "demoarena.h"

#include "arenafixture.h"
#include "demotree.h"

void adddemoarena(demotree &tree) { tree.files.push_back({"GAMEDATA/ARENA.VIV", arenaviv()}); }
