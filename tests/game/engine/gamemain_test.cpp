// The game's main sets up its memory.
#include "engine/gamemain.h"

#include <gtest/gtest.h>

#include "mem.h"

TEST(GameMain, ReservesTheRamClassAndReturnsCleanly) {
  char name[] = "rinkgame";
  char *argv[] = {name, nullptr};
  EXPECT_EQ(gamemain(1, argv), 0);
  ASSERT_NE(memclasses[0], nullptr);
  EXPECT_STREQ(memclasses[0]->name, "RAM");
  EXPECT_EQ(memclasses[1], memclasses[0]);
  EXPECT_EQ(defaultmemtype, 1u);
  EXPECT_EQ(getmaxfreemem(), 17825792 - 176);
  void *p = reservememadr("game block", 1000, defaultmemtype);
  EXPECT_NE(p, nullptr);
  EXPECT_EQ(purgememadr(p), 1);
}
