// Fuzz target: the faceoff, check, injury, fight and line hooks over an
// arbitrary statistics area.  The input's first bytes become the match
// statistics area (saved games carry it: the lines' check words and the
// users may hold anything); the rest is a script of hook calls with actors,
// ratings, contacts, energies, places, clock and flags taken from it.
// Whatever the area holds, the hooks write nothing of the game-data block
// outside it.
#include <cstring>
#include <vector>

#include "engine/actors.h"
#include "engine/contact.h"
#include "engine/fight.h"
#include "engine/flow.h"
#include "engine/gamedata.h"
#include "engine/replay.h"
#include "engine/rules.h"
#include "events/evhooks.h"
#include "events/gsndlib.h"
#include "events/pbp.h"
#include "evfuzz.h"
#include "fuzzmain.h"
#include "matchworld.h"
#include "mem.h"
#include "present/overlay.h"

void fuzzsetup() { evfuzz::setup(); }

std::vector<fuzzbytes> fuzzseeds() { return evfuzz::seeds(96, 53); }

// State is built from successive draws of next, then a loop of hook calls runs on it. Adding,
// dropping or moving a draw changes what all later bytes of a stored input mean.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 16 || size > (1 << 16)) return 0;
  evfuzz::reader next(data, size);
  for (int32_t i = 0; i < playercount; i++) {
    actor &a = actors[size_t(i)];
    a.active = uint8_t(next() & 1);
    a.ownteam = i < 6 ? 0 : 1;
    a.oppteam = 1 - a.ownteam;
    a.flags = uint8_t(next());
    a.flags2 = uint8_t(next());
    a.rosterslot = uint8_t(next() % 24);
    a.position = int16_t(next() % 8 - 1);
    a.controller = int16_t(next() % 16 - 3);
    a.figure = -1;
    for (uint8_t &r : a.attr) r = uint8_t(next() & 63);
    // The signed byte gives fz from -5120 to 5080 and fx from -2048 to 2032; the integer x and z
    // are taken from them so that both forms of the place agree.
    a.fz = float(int8_t(next())) * 40.0f;
    a.fx = float(int8_t(next())) * 16.0f;
    a.x = int32_t(a.fx);
    a.z = int32_t(a.fz);
    setlastcontact(&a, next() % 18 - 2);
    setcontactstrength(&a, next() - 64);
    // Two bytes make a word from 0 to 65535, so the health runs from -20000 to 45535.
    setfighthealthword(&a, (next() << 8 | next()) - 20000);
  }
  for (int32_t side = 0; side < 2; side++) {
    matchteam &t = teams[size_t(side)];
    t.onice = int16_t(next() % 8);
    t.goals = int16_t(next() % 10);
    for (int16_t &e : t.energy) e = int16_t(next() << 5);
  }
  // The snapshot precedes evmatchreset so that the reset's own writes are checked as well. Setup
  // that changes game data on purpose has to come before it.
  std::vector<uint8_t> before(gamedata.begin(), gamedata.end());
  evmatchreset();
  const int32_t steps = 8 + next() % 24;
  for (int32_t step = 0; step < steps; step++) {
    const int32_t op = next();
    actor *a = &actors[size_t(next() % playercount)];
    // One draw value in nine picks the referee; otherwise b can be the same actor as a.
    actor *b = next() % 9 == 0 ? refereeactor : &actors[size_t(next() % playercount)];
    // A first draw of 11 leaves 5 and gives period 255; 8 leaves 2, so a second byte is drawn for
    // a period from 0 to 4.
    mstate.period = int16_t(next() % 6 == 5 ? 255 : next() % 5);
    mstate.secondsleft = int16_t(next() * 5);
    // An odd draw makes the period exactly as long as the time left. With 1200, the time left can
    // be the larger: a byte of 250 gives 1250.
    mstate.periodseconds = int16_t(next() % 2 == 0 ? 1200 : mstate.secondsleft);
    mstate.lasttoucher = int16_t(next() % 20 - 2);
    mstate.playflags[0] = uint8_t(next() & 3);
    replayplayback = next() % 5 == 0 ? 1 : 0;
    puckactor->fy = float(int8_t(next()));
    puckactor->fvy = float(int8_t(next())) / 4.0f;
    puckactor->holder = int8_t(next() % 14 - 1);
    setfaceoffspot(int8_t(next()) * 16, int8_t(next()) * 32);
    // Cleared every step so that entries counted in earlier steps do not pile up.
    overlaystate.count = 0;
    // Drawn for every op although just cases 14 and 15 use it; the range is -384 to 381.
    const int32_t v = int8_t(next()) * 3;
    switch (op % 24) {
      case 0: evfaceoffwait(); break;
      case 1: evfaceoffdraw(a, b); break;
      case 2: evfaceoffwon(a); break;
      case 3: evhit(a, b, next() % 9 - 1); break;
      case 4: evhitcount(a); break;
      case 5: evhitfall(a); break;
      case 6: evhitbig(a); break;
      case 7: evcheckcarrier(a); break;
      case 8: evhitrandom(a, b); break;
      case 9: evglassbroken(a); break;
      case 10: evinjury(a); break;
      case 11: evfightstart(a, b); break;
      case 12: evfightblow(a, b); break;
      case 13: evfightbrewing(a); break;
      case 14: evfightswing(a, b, v); break;
      case 15: evfightstanding(a, b, v, int8_t(next()) * 3); break;
      case 16: evfightpunch(a, b, next() % 6 - 1); break;
      case 17: evfightend(a, b, next() % 5 - 1); break;
      case 18: evplayerline(a, next() % 9 - 1); break;
      case 19: evnewline(a); break;
      case 20: evlinechange(a); break;
      case 21: evgoaliepull(a); break;
      case 22: evgoaliepulledcue(a); break;
      // Reached when op % 24 is 23, as for 47.
      default:
        evteamremark(next());
        evplayerkindremark(a, next() % 6 - 1);
        evfightremark(a, b, next() % 5 - 1);
        break;
    }
  }
  // These globals outlive the call, so they are cleared for the next input.
  replayplayback = 0;
  mstate.flowword = 0;
  evfuzz::checkoutside(before);
  return 0;
}
