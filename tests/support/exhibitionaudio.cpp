/*
 * Runs the base fixture's set-up first, then sets the game kind and the volumes over it; the
 * tear-down stops the match harness before it closes the match audio, and clears the game kind
 * last.
 */
#include "exhibitionaudio.h"

#include <cstdint>

#include "data/config.h"
#include "engine/gamedata.h"
#include "events/gsndlib.h"
#include "events/matchaudio.h"
#include "matchharness.h"
#include "threads.h"

void ExhibitionAudioTest::SetUp() {
  GsndTest::SetUp();
  uint32_t bytes = 1;
  freesyspages(allocsyspages(&bytes));
  gdput8(gd_gamekind, gk_exhibition);
  for (int32_t *v : {&config.crowdvolume, &config.soundvolume, &config.musicvolume, &config.pbpvolume,
                     &config.rinkspeechvolume})
    *v = 100;
  resetlog();
}

void ExhibitionAudioTest::TearDown() {
  harnessstop();
  closematchaudio();
  gsndlib = gsndlibdirect;
  resetlog();
  GsndTest::TearDown();
  gdput8(gd_gamekind, 0);
}
