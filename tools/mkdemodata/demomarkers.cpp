// The demo installation's indicator models: the edge arrow and the cross,
// written into the arena archive beside the ice and the puck.
#include "demomarkers.h"

#include "demotree.h"
#include "markerfixture.h"

void adddemomarkers(demotree &tree) {
  // The arena archive is written whole once more, with the two models added.
  for (demofile &f : tree.files)
    if (f.path == "GAMEDATA/ARENA.VIV") f.bytes = markerarenaviv();
}
