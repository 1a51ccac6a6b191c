#include "matchworld.h"

#include <cstring>

#include "engine/actors.h"
#include "engine/gamedata.h"
#include "engine/human.h"
#include "engine/tickcmd.h"
#include "timer.h"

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
  // The game's own clear of the match records; the generator and the
  // drill's mirror flag, which that clear keeps, start from nothing here.
  mstate.randseed = 0;
  mstate.drillmirror = 0;
  clearmatchrecords();
  setrinksize();
  puckactor->holder = -1;
  for (int32_t i = 0; i < actorcount; i++) {
    actor &a = actors[size_t(i)];
    a.index = uint8_t(i);
    a.motion = i;
    a.objective = i;
  }
}

void resetcontrollerring() {
  ringstop();
  ringdetach();
  inputring &r = controllerring;
  r.sampler.store(nullptr);
  r.period.store(4);
  r.countdown.store(0);
  r.running.store(0);
  ringclear();
  r.consumed = 0;
  r.pacetick = 0;
  r.start.store(nullptr);
  r.stop.store(nullptr);
  r.pop.store(nullptr);
  timerticks.store(0);
}
