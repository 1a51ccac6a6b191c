#include "drawnmatch.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include "builtinboard.h"
#include "data/config.h"
#include "data/crand.h"
#include "engine/actors.h"
#include "engine/flow.h"
#include "engine/matchdrv.h"
#include "engine/matchtick.h"
#include "engine/presflow.h"
#include "engine/replay.h"
#include "engine/stateblk.h"
#include "frontend/ingame.h"
#include "golden.h"
#include "createw.h"
#include "matchharness.h"
#include "present/camera.h"
#include "present/detail.h"
#include "present/director.h"
#include "present/params.h"
#include "plat/glide.h"
#include "pngwriter.h"
#include "presentdriver.h"
#include "randnum.h"
#include "timer.h"

namespace {

int32_t lastevent = -1;
void noteevent(int32_t state) { lastevent = state; }

constexpr uint32_t instantreplaybits = (1u << 10) | (1u << 11);

// The oldest keyframe's time when the flow last asked for an instant
// replay, before that tick went into the recording.
int32_t keyframeasked = 0;

// The harness's tick, but an instant replay asked for is left to the caller.
void replaytick(const tickcommand &command) {
  currenttick = command;
  if (mstate.stoppagecountdown >= 0) mstate.stoppagecountdown -= currenttick.elapsed();
  matchtick();
  if ((mstate.flowword & instantreplaybits) != 0) keyframeasked = replaykeyframetime();
  recordtickinput();
}

// The state blocks the moment the replay's own hook has ended it, before the
// rest of that match frame draws a live frame: taken by a menu hook of our
// own behind the replay's.
replayplayed *watched = nullptr;
void replaywatch(gmhookargs *) {
  if (watched == nullptr || replayactive != 0) return;
  watched->after = blockhashes();
  watched = nullptr;
  gmremovehook(0, replaywatch, 0);
}

// The match frames of an instant replay, which read the recorded ticks and
// draw them, until the replay's own hook ends it.
void playreplayframes(const drawnmatchplan &plan, drawnmatchrun &run, replayplayed &r, int32_t &now) {
  // The live match's blocks by clock, for the ticks the replay plays.
  std::map<int32_t, uint64_t> live;
  for (size_t t = 0; t < run.tickclocks.size(); t++) live[run.tickclocks[t]] = run.tickplayhashes[t];
  r.keyframestarted = replaykeyframetime();
  watched = &r;
  gmaddhook(replaywatch, 0, 0, 0, 0);
  const int32_t keptfrequency = timerfrequency.load();
  timerfrequency.store(120);  // the playback paces itself on the timer
  int32_t lastclock = mstate.gameclock;
  // A replay lasts seconds; the cap only stops one that never ends.
  for (int32_t f = 0; f < 20000 && replayactive != 0; f++) {
    now += 4;
    timerticks.store(now);
    matchframe();
    if (replayactive == 0) break;
    r.frames++;
    if (mstate.gameclock != lastclock) {
      r.ticksplayed++;
      const auto it = live.find(mstate.gameclock);
      // (The last frame may stand past the recording's end, where the live
      // match ran no tick.)
      if (it != live.end() && it->second != playhash()) r.unlike++;
    }
    lastclock = mstate.gameclock;
    if (director.mode == dm_replay) r.director = true;
    if (currentcamkind >= 0 && currentcamkind < 31) r.kinds |= 1 << currentcamkind;
    if (plan.onreplayframe) plan.onreplayframe(r.tick, r.frames - 1);
  }
  timerfrequency.store(keptfrequency);
  // A replay that never ended ends here, so that the match goes on.
  if (replayactive != 0) endinstantreplay(1);
  if (watched != nullptr) {
    r.after = blockhashes();
    watched = nullptr;
    gmremovehook(0, replaywatch, 0);
  }
}

replayplayed replaybegins(const drawnmatchrun &run) {
  replayplayed r;
  r.tick = run.ticks;
  r.priority = presentkept.replaypriority;
  r.args = presentkept.replayargs;
  r.requesttime = presentkept.replaytime;
  r.keyframeasked = keyframeasked;
  r.keyframestarted = replaykeyframetime();
  r.before = blockhashes();
  return r;
}

// The instant replay the flow asked for after the tick: the command that
// starts it (which the program's command ring carries) taken at once, then
// the replay's frames.
void playinstantreplay(const drawnmatchplan &plan, drawnmatchrun &run, int32_t &now) {
  replayplayed r = replaybegins(run);
  // What the match holds once the flow has gone on without the replay (as
  // the harness has it): the live state is kept, the stoppage goes on, the
  // hashes are taken and the live state put back.
  {
    std::vector<uint8_t> live(size_t(stateblocksize(restoresizes)));
    savestateblocks(restoresizes, live);
    const presentwords keptrequest = presentkept;
    const uint32_t keptflow = mstate.flowword;
    mstate.flowword &= ~instantreplaybits;
    clearreplayrequest();
    flownextfaceoff();
    r.expected = blockhashes();
    loadstateblocks(restoresizes, live);
    presentkept = keptrequest;
    mstate.flowword = keptflow;
    r.restored = blockhashes() == r.before;
  }
  startinstantreplay();
  playreplayframes(plan, run, r, now);
  run.replays.push_back(std::move(r));
}

// The tick that carries in-game command 31, as the program's next tick
// command does after the flow asked; the replay it starts plays after it.
void commandreplay(const drawnmatchplan &plan, drawnmatchrun &run, int32_t &now) {
  replayplayed r = replaybegins(run);
  tickcommand command = plaintick();
  command.setcommandflags(tc_homecommand);
  command.sethomecode(cmd_instantreplay);
  replaytick(command);
  if (replayactive != 0) playreplayframes(plan, run, r, now);
  run.replays.push_back(std::move(r));
}

}  // namespace

