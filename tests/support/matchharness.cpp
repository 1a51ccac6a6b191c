// A headless match for tests.
#include "matchharness.h"

#include "roadscript.h"

#include "pending.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "ai/faceoffs.h"
#include "animsynth.h"
#include "animwriter.h"
#include "data/config.h"
#include "arenafixture.h"
#include "data/gamefile.h"
#include "engine/actors.h"
#include "engine/flow.h"
#include "engine/animset.h"
#include "engine/gamedata.h"
#include "engine/gameclock.h"
#include "engine/gamerand.h"
#include "engine/human.h"
#include "engine/matchdrv.h"
#include "engine/matchtick.h"
#include "engine/pass.h"
#include "engine/presflow.h"
#include "engine/replay.h"
#include "engine/skate.h"
#include "engine/stateblk.h"
#include "engine/staterng.h"
#include "events/gsnd.h"
#include "events/soundflags.h"
#include "figurefixture.h"
#include "installtree.h"
#include "mem.h"
#include "plat/files.h"
#include "present/figskel.h"
#include "skeleton.h"
#include "skelwriter.h"
#include "timer.h"

namespace {
// A match started by harnessstart and not yet stopped.
bool harnessrunning = false;
// The players' skeleton of the running match.
skeleton *harnessskeleton = nullptr;

// The figures' skeleton, as the players' loader makes it theirs when the
// scene loads: the synthetic figure with every joint the engine names, so
// that the skeleton points are posed headless as in a drawn match.
void loadharnessskeleton() {
  std::vector<uint8_t> bytes = buildskel(skelfigure());
  auto *block = static_cast<uint8_t *>(reservememadr("pcskel.4db", int32_t(bytes.size()), defaultmemtype));
  ASSERT_NE(block, nullptr);
  memcpy(block, bytes.data(), bytes.size());
  const char *fault = skelfixup(&harnessskeleton, block, int32_t(bytes.size()), defaultmemtype);
  ASSERT_EQ(fault, nullptr) << fault;
  setfigureskeleton(harnessskeleton);
}

void freeharnessskeleton() {
  setfigureskeleton(nullptr);
  skelfree(harnessskeleton);
  harnessskeleton = nullptr;
}
}  // namespace

bool harnessfigures = false;

namespace {
int32_t harnessnosound = 0;
}  // namespace

void harnessstart(const gamedataplan &plan) { harnessstart(plan, harnessanims::match); }

