// What the event hooks' fuzz targets share: the quiet speech and hook table
// of their set-up, their seeds, the match state made from the input (the
// statistics area first, then the actors and teams a script reads, and the
// clock, puck and shot of each step), and the check of the block around the
// statistics area.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/actors.h"
#include "engine/flow.h"
#include "engine/gamedata.h"
#include "engine/replay.h"
#include "engine/rules.h"
#include "engine/shoot.h"
#include "events/evhooks.h"
#include "events/gsndlib.h"
#include "events/pbp.h"
#include "fuzzmain.h"
#include "matchworld.h"
#include "mem.h"

namespace evfuzz {

inline int32_t quietcall(const int32_t *) { return 0; }
inline void quietclear() {}
inline int32_t quietupdate() { return 0; }
inline void quietmode(int32_t) {}

// Memory, a speech sequencer that takes everything and says nothing, a hook
// table that reaches nothing outside the hooks, and the history.
inline void setup() {
  initmem(4 << 20);
  gsndlib.SPCH_AddEvent = quietcall;
  gsndlib.SPCH_ClearEvents = quietclear;
  gsndlib.SPCH_Update = quietupdate;
  gsndlib.SPCH_SetEventMode = quietmode;
  evhookdo = {[](int32_t) {},
              [](int32_t, int32_t) { return 0; },
              [](int32_t) { return 0; },
              []() {},
              [](int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {},
              [](int32_t) {},
              [](int32_t, int32_t) {},
              [](int32_t) {},
              [](int32_t, float, float) { return 0; }};
  pbptokeninit(pbpringwords);
}

// A zero and a full statistics area, each followed by a script of `script`
// bytes counting in steps of `step`.
inline std::vector<fuzzbytes> seeds(size_t script, uint8_t step) {
  fuzzbytes zeros(size_t(gd_statssize) + script, 0);
  fuzzbytes full(size_t(gd_statssize) + script, 0xff);
  for (size_t k = size_t(gd_statssize); k < zeros.size(); k++) zeros[k] = uint8_t(k * step);
  return {zeros, full};
}

// The cleared world with the statistics area from the input, cyclically;
// the script's reader starts after the area.
struct reader {
  const uint8_t *data;
  size_t size, at;
  reader(const uint8_t *d, size_t n) : data(d), size(n), at(n > size_t(gd_statssize) ? size_t(gd_statssize) : 0) {
    clearmatchworld();
    for (int32_t k = 0; k < gd_statssize; k++) gamedata[size_t(gd_stats + k)] = data[size_t(k) % size];
  }
  int32_t operator()() { return data[at++ % size]; }
};

// The actors' places, flags, slots and controllers and the teams' touchers,
// skaters on the ice, goalies and goals from the script.
inline void world(reader &next) {
  for (int32_t i = 0; i < playercount; i++) {
    actor &a = actors[size_t(i)];
    a.active = uint8_t(next() & 1);
    a.ownteam = i < 6 ? 0 : 1;
    a.oppteam = 1 - a.ownteam;
    a.flags = uint8_t(next());
    a.rosterslot = uint8_t(next() % 24);
    a.position = int16_t(next() % 8 - 1);
    a.controller = int16_t(next() % 16 - 3);
    a.figure = -1;
    a.fz = float(int8_t(next())) * 40.0f;
    a.fx = float(int8_t(next())) * 16.0f;
    a.x = int32_t(a.fx);
    a.z = int32_t(a.fz);
  }
  for (int32_t side = 0; side < 2; side++) {
    matchteam &t = teams[size_t(side)];
    for (int16_t &s : t.touchers) s = int16_t(int8_t(next()));
    t.onice = int16_t(next() % 8);
    t.goalieslot = int16_t(int8_t(next()));
    t.goals = int16_t(next() % 10);
  }
}

// The clock, the last touch, the play flags, replay playback, the puck, the
// shot and the goal credits of one step of the shot and clock scripts, and
// the summary's count.
inline void stepstate(reader &next) {
  mstate.period = int16_t(next() % 6 == 5 ? 255 : next() % 5);
  mstate.secondsleft = int16_t(next() * 5);
  mstate.periodsplayed = int16_t(next() % 6);
  mstate.lasttoucher = int16_t(next() % 20 - 2);
  mstate.lastcallside = uint8_t(next());
  mstate.playflags[0] = uint8_t(next() & 3);
  replayplayback = next() % 5 == 0 ? 1 : 0;
  puckactor->fz = float(int8_t(next())) * 40.0f;
  puckactor->fx = float(int8_t(next())) * 8.0f;
  puckactor->fy = float(next());
  puckactor->speed = float(next());
  puckactor->z = int32_t(puckactor->fz);
  puckactor->x = int32_t(puckactor->fx);
  puckactor->holder = int8_t(next() % 14 - 1);
  shotkindcopy = uint8_t(next() % 8);
  shotaimx = float(next() * 4);
  setgoalcredit(0, next() % 24 - 2);
  setgoalcredit(1, next() % 24 - 2);
  gamedata[size_t(gd_stats + 122)] = uint8_t(next());  // the summary's count, low byte
}

// Nothing of the game-data block outside the statistics area changed since
// `before`.
inline void checkoutside(const std::vector<uint8_t> &before) {
  fuzzcheck(memcmp(before.data(), gamedata.data(), size_t(gd_stats)) == 0);
  fuzzcheck(memcmp(before.data() + gd_stats + gd_statssize, gamedata.data() + gd_stats + gd_statssize,
                   size_t(gamedatasize - gd_stats - gd_statssize)) == 0);
}

}  // namespace evfuzz