uint64_t simulationblockhash() {
  uint64_t h = 14695981039346656037ull;
  for (const auto &[name, hash] : blockhashes()) {
    if (name.rfind(" PLAYER", 0) == 0 || name.rfind(" ARENA", 0) == 0) continue;
    for (int32_t k = 0; k < 8; k++) {
      h ^= (hash >> (8 * k)) & 0xFF;
      h *= 1099511628211ull;
    }
  }
  return h;
}

gamedataplan broadcastplan() {
  gamedataplan plan;
  plan.options |= (1u << 12) | (1u << 13);
  return plan;
}

void warmdrawnmatch() {
  drawnmatchplan warm;
  warm.every = 0;
  warm.cap = 60;
  playdrawnmatch(warm);
}

drawnmatchrun playdrawnmatch(const drawnmatchplan &plan) {
  const int32_t keptaccel = config.hardwareacceleration, kept16 = config.render16bit, keptwindow = config.windowsize;
  const auto keptdriver = config.morveldriver;
  // The presentation switches as a fresh process has them (the match's
  // settings set them only when it follows the settings).
  const presentationswitches keptswitches = presswitches;
  presswitches = presentationswitches{};
  // (The match's settings leave them alone unless it follows the settings.)
  // The figures' sprays read the settings themselves.
  const int32_t keptdetail[4] = {config.offplayarena, config.onplayarena, config.offplayplayer, config.onplayplayer};
  if (plan.detail >= 0) {
    presswitches.offplayarena = presswitches.onplayarena = plan.detail;
    presswitches.offplayplayer = presswitches.onplayplayer = plan.detail;
    config.offplayarena = config.onplayarena = config.offplayplayer = config.onplayplayer = plan.detail;
  }
  std::unique_ptr<builtinboard> board;
  if (plan.path == drawpath::slot1) {
    board = std::make_unique<builtinboard>();
    config.hardwareacceleration = 1;
    std::snprintf(config.morveldriver.data(), config.morveldriver.size(), "%s", "voodoo");
  } else {
    config.hardwareacceleration = 0;
  }
  config.render16bit = plan.path == drawpath::soft16 ? 1 : 0;
  // The installation holds the figures' archives: the 42 figures draw.
  const bool keptfigures = harnessfigures;
  harnessfigures = true;
  // The scene's load draws the library's generator too (the figures'
  // looks): from the match's seed, whatever ran before in the process.
  seedrandomnum(plan.plan.seed);
  harnessstart(plan.plan, harnessanims::match);
  harnessfigures = keptfigures;
  // The director's and the frames' choices draw the library's generator:
  // seeded from the match's own seed, the cuts do not depend on what ran
  // before in the process.
  seedrandomnum(plan.plan.seed);
  // So does the storylines' generator, which the presentation flow draws.
  setcrand(uint32_t(plan.plan.seed));
  drawnmatchrun run;
  run.firstflowtick.fill(-1);
  lastevent = -1;
  keyframeasked = 0;
  watchpresentstates(noteevent);
  cutentry last{};
  last.tick = -1;
  const int32_t keptticks = timerticks.load();
  int32_t now = 1000, nextframe = -1;
  bool commanddue = false;
  timerticks.store(now);
  while (run.ticks < plan.cap) {
    const int32_t state = int32_t(mstate.flowword & 0x1F);
    if (run.firstflowtick[size_t(state)] < 0) run.firstflowtick[size_t(state)] = run.ticks;
    if (state == fs_theend) break;
    if (plan.firstperiod && mstate.period != 0) break;
    if (plan.afterfirstreplay >= 0 && run.firstreplay >= 0 && run.ticks > run.firstreplay + plan.afterfirstreplay) break;
    // The timer's clock moves by the 4 timer ticks each tick command
    // carries, before the tick, as the timer thread moves it; the director
    // times its cuts on it.
    now += 4;
    timerticks.store(now);
    if (plan.instantreplays && commanddue) {
      commanddue = false;
      commandreplay(plan, run, now);
    } else {
      replaytick(plaintick());
      if ((mstate.flowword & instantreplaybits) != 0) {
        if (run.firstreplay < 0) run.firstreplay = run.ticks;
        if (!plan.instantreplays) {
          // Over at once, as the harness has it.
          mstate.flowword &= ~instantreplaybits;
          clearreplayrequest();
          flownextfaceoff();
        } else if (plan.replaycommand) {
          commanddue = true;
        } else {
          playinstantreplay(plan, run, now);
        }
      }
    }
    run.tickhashes.push_back(simulationblockhash());
    run.tickclocks.push_back(mstate.gameclock);
    run.tickplayhashes.push_back(playhash());
    cutentry c;
    c.tick = run.ticks;
    c.event = lastevent;
    c.script = runningcamscript();
    c.mode = director.mode;
    c.savedmode = director.savedmode;
    c.kind = currentcamkind;
    c.detail = detailpairinuse;
    if (last.tick < 0 || c.script != last.script || c.mode != last.mode || c.savedmode != last.savedmode ||
        c.kind != last.kind || c.detail != last.detail) {
      run.cuts.push_back(c);
      last = c;
    }
    if (plan.fps > 0) {
      const int32_t interval = 120 / plan.fps;
      if (nextframe < 0) nextframe = now;
      for (; nextframe <= now; nextframe += interval) {
        presentdriver::frame(nextframe);
        run.frames++;
        if (plan.onframe) plan.onframe(run.ticks);
      }
    } else if (plan.every > 0 && run.ticks % plan.every == 0) {
      presentdriver::frame(now);
      run.frames++;
      if (plan.onframe) plan.onframe(run.ticks);
    }
    run.ticks++;
  }
  run.finalstate = int32_t(mstate.flowword & 0x1F);
  run.goals = {teams[0].goals, teams[1].goals};
  watchpresentstates(nullptr);
  if (plan.beforestop) plan.beforestop(run);
  harnessstop();
  timerticks.store(keptticks);
  config.hardwareacceleration = keptaccel;
  config.render16bit = kept16;
  config.windowsize = keptwindow;
  config.morveldriver = keptdriver;
  presswitches = keptswitches;
  config.offplayarena = keptdetail[0];
  config.onplayarena = keptdetail[1];
  config.offplayplayer = keptdetail[2];
  config.onplayplayer = keptdetail[3];
  return run;
}