void harnessstart(const gamedataplan &plan, harnessanims anims) {
  harnessreset();
  // The match loads its animation sets: an installation with the synthetic
  // archive asked for, written again when the other one is asked for.
  static installtree tree;
  static int32_t installed = -1;
  // A test that cleans the temporary folders may have taken the archive
  // away since: it is written again.
  if (!std::filesystem::exists(tree.host("GAMEDATA", "ANIMS.VIV"))) installed = -1;
  // The arena's ice and puck.
  if (!std::filesystem::exists(tree.host("GAMEDATA", "ARENA.VIV"))) tree.file("GAMEDATA", "ARENA.VIV", arenaviv());
  // The figures' archives, only for the starts that ask for them.
  const bool hasfigures = std::filesystem::exists(tree.host("GAMEDATA", "FACES99.VIV"));
  if (harnessfigures && !hasfigures) {
    tree.file("GAMEDATA", "PLYRCOMN.VIV", plyrcomnviv());
    tree.file("GAMEDATA", "UNIFORMS.VIV", uniformsviv());
    tree.file("GAMEDATA", "FACES99.VIV", facesviv());
  } else if (!harnessfigures && hasfigures) {
    for (const char *name : {"PLYRCOMN.VIV", "UNIFORMS.VIV", "FACES99.VIV"}) std::filesystem::remove(tree.host("GAMEDATA", name));
  }
  if (installed != int32_t(anims)) {
    tree.file("GAMEDATA", "ANIMS.VIV", anims == harnessanims::match ? matchanimsviv() : synthanimsviv());
    installed = int32_t(anims);
  }
  // Another test's drives may have taken C: and D: since: the harness's
  // installation is put back in place, with the settings that point at it.
  plat::setdrive('C', tree.game.root.c_str(), plat::drivekind::fixed);
  plat::setdrive('D', tree.cd.root.c_str(), plat::drivekind::cdrom);
  plat::changedir("C:\\");
  config.installtype = 0;
  config.language = 0;
  snprintf(config.gamedirectory.data(), config.gamedirectory.size(), "%s", "C:\\");
  snprintf(config.cddirectory.data(), config.cddirectory.size(), "%s", "D:\\ZEP99\\");
  for (datafolder &f : datafolders) f.installed = 0;
  if (mempool() == nullptr) {
    defaultmemtype = 1;
    initmem(17825792);
  }
  // A new match in a process of its own: nothing of an earlier match (the
  // generator and the drill's mirror flag survive the game's own clear).
  mstate = matchstate{};
  std::vector<uint8_t> block = buildgamedata(plan);
  memcpy(gamedata.data(), block.data(), gamedatasize);
  // A new match: the seed, no statistics yet, the working copies, the human
  // positions from the controller set-up.
  setgamerand(gdget32(gd_seed));
  memset(&gamedata[gd_stats], 0, gd_statssize);
  memcpy(&gamedata[gd_workoptions], &gamedata[gd_options], 8);
  memcpy(&gamedata[gd_workhomelines], &gamedata[gd_hometeam + team_lines], linetablesize);
  memcpy(&gamedata[gd_workawaylines], &gamedata[gd_awayteam + team_lines], linetablesize);
  for (int32_t k = 0; k < 12; k++) humanposition[size_t(k)] = gamedata[size_t(gd_ctrlsetup + k)] != 0 ? (k < 6 ? 1 : 2) : 0;
  controllerring.attached.store(1);
  harnessrunning = true;
  loadharnessskeleton();
  // Without a sound layer the test started, the match is silent, as the
  // program is without a driver: the library needs the main window.
  harnessnosound = nosound;
  if (GSNDactive(gsnd_system) == 0) nosound = 1;
  startmatch();
}

namespace {
// The first animation set, held aside while a match on scripted pucks runs.
uint8_t *heldbank = nullptr;
}  // namespace

void harnessstop() {
  harnessrunning = false;
  if (heldbank != nullptr) {
    animbanks[0] = heldbank;
    heldbank = nullptr;
  }
  endmatch();
  nosound = harnessnosound;
  freeharnessskeleton();
}

void harnessreset() {
  if (harnessrunning) harnessstop();
}

void harnesstick(const tickcommand &command) {
  currenttick = command;
  if (mstate.stoppagecountdown >= 0) mstate.stoppagecountdown -= currenttick.elapsed();
  matchtick();
  recordtickinput();
  // The instant replay the flow asks for (flow word bits 10-11) reaches the
  // game through the driver's command ring and the presentation, neither of
  // which a headless match has: nobody watches it, so it is over at once, as
  // when the viewer skips it, and the stoppage goes on.
  constexpr uint32_t replaybits = (1u << 10) | (1u << 11);
  if ((mstate.flowword & replaybits) != 0 && replayplayback == 0) {
    mstate.flowword &= ~replaybits;
    clearreplayrequest();
    flownextfaceoff();
  }
}

int32_t harnessrun(const std::function<tickcommand(int32_t)> &script, const std::function<bool()> &stop, int32_t cap) {
  int32_t n = 0;
  while (n < cap && !(stop && stop())) {
    harnesstick(script(n));
    n++;
  }
  return n;
}

int32_t harnessframematch() {
  config.hardwareacceleration = 0;
  config.render16bit = 1;
  return harnessstartframed();
}

int32_t harnessstartframed() {
  harnessfigures = true;
  harnessstart(gamedataplan{}, harnessanims::match);
  harnessfigures = false;
  int32_t now = 1000;
  for (int32_t t = 0; t < 400; t++) {
    now += 4;
    timerticks.store(now);
    harnesstick(plaintick());
  }
  return now;
}

