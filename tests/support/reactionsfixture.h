// A match world with the animation sets loaded, for the referee, hit-reaction
// and idle animation tests: the synthetic sets (some rows replaced by entries
// the test describes), the match pool, and 13 animated actors with their
// slots, skating requests and figures.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "animwriter.h"
#include "engine/animevt.h"
#include "filefixture.h"

struct actor;
struct animstate;

// A still entry of the given frames: root channels 0, frame flags as given
// (frame -> bits), optionally cyclic.
animkeys reactionsentry(int32_t row, int32_t frames, const std::map<int32_t, uint16_t> &flags = {}, bool cyclic = false);
// The synthetic set files with some rows replaced, and extra files added.
std::vector<vivfile> reactionsfiles(const std::map<int32_t, animkeys> &rows, const std::vector<vivfile> &extra = {});

struct reactionsworld {
  tempdrive c;
  // The engine's handler table as it stood: sethandler changes it for this
  // world only.
  decltype(animhandlers) savedhandlers;
  explicit reactionsworld(const std::map<int32_t, animkeys> &rows = {}, const std::vector<vivfile> &extra = {});
  ~reactionsworld();
  reactionsworld(const reactionsworld &) = delete;
  reactionsworld &operator=(const reactionsworld &) = delete;

  // Places an actor (float and integer position, previous position too).
  static actor &place(int32_t index, float x, float z);
  static animstate *head(int32_t index);
  static int32_t headrow(int32_t index);
  // Makes the row's entry call the handler at its events, until the world ends.
  static void sethandler(int32_t row, animhandler handler);
  // Advances the clock a tick at a time and updates the actor's chain.
  static void tick(int32_t index, int32_t ticks = 1);
  // The skating request's type.
  static void setrequestkind(int32_t index, int16_t kind);
};