std::string cutlogtext(const std::vector<cutentry> &cuts) {
  std::string out = "# tick event script mode savedmode kind detail\n";
  char line[96];
  for (const cutentry &c : cuts) {
    std::snprintf(line, sizeof line, "%d %d %d %d %d %d %d\n", c.tick, c.event, c.script, c.mode, c.savedmode,
                  c.kind, c.detail);
    out += line;
  }
  return out;
}

uint64_t drawnframepng(const std::string &name) {
  std::filesystem::create_directories("golden-out");
  // On the 3D path the picture is the board's buffer, 16-bit 5:6:5.
  const uint16_t *board = plat::glide::buffer(1);
  if (config.hardwareacceleration != 0 && board != nullptr) {
    const int32_t w = plat::glide::screenwidth(), h = plat::glide::screenheight();
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    uint64_t hash = 14695981039346656037ull;
    for (size_t i = 0; i < size_t(w) * size_t(h); i++) {
      const uint16_t p = board[i];
      rgba[4 * i] = uint8_t((p >> 11) * 255 / 31);
      rgba[4 * i + 1] = uint8_t(((p >> 5) & 63) * 255 / 63);
      rgba[4 * i + 2] = uint8_t((p & 31) * 255 / 31);
      rgba[4 * i + 3] = 255;
      for (int32_t k = 0; k < 2; k++) {
        hash ^= (p >> (8 * k)) & 0xFF;
        hash *= 1099511628211ull;
      }
    }
    writepng("golden-out/" + name + ".png", w, h, rgba);
    return hash;
  }
  const window *d = getdisplaywindow();
  if (d == nullptr) return 0;
  writewindowpng("golden-out/" + name + ".png", d);
  return windowhash(d);
}

bool matchestextgolden(const std::string &name, const std::string &text, std::string &why) {
  const std::filesystem::path path = std::filesystem::path(goldenfolder()) / (name + ".txt");
  const char *update = std::getenv("RINK_UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    why = "no golden file " + path.string() + " (RINK_UPDATE_GOLDEN=1 writes it)";
    return false;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string expected = buffer.str();
  if (expected == text) return true;
  std::filesystem::create_directories("golden-out");
  std::ofstream("golden-out/" + name + "-actual.txt", std::ios::binary) << text;
  std::istringstream a(expected), b(text);
  std::string la, lb;
  for (int32_t line = 1;; line++) {
    const bool ga = static_cast<bool>(std::getline(a, la)), gb = static_cast<bool>(std::getline(b, lb));
    if (!ga && !gb) break;
    if (!ga || !gb || la != lb) {
      why = "line " + std::to_string(line) + ": expected \"" + (ga ? la : "<end>") + "\", got \"" + (gb ? lb : "<end>") +
            "\" (the whole text in golden-out/" + name + "-actual.txt)";
      break;
    }
  }
  return false;
}