tickcommand plaintick(std::span<const std::pair<int32_t, uint32_t>> words) {
  tickcommand t{};
  uint16_t mask = 0;
  for (const auto &[k, w] : words) {
    mask = uint16_t(mask | (1u << k));
    t.setword(k, w);
  }
  t.setmask(mask);
  t.setelapsed(4);
  return t;
}

tickcommand scriptedtick(int32_t tick) {
  // Two controllers, one a side, pushing the stick around and pressing buttons.
  uint32_t h = uint32_t(tick) * 2654435761u;
  uint32_t home = 0x10000000u | ((h >> 8) & 0xFFFF) | (((h >> 4) & 3) << 16) | (((h >> 20) & 0x3FF) << 18);
  uint32_t away = 0x10000000u | ((h >> 12) & 0xFFFF) | (((h >> 2) & 3) << 16) | (((h >> 24) & 0xFF) << 18);
  std::pair<int32_t, uint32_t> words[2] = {{0, home}, {6, away}};
  return plaintick(words);
}

uint64_t hashbytes(std::span<const uint8_t> bytes) {
  uint64_t h = 14695981039346656037ull;
  for (uint8_t b : bytes) {
    h ^= b;
    h *= 1099511628211ull;
  }
  return h;
}

std::vector<std::pair<std::string, uint64_t>> blockhashes() {
  std::vector<std::pair<std::string, uint64_t>> out;
  std::vector<uint8_t> buffer;
  for (int32_t i = 0; i < stateblockcount(); i++) {
    const stateblock &b = stateblockat(i);
    if (std::strncmp(b.name.data(), " PLAYER", b.name.size()) == 0) continue;
    buffer.resize(size_t(b.restsize));
    savestateblock(i, restoresizes, buffer);
    std::string name(b.name.data(), strnlen(b.name.data(), b.name.size()));
    out.emplace_back(name + "#" + std::to_string(i), hashbytes(buffer));
  }
  return out;
}

uint64_t blockshash(bool withpresentation) {
  uint64_t h = 14695981039346656037ull;
  for (const auto &[name, block] : blockhashes()) {
    if (!withpresentation && (name.starts_with("PRESFLOW") || name.starts_with(" ARENA"))) continue;
    h ^= block;
    h *= 1099511628211ull;
  }
  return h;
}

uint64_t playhash() { return blockshash(false); }

std::string statekey() {
  std::string s;
  for (const auto &[name, hash] : blockhashes())
    if (name.rfind(" ARENA", 0) != 0) s += name + ":" + std::to_string(hash) + " ";
  return s;
}

std::string firstdifference(const std::string &a, const std::string &b) {
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) i++;
  size_t from = a.rfind(' ', i);
  from = from == std::string::npos ? 0 : from + 1;
  return a.substr(from, a.find(' ', from) - from);
}

std::vector<uint8_t> harnesssnapshot() {
  std::vector<uint8_t> out(size_t(gamedatasize + stateblocksize(restoresizes)));
  memcpy(out.data(), gamedata.data(), gamedatasize);
  savestateblocks(restoresizes, std::span<uint8_t>(out).subspan(gamedatasize));
  return out;
}

bool harnessrestore(std::span<const uint8_t> snapshot) {
  if (snapshot.size() != size_t(gamedatasize + stateblocksize(restoresizes))) return false;
  memcpy(gamedata.data(), snapshot.data(), gamedatasize);
  return loadstateblocks(restoresizes, snapshot.subspan(gamedatasize)) >= 0;
}

std::vector<std::string> pendingcalls(const std::function<void()> &run) {
  pendingrearm();  // every place reports again, whatever ran before
  testing::internal::CaptureStderr();
  run();
  std::istringstream text(testing::internal::GetCapturedStderr());
  std::vector<std::string> out;
  std::string line;
  while (std::getline(text, line)) {
    if (line.rfind("PENDING ", 0) != 0) continue;
    size_t colon = line.find(':', 8);
    out.push_back(line.substr(8, colon == std::string::npos ? std::string::npos : colon - 8));
  }
  return out;
}

