// The zone reference points of the rink.
#include "ai/zonepoints.h"

#include "ai/aistate.h"
#include "engine/actors.h"

// Fills the one shared set of rink reference points from the rink's measurements, so
// initzonepoints must run after rink is set and before the tables are read. It also puts every
// player's locked time back to -1, the value teamaitick gives a player who is not locked.
zonepointtables zonepoints{};

void initzonepoints() {
  for (int32_t i = 0; i < playercount; i++) aiactors[size_t(i)].lockedtime = -1;
  const int32_t h = rink.halflength, g = rink.goalline, b = rink.blueline, w = rink.halfwidth;
  const int32_t zone = g - b;
  zonepointtables &t = zonepoints;
  t.coverboxes[0] = {0, 0, 0, 0};
  // Boxes 1 and 2 start four sevenths into the zone and boxes 3 and 5 end at three sevenths,
  // leaving a strip that box 4 covers in the middle.
  t.coverboxes[1] = {0, h, w, b + 4 * zone / 7};
  t.coverboxes[2] = {-w, h, 0, b + 4 * zone / 7};
  t.coverboxes[3] = {0, b + 3 * zone / 7, w, b};
  t.coverboxes[4] = {-w + 960, b + 2 * zone / 3, w - 960, b + zone / 3};
  t.coverboxes[5] = {-w, b + 3 * zone / 7, 0, b};
  t.ppwingspots = {{{-w + 240, g - 480}, {-w + 960, g - 960}, {-w + 240, b + zone / 2}}};
  // Brace initialisation refuses a narrowing from a run-time int32_t to int16_t, so the computed
  // values need this cast; the plain constants fit as they are.
  auto i16 = [](int32_t v) { return int16_t(v); };
  t.forwardareas = {{{i16(w - 240), 240, i16(-b - 240), 480},
                     {i16(w - 240), 240, -960, 480},
                     {i16(w - 240), 240, i16(b - 960), 480},
                     {i16(w - 1200), 240, i16(b + 1920), 480},
                     {i16(w - 960), 240, i16(g - 192), 240}}};
  t.forwardareas2 = {{{0, i16(w / 2), i16(-b - 480), 480},
                      {0, i16(w / 2), -960, 480},
                      {0, i16(w / 2), i16(b - 960), 480},
                      {0, i16(w / 2), i16(b + 1920), 480},
                      {0, i16(w / 2), i16(b + 1920), 480}}};
  t.carrierspots = {{{0, g},
                     {-w + 240, b + 480},
                     {w - 240, b + 480},
                     {-w + 240, b + 2 * zone / 3},
                     {0, b + 2 * zone / 3},
                     {w - 240, b + 2 * zone / 3},
                     {0, b + 3 * zone / 4}}};
  // Neighbouring entries are neighbours on the loop, and the last leads back to the first, so the
  // order must be kept.
  t.celebrationspots = {{{-w + 960, -b},
                         {-w + 1200, 960 - g},
                         {-w + 2400, 480 - g},
                         {w - 2400, 480 - g},
                         {w - 1200, 960 - g},
                         {w - 960, -b},
                         {w - 960, 0},
                         {w - 960, b},
                         {w - 1200, g - 960},
                         {w - 2400, g - 480},
                         {-w + 2400, g - 480},
                         {-w + 1200, g - 960},
                         {-w + 960, b},
                         {-w + 960, 0}}};
}
