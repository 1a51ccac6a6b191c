/*
 * Lets a test set up a match, run an event hook and read back what it did. The constructor puts
 * catchers into the speech queue's entry, evhookdo and pbpsamples; being plain functions, they
 * reach the living evscript through the bench pointer and add to its records and calls. The
 * setters write straight into the engine's global state, and the readers take from the caught
 * lists, the pbptokens ring or the gamedata bytes. As bench and passon are single, one evscript
 * may live at a time.
 */
#include "evscript.h"

#include <cstdio>
#include <cstring>

#include "data/crand.h"
#include "engine/actors.h"
#include "engine/flow.h"
#include "engine/gamedata.h"
#include "engine/pass.h"
#include "engine/penalty.h"
#include "engine/replay.h"
#include "events/announcer.h"
#include "events/evhooks.h"
#include "events/gsndlib.h"
#include "events/pbp.h"
#include "events/rinkspeech.h"
#include "events/swing.h"
#include "matchworld.h"
#include "mem.h"
#include "ringreader.h"
#include "timer.h"

namespace {

evscript *bench = nullptr;
int32_t (*passon)(const int32_t *) = nullptr;

int32_t catchrecord(const int32_t *record) {
  if (bench != nullptr) bench->records.emplace_back(record, record + pbprecordwords);
  // The entry found by the constructor still gets the event, and its answer goes back to the
  // caller; with none saved the answer is 0.
  return passon != nullptr ? passon(record) : 0;
}

void note(const std::string &call) {
  if (bench != nullptr) bench->calls.push_back(call);
}

std::string words(std::initializer_list<int32_t> values) {
  std::string s;
  for (int32_t v : values) s += " " + std::to_string(v);
  return s;
}

// The catchers stand in the order of evhookops' members, so a new member there needs one at the
// same place here. Arguments left unnamed, such as the light's second and the two floats of the
// sound effect, don't show in the caught string.
const evhookops benchops = {
    [](int32_t cue) { note("crowd" + words({cue})); },
    [](int32_t code, int32_t argument) {
      note("director" + words({code, argument}));
      return 1;
    },
    [](int32_t cue) {
      note("organ" + words({cue}));
      return 1;
    },
    []() { note("organstop"); },
    [](int32_t priority, int32_t time, int32_t kind, int32_t subject, int32_t value1, int32_t value2) {
      note("replay" + words({priority, time, kind, subject, value1, value2}));
    },
    [](int32_t rate) { note("flash" + words({rate})); },
    [](int32_t end, int32_t) { note("light" + words({end})); },
    [](int32_t team) { note("horn" + words({team})); },
    [](int32_t effect, float, float) {
      note("sfx" + words({effect}));
      return 0;
    },
};

int32_t playersample(const actor *a) {
  // An actor in roster slot 20 or above counts as nameless, like no actor at all. The away player
  // in slot 3 gives 1000 + 100 + 3 = 1103.
  if (a == nullptr || a->rosterslot >= 20) return -1;
  return evscriptplayer(a->ownteam & 1, a->rosterslot);
}

evtoken totoken(const std::vector<int32_t> &record) {
  evtoken t;
  t.id = record.empty() ? 0 : record[0];
  // The id is kept even when it is 0, and zeros between arguments stay: {7, 3, 0, 5, 0, 0} gives
  // id 7 and args {3, 0, 5}. An event whose last argument really is 0 therefore reads back without
  // it, and tests must expect the shorter list.
  size_t n = record.size();
  while (n > 1 && record[n - 1] == 0) n--;
  for (size_t k = 1; k < n; k++) t.args.push_back(record[k]);
  return t;
}

}  // namespace

std::string describe(const evtoken &t) {
  std::string s = std::to_string(t.id) + "(";
  for (size_t k = 0; k < t.args.size(); k++) s += (k ? ", " : "") + std::to_string(t.args[k]);
  return s + ")";
}

std::string describe(const std::vector<evtoken> &ts) {
  std::string s;
  for (const evtoken &t : ts) s += describe(t) + " ";
  return s;
}

void buildmatchusers(const matchusersplan &plan) {
  for (int32_t slot = 0; slot < gd_userrecordcount; slot++) {
    uint8_t *r = &gamedata[size_t(gd_userrecords + gd_userrecordsize * slot)];
    memset(r, 0, gd_userrecordsize);
    put32le(r, uint32_t(plan.index[size_t(slot)]));
    put16le(r + 4, plan.index[size_t(slot)] != 0 ? 1 : 0);
    if (plan.index[size_t(slot)] != 0) snprintf(reinterpret_cast<char *>(r + 8), 16, "USER%d", plan.index[size_t(slot)]);
    put16le(r + 292, 0xFFFF);
  }
  // Done after all the records are laid out, so a word wins over what was set above: n = 0
  // replaces the index and n = 73 the bytes from 292 on. Words out of range are dropped without a
  // sign.
  for (const matchusersplan::word &w : plan.words)
    if (w.slot >= 0 && w.slot < gd_userrecordcount && w.n >= 0 && w.n < gd_userrecordsize / 4)
      put32le(&gamedata[size_t(gd_userrecords + gd_userrecordsize * w.slot + 4 * w.n)], uint32_t(w.value));
}

