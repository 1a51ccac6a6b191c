// The sound layer's noted calls: a program that runs for hours keeps only
// the most recent ones.
#include "events/gsndchan.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(SoundLayerNotes, OnlyTheMostRecentCallsAreKept) {
  gsndchancalls.clear();
  for (size_t i = 0; i < 3 * gsndchankept; i++) GSNDspeechhold();
  GSNDstreamvol(6, 20);
  EXPECT_LE(gsndchancalls.size(), gsndchankept);
  EXPECT_GE(gsndchancalls.size(), gsndchankept / 2);
  ASSERT_FALSE(gsndchancalls.empty());
  EXPECT_STREQ(gsndchancalls.back().name, "GSNDstreamvol");
  EXPECT_EQ(gsndchancalls.back().a, 6);
  gsndchancalls.clear();
}
