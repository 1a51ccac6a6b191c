/*
 * The fake driver is loaded before the scene opens, and the renderer goes first on leaving, while
 * `arenalog` still points at the log.
 */
#include "fakearenascene.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "engine/stateblk.h"
#include "morveldll.h"
#include "present/arena.h"

fakearenascene::fakearenascene(int32_t arena) {
  EXPECT_EQ(MORVEL_opendll("fakedrv"), 1);
  arenalog = &log;
  r.emplace();
  clearstateblocks();
  std::snprintf(r->setup.drivername.data(), r->setup.drivername.size(), "%s", "fake");
  r->setup.arena = arena;
  r->open();
}

fakearenascene::~fakearenascene() {
  r.reset();
  arenalog = nullptr;
  resetarena();
  clearstateblocks();
}