int32_t matchuserword(int32_t slot, int32_t n) {
  // Out of range reads as 0, the same as a clear counter.
  if (slot < 0 || slot >= gd_userrecordcount || n < 0 || n >= gd_userrecordsize / 4) return 0;
  return int32_t(gdget32(gd_userrecords + gd_userrecordsize * slot + 4 * n));
}

evscript::evscript() {
  initmem(1 << 22);
  savedticks = timerticks.load();
  // A fixed tick at the start keeps times read from the timer the same from run to run; the
  // destructor puts the old value back.
  timerticks.store(1000);
  rec.answers["SPCH_AddEvent"] = 1;
  rec.answers["SPCH_SetEventMode"] = 0;
  rec.answers["SPCH_ClearEvents"] = 0;
  // rec is a member and so already built here: passon takes the entry as it stands after that, and
  // must be saved before catchrecord replaces it.
  passon = gsndlib.SPCH_AddEvent;
  gsndlib.SPCH_AddEvent = catchrecord;
  bench = this;
  evhookdo = benchops;
  pbpsamples.player = playersample;
  pbpsamples.team = [](int32_t side) { return evscriptteam(side & 1); };
  pbpsamples.roster = [](int32_t team, int32_t slot) { return evscriptplayer(team & 1, slot); };
  pbpsamples.holder = []() { return playersample(puckholder()); };
  reset();
}

evscript::~evscript() {
  pbptokenfree();
  pbpforward = 1;
  pbpsamples = {};
  pbpsituation = 0x1000;
  evhookdo = evhookdirect;
  // Must come before passon is cleared. Members are destroyed after this body, so rec finds the
  // entry as the constructor found it.
  gsndlib.SPCH_AddEvent = passon;
  passon = nullptr;
  bench = nullptr;
  replayplayback = 0;
  rinkspeechreset();
  swingreset();
  announcerreset();
  timerticks.store(savedticks);
}

void evscript::reset() {
  clearmatchworld();
  rinkspeechreset();
  // The same seed at each reset makes the hooks' random choices repeatable.
  setcrand(1);
  replayplayback = 0;
  for (int32_t i = 0; i < playercount; i++) {
    actor &a = actors[size_t(i)];
    const int32_t side = i < 6 ? 0 : 1;
    // The place within the side: actor 7 has m = 1, so it is away, roster slot 1, position 2, at x
    // = 300, z = 600. m = 5 is the goalie, in slot 18 and position 0.
    const int32_t m = i % 6;
    a.active = 1;
    a.ownteam = side;
    a.oppteam = 1 - side;
    a.flags = uint8_t((side == 1 ? af_away : 0) | (side == 0 ? af_attackplus : 0));
    a.rosterslot = uint8_t(m < 5 ? m : 18);
    a.position = int16_t(m < 5 ? m + 1 : 0);
    a.controller = -1;
    a.radius = 72.0f;
    a.figure = -1;
    place(i, float(side == 0 ? -200 : 200) + 100.0f * float(m), side == 0 ? -600.0f : 600.0f);
  }
  for (int32_t side = 0; side < 2; side++) {
    matchteam &t = teams[size_t(side)];
    t.onice = 6;
    t.goalieslot = 0;
    t.goalieactor = int16_t(side * 6 + 5);
    t.firstactor = side * 6;
    t.touchers = {-1, -1, -1};
  }
  puckactor->active = 1;
  puckactor->radius = 12.0f;
  puckactor->ringtop = 0;
  puckactor->ring[0] = 65;
  puckat(0.0f, 0.0f);
  give(-1);
  // give(-1) leaves the last toucher as it was, so it is cleared here.
  mstate.lasttoucher = -1;
  mstate.period = 0;
  mstate.periodsplayed = 0;
  mstate.secondsleft = 1200;
  mstate.periodseconds = 1200;
  mstate.gameclock = 100000;
  faceoffpending() = 0;
  evmatchreset();
  pbpsituation = 0x1000;
  pbpforward = 1;
  pbptokeninit(pbpringwords);
  // Comes last, so that nothing the set-up steps posted is left for a test to find.
  forget();
}

actor *evscript::player(int32_t index) { return &actors[size_t(index & 15)]; }

void evscript::place(int32_t index, float x, float z) {
  actor &a = actors[size_t(index & 15)];
  a.fx = x;
  a.fz = z;
  // Both forms of the position must agree, whichever the engine reads. The cast cuts towards zero:
  // -10.9 becomes -10.
  a.x = int32_t(x);
  a.z = int32_t(z);
}

void evscript::puckat(float x, float z, float height) {
  place(puckindex, x, z);
  puckactor->fy = height;
  puckactor->y = int32_t(height);
}

