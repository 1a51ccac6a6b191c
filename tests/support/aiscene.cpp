/*
 * Builds a known match world and replaces six of the AI's services with spies that record into the
 * shared aispies. The world is cleared first, then the teams are put on the ice, since placing the
 * nets reads the rink's goal line. Random draws are answered from a queue filled by scriptrand,
 * and teardown fails the test if any answer is left over.
 */
#include "aiscene.h"

#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "ai/zonepoints.h"
#include "engine/checks.h"
#include "engine/gamedata.h"
#include "engine/pass.h"
#include "engine/pairgeom.h"
#include "matchworld.h"

aiscenespies aispies;

namespace {

int16_t spyskate(actor *a, movegoal *order) {
  // The order is copied before it is forwarded, so the record shows it as the AI sent it, without
  // the engine's later changes.
  aispies.skates.push_back({a->index, *order});
  if (aispies.skateforward) return skatetotarget(a, order);
  // The answer goes into the order's result as well as back to the caller.
  return order->result = aispies.skateanswer;
}

int32_t spyrand(int32_t n) {
  aispies.randcalls++;
  if (aispies.rands.empty()) {
    ADD_FAILURE() << "an unscripted gamerand(" << n << ")";
    return 0;
  }
  // The answer is used up even when the range is wrong, so one mismatch does not shift the pairs
  // that follow.
  auto [want, answer] = aispies.rands.front();
  aispies.rands.pop_front();
  EXPECT_EQ(n, want) << "gamerand call " << aispies.randcalls;
  return answer;
}

void spyidle(actor *a) { aispies.idles.push_back(a->index); }
void spyfacing(actor *a, int32_t) { aispies.facings.push_back(a->index); }
void spypassdecision(actor *a) { aispies.passdecisions.push_back(a->index); }

int16_t spycheck(actor *a, checkrequest *request, int32_t code) {
  // A request without a victim is recorded as victim -1.
  aispies.checks.push_back({a->index, request->victim != nullptr ? request->victim->index : -1, request->cone,
                            request->count, code});
  return request->outcome = aispies.checkanswer;
}

}  // namespace

void clearaiscene() {
  clearmatchworld();
  playerpaircacheclear();
  clearaistate();
  clearpossession();
  initzonepoints();
  // Settings are chosen: a scene's tick draws nothing unless a test asks.
  for (teamai &t : aiteams.team) {
    t.offencephase = t.neutralphase = t.neutraldefphase = t.systemphase = 0;
    t.coveragephase = t.forecheckphase = t.powerplayphase = t.penaltykillphase = 0;
  }
  aispies = aiscenespies{};
  // The services are reset before the spies go in; the other way round the reset would undo them.
  resetaiservices();
  aisvc.skatetotarget = spyskate;
  aisvc.gamerand = spyrand;
  aisvc.positionidleanim = spyidle;
  aisvc.setfacing = spyfacing;
  aisvc.carrierpassdecision = spypassdecision;
  aisvc.startcheck = spycheck;
}

void aiteamsonice() {
  for (int32_t i = 0; i < playercount; i++) {
    actor &a = actors[size_t(i)];
    a.active = 1;
    a.ownteam = i >= 6 ? 1 : 0;
    a.oppteam = a.ownteam ^ 1;
    a.position = int16_t(i % 6);
    a.homeposition = a.position;
    a.partner = -1;
    a.flags = i >= 6 ? af_away : af_attackplus;
    a.radius = 72.0f;
    a.steer = i;
    teams[size_t(a.ownteam)].positionactor[size_t(i % 6)] = uint8_t(i);
  }
  for (int32_t i = refindex; i < actorcount; i++) actors[size_t(i)].active = 1;
  // The nets at the goal lines.
  placeactor(net14index, 0, -rink.goalline);
  placeactor(net15index, 0, rink.goalline);
  for (matchteam &t : teams) {
    t.onice = 6;
    t.goalieslot = 0;
  }
  teams[1].firstactor = 6;
}

// Velocities are 16.16 fixed point: a vx of 65536 gives an fvx of 1.0. The pair cache is cleared
// on every move because its entries may still describe the old position.
actor &placeactor(int32_t i, int32_t x, int32_t z, int32_t vx, int32_t vz) {
  actor &a = actors[size_t(i)];
  a.x = x, a.z = z;
  a.fx = float(x), a.fz = float(z);
  a.vx = vx, a.vz = vz;
  a.fvx = float(vx) / 65536.0f, a.fvz = float(vz) / 65536.0f;
  playerpaircacheclear();
  return a;
}

void givepuck(int32_t holder) { puckactor->holder = int8_t(holder); }

void setinternationalrink(bool international) {
  // Both bits of the field at 18 are cleared before one is set, which keeps the other options; the
  // word must be written before the rink size and zone points are worked out again.
  uint32_t options = optionsword() & ~(3u << 18);
  gdput32(gd_options, options | (international ? 1u << 18 : 0u));
  setrinksize();
  initzonepoints();
}

void scriptrand(std::initializer_list<std::pair<int32_t, int32_t>> calls) {
  for (const auto &c : calls) aispies.rands.push_back(c);
}

void aiscenetest::SetUp() {
  clearaiscene();
  aiteamsonice();
}

void aiscenetest::TearDown() {
  // Has to come before aispies is replaced below, which would empty the queue unseen.
  EXPECT_TRUE(aispies.rands.empty()) << aispies.rands.size() << " scripted random numbers left";
  resetaiservices();
  clearaistate();
  aispies = aiscenespies{};
  clearmatchworld();
  playerpaircacheclear();
  clearpossession();
  initzonepoints();
}
