// A sound test of an exhibition match heard whole: the sound layer's fixture
// with the system pages asked for, the game kind an exhibition and every
// volume at 100; afterwards the match, its audio and the sound library's
// table put back.  A test's own log is reset through resetlog() at both ends.
#pragma once

#include "gsndfixture.h"

class ExhibitionAudioTest : public GsndTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  virtual void resetlog() {}
};
