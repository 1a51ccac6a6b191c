#include "matchworld.h"

#include <cstring>

#include "engine/actors.h"
#include "engine/gamedata.h"
#include "engine/human.h"

void clearmatchworld(std::span<const uint8_t> block) {
  gamedata.fill(0);
  if (!block.empty()) memcpy(gamedata.data(), block.data(), block.size() < gamedatasize ? block.size() : gamedatasize);
  actors = {};
  motions = {};
  objectives = {};
  steers = {};
  animslots.fill(-1);
  teams = {};
  humanposition.fill(0);
  mstate = matchstate{};
  mstate.lasttoucher = -1;
  setrinksize();
  puckactor->holder = -1;
  for (int32_t i = 0; i < actorcount; i++) {
    actor &a = actors[size_t(i)];
    a.index = uint8_t(i);
    a.motion = i;
    a.objective = i;
  }
}