void evscript::give(int32_t index) {
  puckactor->holder = int8_t(index);
  // For an index outside the players only the holder changes; the puck stays where it lies. With a
  // player it also drops to height 0, puckat's default.
  if (index >= 0 && index < playercount) {
    puckat(actors[size_t(index)].fx, actors[size_t(index)].fz);
    mstate.lasttoucher = int16_t(index);
  }
}

void evscript::touchers(int32_t side, std::initializer_list<int32_t> slots) {
  matchteam &t = teams[size_t(side & 1)];
  t.touchers = {-1, -1, -1};
  size_t k = 0;
  // Slots past the array's three are ignored, and places not given stay -1.
  for (int32_t s : slots)
    if (k < t.touchers.size()) t.touchers[k++] = int16_t(s);
}

void evscript::lasttoucher(int32_t index) { mstate.lasttoucher = int16_t(index); }

void evscript::clock(int32_t period, int32_t secondsleft) {
  mstate.period = int16_t(period);
  // A shootout counts as three periods played; any other period n as n.
  mstate.periodsplayed = int16_t(period == shootoutperiod ? 3 : period);
  mstate.secondsleft = int16_t(secondsleft);
}

void evscript::gameclock(int32_t units) { mstate.gameclock = units; }

void evscript::stopped(bool on) {
  if (on)
    mstate.playflags[0] |= pf_stopped;
  else
    mstate.playflags[0] &= uint8_t(~pf_stopped);
}

void evscript::replaying(bool on) { replayplayback = on ? 1 : 0; }

void evscript::boxpenalty(int32_t side, int32_t slot, int32_t seconds, bool minor, bool manpower) {
  // The :: is needed because this method's name hides the engine's type of the same name.
  setboxentry(side & 1, slot, 0, ::boxpenalty{uint8_t(minor ? 1 : 0), uint8_t(manpower ? 1 : 0), 1, 0, seconds});
}

void evscript::pendingcall(int32_t side, int32_t slot, int32_t kind, int32_t severity) {
  pendpenalty(side & 1, slot, kind, severity);
}

std::vector<evtoken> evscript::history() const {
  std::vector<evtoken> out;
  std::vector<ringtoken> ring = readring(pbptokens.ring, pbptokens.capacity, pbptokens.last);
  // readring gives the newest event first, so it is walked backwards.
  for (auto it = ring.rbegin(); it != ring.rend(); ++it) out.push_back(evtoken{it->id, it->args});
  return out;
}

std::vector<int32_t> evscript::ids() const {
  std::vector<int32_t> out;
  for (const evtoken &t : history()) out.push_back(t.id);
  return out;
}

std::vector<evtoken> evscript::forwarded() const {
  std::vector<evtoken> out;
  for (const std::vector<int32_t> &r : records) out.push_back(totoken(r));
  return out;
}

std::vector<int32_t> evscript::forwardedids() const {
  std::vector<int32_t> out;
  for (const std::vector<int32_t> &r : records) out.push_back(r.empty() ? 0 : r[0]);
  return out;
}

std::vector<int32_t> evscript::crowdcues() const {
  std::vector<int32_t> out;
  for (const std::string &c : calls)
    if (c.rfind("crowd ", 0) == 0) out.push_back(std::stoi(c.substr(6)));
  return out;
}

bool evscript::called(const std::string &call) const {
  // The whole string must match: "organ 1" is not found in "organ 11".
  for (const std::string &c : calls)
    if (c == call) return true;
  return false;
}

void evscript::forget() {
  // Starting the ring afresh empties the history. The answers set in rec stay, only its calls go.
  pbptokeninit(pbpringwords);
  records.clear();
  calls.clear();
  rec.calls.clear();
}

int32_t evscript::team(int32_t side, int32_t field) const {
  // Each side's block is 58 bytes, so field 10 of side 1 lies at gd_stats + 68. The cast brings
  // back the sign: 0xFFFF reads as -1.
  return int16_t(gdget16(gd_stats + 58 * (side & 1) + field));
}

int32_t evscript::teambyte(int32_t side, int32_t field) const { return gdget8(gd_stats + 58 * (side & 1) + field); }

int32_t evscript::line(int32_t side, int32_t slot, int32_t byte) const { return gdget8(statline(side & 1, slot) + byte); }

int32_t evscript::line16(int32_t side, int32_t slot, int32_t byte) const {
  return gdget16(statline(side & 1, slot) + byte);
}

int32_t evscript::entries() const { return int16_t(gdget16(gd_stats + 122)); }

std::array<uint8_t, 8> evscript::entry(int32_t n) const {
  std::array<uint8_t, 8> e{};
  // Entries are 8 bytes each, so entry 2 starts at gd_stats + 660. n is not checked; keep it from
  // 0 to below entries().
  for (size_t k = 0; k < e.size(); k++) e[k] = gdget8(gd_stats + 644 + 8 * n + int32_t(k));
  return e;
}
