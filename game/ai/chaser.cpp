// The chaser's helpers.
#include "ai/chaser.h"

#include "ai/aiengine.h"
#include "ai/teamai.h"

int32_t chasezonecode(const actor *a) {
  static constexpr int32_t zonebits[3] = {0x04, 0x02, 0x01};
  int32_t zone = puckzone(teamof(a));
  if (zone < 0) zone = 0;
  if (zone > 2) zone = 2;
  return 0x10 | zonebits[zone];
}