void harnessshootpuck(int32_t side) { roadshootpuck(side); }

namespace {
std::vector<int32_t> *presentlog = nullptr;
void logpresentstate(int32_t state) {
  if (presentlog != nullptr) presentlog->push_back(state);
}
}  // namespace

matchrun harnessplaymatch(const std::vector<scriptedgoal> &goals, int32_t cap) {
  // A match of the computer players moves them through the animation
  // controller.  A match on scripted pucks tests the flow around its goals,
  // so its players must not score or stop play themselves: without the first
  // set nobody counts as animated and the players stand where the placement
  // put them (the bank comes back when the game is over).
  bool scripted = !goals.empty();
  if (scripted && heldbank == nullptr && animbanks[0] != nullptr) {
    heldbank = animbanks[0];
    animbanks[0] = nullptr;
  }
  matchrun run;
  presentlog = &run.presentstates;
  watchpresentstates(logpresentstate);
  std::vector<bool> done(goals.size(), false);
  // A scripted shot the goalie or a defender stops is sent again until it
  // counts; goals the players score themselves are counted apart.
  int32_t pending = -1;
  int32_t pendingsince = 0;
  std::array<int32_t, 2> goalsbefore = {teams[0].goals, teams[1].goals};
  int32_t laststate = -1;
  while (run.ticks < cap) {
    int32_t state = int32_t(mstate.flowword & 0x1F);
    if (state != laststate) {
      run.flowstates.push_back(state);
      laststate = state;
    }
    if (state == 27) break;
    // Once the game is over nothing can be scored: the players get their
    // animations back for the stars, who skate out and off.
    if (state == fs_gameover && heldbank != nullptr) {
      animbanks[0] = heldbank;
      heldbank = nullptr;
    }
    int32_t period = mstate.period == 255 ? 4 : mstate.period;
    if (run.liveticks.size() <= size_t(period)) run.liveticks.resize(size_t(period) + 1, 0);
    int32_t clockbefore = mstate.secondsleft * tickspersecond + mstate.subticks;
    int16_t periodbefore = mstate.period;
    // Live play with the puck in its ordinary state (not still at the drop).
    bool live = !playstopped() && contactenabled() && currentstate(puckactor) == bs_pnorm;
    if (pending >= 0 && live && run.ticks - pendingsince > 60) {
      harnessshootpuck(goals[size_t(pending)].side);
      pendingsince = run.ticks;
    }
    for (size_t k = 0; k < goals.size() && pending < 0; k++) {
      const scriptedgoal &g = goals[k];
      // Not before the faceoff is decided: the centres still wait for the draw.
      if (done[k] || g.period != mstate.period || !live) continue;
      if (run.liveticks[size_t(period)] >= g.liveticks) {
        harnessshootpuck(g.side);
        done[k] = true;
        pending = int32_t(k);
        pendingsince = run.ticks;
        break;
      }
    }
    harnesstick(plaintick());
    run.ticks++;
    for (int32_t side = 0; side < 2; side++) {
      int32_t scored = teams[size_t(side)].goals - goalsbefore[size_t(side)];
      if (scored <= 0) continue;
      if (pending >= 0 && goals[size_t(pending)].side == side) {
        run.scriptedgoals[size_t(side)]++;
        scored--;
        pending = -1;
      }
      run.othergoals[size_t(side)] += scored;
    }
    goalsbefore = {teams[0].goals, teams[1].goals};
    // A period that ends first takes its pending shot with it.
    if (mstate.period != periodbefore) pending = -1;
    if (mstate.period == periodbefore && mstate.secondsleft * tickspersecond + mstate.subticks < clockbefore)
      run.liveticks[size_t(period)]++;
  }
  run.finalstate = int32_t(mstate.flowword & 0x1F);
  watchpresentstates(nullptr);
  presentlog = nullptr;
  return run;
}
