// The audio library's state, its re-entrant audio lock, the 100 Hz server
// with its client list, and the library's own random generator.
#include <cstring>

#include "errors.h"
#include "graphics.h"
#include "randnum.h"
#include "sndlib.h"
#include "threads.h"

namespace {
constexpr const char *module = "cmn\\sserver";

// The library's own instance of the library generator: the crowd draws on the
// tick-service thread, so it never shares the presentation's state.
std::array<uint32_t, 6> randomwords = {0xF22D0E56, 0x883126E9, 0xC624DD2F, 0x0702C49C, 0x9E353F7D, 0x6FDF3B64};
}  // namespace

sndstate sndlib{};

void iSNDresetstate() {
  sndlib.initialised.store(0);
  sndlib.mastervolume.store(0);
  sndlib.channellimit = 0;
  sndlib.serverdepth.store(0);
  sndlib.lockdepth.store(0);
  sndlib.serverticks.store(0);
  sndlib.lock = nullptr;
  sndlib.server.store(nullptr);
  sndlib.clientcount = 0;
  sndlib.clients.fill(nullptr);
  sndlib.shutdown.fill(nullptr);
  seedrandomnumof(randomwords, 0);
}

// ---- the audio lock ----------------------------------------------------------------------

void iSNDenteraudio() {
  if (issurfacelocked() != 0 && sndlib.serverdepth.load() == 0) {
    seterrorcontext(module, "iSNDenteraudio", __LINE__);
    abortmessage("SND... - DO NOT MAKE CALLS TO THE AUDIO LIBRARY WHILE DIRECTDRAW SURFACES ARE LOCKED.\n");
  }
  if (sndlib.lock == nullptr) return;
  entercritsect(sndlib.lock);
  sndlib.lockdepth.fetch_add(1);
}

void iSNDleaveaudio() {
  if (sndlib.lock == nullptr) return;
  sndlib.lockdepth.fetch_sub(1);
  leavecritsect(sndlib.lock);
}

// The fatal-error path's audio hook: the message box must not deadlock
// against the audio threads, so the aborting thread gives up every hold it
// has on the lock (and only its own).
void iSNDabortunlock() {
  critsect *cs = sndlib.lock;
  if (cs == nullptr) return;
  for (uint32_t n = plat::lockdepth(&cs->lock); n > 0; n--) {
    sndlib.lockdepth.fetch_sub(1);
    leavecritsect(cs);
  }
}

// ---- the server list ---------------------------------------------------------------------

void iSNDserveradd100hzclient(sndserverproc client) {
  if (sndlib.clientcount >= sndmaxclients) {
    seterrorcontext(module, "iSNDserveradd100hzclient", __LINE__);
    abortmessage("iSNDserveradd100hzclient - OUT OF LIST SPACE.\n");
    return;
  }
  sndlib.clients[sndlib.clientcount++] = client;
}

void iSNDserverremove100hzclient(sndserverproc client) {
  for (int i = 0; i < sndlib.clientcount; i++) {
    if (sndlib.clients[i] != client) continue;
    for (int j = i; j + 1 < sndlib.clientcount; j++) sndlib.clients[j] = sndlib.clients[j + 1];
    sndlib.clients[--sndlib.clientcount] = nullptr;
    return;
  }
  seterrorcontext(module, "iSNDserverremove100hzclient", __LINE__);
  abortmessage("iSNDserverremove100hzclient - COULDN'T FIND SERVER.\n");
}

// One server tick.  It runs inside the driver's serve call, which the tick
// service makes under the audio lock, so it takes no lock itself.
void iSNDserver100hz() {
  sndlib.serverdepth.fetch_add(1);
  sndlib.serverticks.fetch_add(1);
  iSNDplatformtick();
  for (int i = 0; i < sndlib.clientcount; i++)
    if (sndlib.clients[i] != nullptr) sndlib.clients[i]();
  iSNDchanupdate();
  sndlib.serverdepth.fetch_sub(1);
}

// ---- random spreads ----------------------------------------------------------------------

uint32_t iSNDrandom() {
  iSNDenteraudio();
  uint32_t r = randomnumof(randomwords);
  iSNDleaveaudio();
  return r;
}

void iSNDseedrandom(uint32_t seed) {
  iSNDenteraudio();
  seedrandomnumof(randomwords, seed);
  iSNDleaveaudio();
}

int32_t iSNDrandomspread(int32_t range) {
  if (range < 0) range = 0;
  if (range > 65536) range = 65536;
  int64_t r = int64_t(iSNDrandom() & 0x7FFF) - 16384;
  return int32_t((r * range) >> 14);  // an arithmetic shift: rounded towards minus infinity
}
