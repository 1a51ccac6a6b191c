/*
 * Lets one scene, written in home coordinates, be played by either team: with away set, actor
 * indexes move to the other side and positions and velocities change sign. runsystemrows clears
 * the shared actors and spies for each row and side, lets the row's setup place its actors through
 * these helpers, then queues the row's random numbers. runfor sends one actor through one system,
 * and the answer and target are checked.
 */
#include "aiscenesystems.h"

#include "ai/aiengine.h"
#include "ai/systems.h"
#include "aiscene.h"
#include "engine/gamedata.h"

#include <string>

actor &systemscene::at(int32_t i) const { return actors[size_t(idx(i))]; }

actor &systemscene::put(int32_t i, int32_t x, int32_t z, int32_t vx, int32_t vz) const {
  if (away) return placeactor(idx(i), -x, -z, -vx, -vz);
  return placeactor(i, x, z, vx, vz);
}

void systemscene::puck(int32_t holder, int32_t x, int32_t z, int32_t vx, int32_t vz) const {
  givepuck(holder < 0 ? holder : idx(holder));
  if (away)
    placeactor(puckindex, -x, -z, -vx, -vz);
  else
    placeactor(puckindex, x, z, vx, vz);
}

// Only the low bit of which counts, and away flips it: own team 0 becomes team 1.
teamai &systemscene::team(int32_t which) const { return teamaiof((which & 1) ^ (away ? 1 : 0)); }

matchteam &systemscene::record(int32_t which) const { return teams[size_t((which & 1) ^ (away ? 1 : 0))]; }

void systemscene::state(int32_t i, uint8_t s) const {
  actor &a = at(i);
  // Overwrites the ring's current slot; ringtop stays put, so no history is pushed.
  a.ring[a.ringtop & 7] = s;
}

int32_t runfor(const systemscene &s, int32_t i, int32_t system, movegoal &order) {
  actor &a = s.at(i);
  teamaiof(teamof(&a)).currentsystem = system;
  order = movegoal{};
  order.point = {untouched, untouched};
  return runsystem(&a, &order);
}

void runsystemrows(const std::vector<systemrow> &rows) {
  for (bool away : {false, true}) {
    for (const systemrow &r : rows) {
      SCOPED_TRACE(std::string(r.what) + (away ? " (away)" : " (home)"));
      clearaiscene();
      aiteamsonice();
      gdput32(gd_options, 2u << 14);
      systemscene s{away};
      r.setup(s);
      for (const auto &c : r.rands) aispies.rands.push_back(c);
      movegoal o;
      int32_t result = runfor(s, r.actor, r.system, o);
      EXPECT_EQ(result != 0 ? 1 : 0, r.result);
      if (r.result != 0) {
        auto [x, z] = s.point(r.x, r.z);
        EXPECT_EQ(o.point[0], x);
        EXPECT_EQ(o.point[1], z);
      }
      EXPECT_TRUE(aispies.rands.empty()) << "random numbers left";
      // Leftovers would otherwise be drawn by the next row.
      aispies.rands.clear();
    }
  }
}
