// The demo installation's player figures.
#include "demofigures.h"

#include "demotree.h"
#include "figurefixture.h"

void adddemofigures(demotree &tree) {
  tree.files.push_back({"GAMEDATA/PLYRCOMN.VIV", plyrcomnviv()});
  tree.files.push_back({"GAMEDATA/UNIFORMS.VIV", uniformsviv()});
  tree.files.push_back({"GAMEDATA/FACES99.VIV", facesviv()});
}
