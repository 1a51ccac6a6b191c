// The end-to-end road's child: the program and its script (see e2eroad.h).
// Every run of gamemain ends its process; the script writes what it saw
// into the report as it goes.
#include "e2eroad.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#include "ai/faceoffs.h"
#include "async.h"
#include "cdstream.h"
#include "threadsettle.h"
#include "demoart.h"
#include "data/dbsettings.h"
#include "data/gamestats.h"
#include "data/gamefile.h"
#include "dbwriter.h"
#include "demotree.h"
#include "demowords.h"
#include "demowrite.h"
#include "engine/actors.h"
#include "engine/flow.h"
#include "engine/gamedata.h"
#include "engine/gamemain.h"
#include "engine/animctl.h"
#include "engine/matchdrv.h"
#include "engine/matchtick.h"
#include "engine/pairgeom.h"
#include "events/pbp.h"
#include "events/soundflags.h"
#include "events/swing.h"
#include "engine/presflow.h"
#include "engine/replay.h"
#include "engine/stateblk.h"
#include "engine/staterng.h"
#include "engine/tickcmd.h"
#include "filefixture.h"
#include "frontend/buttons.h"
#include "frontend/controls.h"
#include "frontend/consetup.h"
#include "frontend/exbase.h"
#include "frontend/feature.h"
#include "frontend/felook.h"
#include "frontend/gmstats.h"
#include "frontend/frontend.h"
#include "frontend/guielem.h"
#include "frontend/ingame.h"
#include "frontend/menu.h"
#include "frontend/pausemenu.h"
#include "frontend/replayview.h"
#include "display.h"
#include "frontend/texts.h"
#include "frontend/title.h"
#include "graphics.h"
#include "keyboard.h"
#include "locatbig.h"
#include "mad.h"
#include "matchharness.h"
#include "mem.h"
#include "mouse.h"
#include "plat/audio.h"
#include "plat/clock.h"
#include "plat/dd.h"
#include "plat/env.h"
#include "plat/faults.h"
#include "plat/files.h"
#include "plat/headless.h"
#include "plat/kernel.h"
#include "plat/mmtimer.h"
#include "plat/registry.h"
#include "plat/ui.h"
#include "present/scene.h"
#include "queue.h"
#include "roadinput.h"
#include "roadscript.h"
#include "sanitized.h"
#include "setbig.h"
#include "settingswriter.h"
#include "shape.h"
#include "startup.h"
#include "systask.h"
#include "textcontrast.h"
#include "timer.h"

namespace fs = std::filesystem;

namespace {

// ---- the child: the program and its script ----------------------------------------


// A pointer position over no control of the exhibition screen, and the one
// the pointer moves to from there.
constexpr int32_t restx = 200, resty = 300, movedx = 236, movedy = 318;
// Front-end frames the script lets go by after an action before it looks again.
constexpr int32_t settleframes = 6;
// Ticks of the clock, and calls of its hook, after which a road that has not
// ended counts as stuck.
constexpr int32_t passlimit = 400000;
constexpr int64_t calllimit = 50000000;
// Passes a match may take before the script forces its end through its end
// word, and passes in one state of the stars after which it counts as stuck.
constexpr int32_t matchpasslimit = 300000;
constexpr int32_t endstatepasses = 6000;
// The match's frames are hashed every so many passes; the test that
// compares runs compares them.
constexpr int32_t matchhashpasses = 5000;
// The match pass from which the script sends the puck in until it scores.
constexpr int32_t goalpass = 12000;

// The message that marks the end of the input given so far.
constexpr uint32_t markermessage = roadmarkermessage;

struct lookup {
  int32_t row;
  int32_t result;
  std::string path;   // the loose file, or the archive, as the program names it
  std::string entry;  // the entry's name in its archive
};

struct childrun {
  road which = road::play;
  FILE *report = nullptr;
  std::string root;      // the demo tree
  std::string settings;  // the settings file
  uint32_t mainthread = 0;
  bool inhook = false;
  uint32_t fraction = 0;
  int32_t pass = 0;    // ticks of the clock
  int32_t frames = 0;  // passes of the front end's loop
  int64_t calls = 0;   // calls of the clock hook
  int32_t step = 0;
  int32_t at = 0;  // the front-end frame of the script's last action
  bool hashpending = false;
  // The match.
  bool inmatch = false;
  int32_t matchpasses = 0;
  int32_t firstclock = -1, lastclock = -1;
  bool endforced = false;
  int32_t forcedflow = -1;  // the flow state the end word was set in
  int32_t periodsplayed = 0;
  int32_t flow = -1, flowpasses = 0;  // the flow state and its passes so far
  bool leftfrontend = false;          // the front end's graphics went during the match
  int32_t endword = 0;                // the end word at the match's last pass
  // The pause menu the flow asks for at its end: the pass it was seen open,
  // the pass of the script's last key, the key still held, and what it saw.
  int32_t pauseseen = -1, pauseat = 0, pausekeys = 0;
  uint32_t heldvk = 0, heldscan = 0;
  bool heldextended = false;
  bool confirmseen = false;
  // Instant replays started and ended in the match.
  int32_t replaysstarted = 0, replaysended = 0, goals = 0, shotpass = 0;
  bool inreplay = false;
  // The pause the user opens at a stoppage with the pause key: its visit of
  // the statistics menu (0 not yet asked for, 1 asked for, 2 in the pause
  // menu, 3 in the statistics menu, 4 back in the pause menu, 5 resumed).
  int32_t visit = 0, visitresumedpass = -1;
  int32_t visitpage = 0;  // the statistics page visited next
  bool onpage = false;
  int32_t viewerbutton = 0;  // the replay viewer's button pressed next
  std::vector<lookup> lookups;
  bool recording = true;  // look-ups are kept on the main road
  // The texts the front end asked for, and the lines printed since the last
  // screen at rest was looked at.
  std::set<int32_t> textids;
  std::vector<printedline> printed;
  // The whole run's records.  Without the pause visit the user never presses
  // the pause key at a stoppage.  Each match tick's state-block hash and
  // the commentary's tokens go to a file of their own (empty: none); a
  // tick limit above 0 ends the match there through the end word.
  bool pausevisit = true;
  FILE *ticks = nullptr;
  int32_t matchticks = 0, ticklimit = 0;
  int32_t goalsbefore = 0;       // the goals counted before the tick just run
  std::vector<int32_t> tickids;  // the tokens posted since the last tick began
  const uint32_t *tokenring = nullptr;
  int32_t tokenat = 0, tokens = 0;
  uint64_t tokenhash = 0xCBF29CE484222325ull;
  bool statsreported = false;
  // The tick commands of another run, given to this run's ticks in their
  // order in place of the ring's own.
  std::vector<tickcommand> commands;
  // The wall-clock time, the match frames drawn and the frames shown at the
  // first and the last tick.  Each match frame starts with a system task,
  // which passes time, so every frame draws the scene at a time of its own:
  // the frames are counted where the scene's last drawing time changes.
  std::chrono::steady_clock::time_point firsttick, lasttick;
  uint64_t firstframes = 0, lastframes = 0, firstpresents = 0, lastpresents = 0;
  uint64_t sceneframes = 0;
  int32_t lastscene = -1;
  int32_t firstpass = 0, lastpass = 0;
  // The wall time the clock hook took in the match (nanoseconds): in all,
  // in moving the clock (the timers fire and their threads run), and in
  // waiting for the readers to settle; as at the first and the last tick.
  struct hooktimes {
    int64_t all = 0, clock = 0, settle = 0;
  } hook, firsthook, lasthook;
  // The capstone benchmark's runs (see roadbench): the light ticks file, and
  // the yardstick's match with the shots of the road it plays again.  While
  // the yardstick's match starts the clock hook only moves the clock; once
  // its ticks run, nothing.
  bool lightticks = false, yardstick = false, yardsetup = false, yardloop = false, yardsound = false;
  double framespertick = 0, passespertick = 0;
  std::set<int32_t> shots;
};
childrun child;

void say(const char *format, ...) __attribute__((format(printf, 1, 2)));
void say(const char *format, ...) {
  if (child.report == nullptr) return;
  va_list a;
  va_start(a, format);
  vfprintf(child.report, format, a);
  va_end(a);
  fputc('\n', child.report);
  fflush(child.report);
}

// Ends the child at once with what went wrong in the report.
[[noreturn]] void stuck(const char *what) {
  say("stuck %s step %d pass %d", what, child.step, child.pass);
  _Exit(9);
}

uint64_t framehash() {
  const plat::dd::frame f = plat::dd::lastframe();
  return hashbytes(f.pixels);
}

// The frame's pixel at (x, y) as stored, and an ARGB colour in the frame's format.
uint32_t framepixel(const plat::dd::frame &f, int32_t x, int32_t y) {
  const size_t bytes = f.bits / 8, at = size_t(y) * size_t(f.pitch) + size_t(x) * bytes;
  if (x < 0 || y < 0 || x >= f.width || y >= f.height || at + bytes > f.pixels.size()) return 0xFFFFFFFFu;
  uint32_t v = 0;
  for (size_t i = 0; i < bytes; i++) v |= uint32_t(f.pixels[at + i]) << (8 * i);
  return v;
}
uint32_t channel(uint32_t value8, uint32_t mask) {
  if (mask == 0) return 0;
  const int shift = __builtin_ctz(mask), bits = __builtin_popcount(mask);
  return ((value8 >> (8 - bits)) << shift) & mask;
}
uint32_t inframeformat(const plat::dd::frame &f, uint32_t argb) {
  return channel((argb >> 16) & 0xFF, f.format.rmask) | channel((argb >> 8) & 0xFF, f.format.gmask) |
         channel(argb & 0xFF, f.format.bmask);
}

// ---- the whole run's records: ticks, tokens, the score, the sound -----------------------

// The match's state blocks at their restore sizes, hashed eight bytes a
// step: the simulation's blocks into one hash, the figures' (" PLAYER") and
// the arena's (" ARENA") into the other, as they move with the frames.
void addhash(uint64_t &h, const uint8_t *bytes, size_t n) {
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w = 0;
    memcpy(&w, bytes + i, 8);
    h = (h ^ w) * 0x100000001B3ull;
    h ^= h >> 31;
  }
  for (; i < n; i++) h = (h ^ bytes[i]) * 0x100000001B3ull;
}
std::pair<uint64_t, uint64_t> stateblockhashes() {
  static std::vector<uint8_t> bytes;
  uint64_t simulation = 0xCBF29CE484222325ull, presentation = simulation;
  for (int32_t b = 0; b < stateblockcount(); b++) {
    const stateblock &block = stateblockat(b);
    bytes.resize(size_t(std::max(block.restsize, block.snapsize)) * size_t(std::max(block.records, 1)) + 64);
    const int32_t n = savestateblock(b, restoresizes, bytes);
    const std::string name = block.name.data();
    const bool figure = name.rfind(" PLAYER", 0) == 0 || name.rfind(" ARENA", 0) == 0;
    addhash(figure ? presentation : simulation, bytes.data(), size_t(std::max(n, 0)));
  }
  return {simulation, presentation};
}

// The commentary's tokens posted since the last look, read from its ring:
// each goes to the tick file as "token ID TIME ARGS...", into the stream's
// hash, and into the ids of the tick now running.
void readtokens() {
  const pbptokenlist &t = pbptokens;
  if (t.ring == nullptr || t.capacity <= 0) return;
  if (t.ring != child.tokenring) {
    child.tokenring = t.ring;
    child.tokenat = 0;
  }
  const int32_t cap = t.capacity;
  while (child.tokenat != t.write) {
    const uint32_t head = t.ring[child.tokenat];
    const int32_t id = int32_t(head & 0xFFFF), count = int32_t((head >> 16) & 0xFF);
    std::string line = "token " + std::to_string(id) + " " + std::to_string(t.ring[(child.tokenat + 1) % cap]);
    for (int32_t k = 0; k < count; k++)
      line += " " + std::to_string(int32_t(t.ring[(child.tokenat + 2 + k) % cap]));
    for (char c : line) child.tokenhash = (child.tokenhash ^ uint8_t(c)) * 0x100000001B3ull;
    child.tokenhash = (child.tokenhash ^ '\n') * 0x100000001B3ull;
    child.tokens++;
    child.tickids.push_back(id);
    if (child.ticks != nullptr) fprintf(child.ticks, "%s\n", line.c_str());
    child.tokenat = (child.tokenat + 2 + count) % cap;
  }
}

// The match's own take from the controller ring, with the records around
// it: the tokens of the tick before, that tick's goal if it counted one
// ("goaltick TICK GOALS IDS..."), the command taken ("cmd N BYTES", given
// from another run's when the road has them) and the state blocks' hash as
// the tick finds them ("tick N HASH").
constexpr int32_t yardcheckticks = 1024;
int32_t roadpop(tickcommand *destination) {
  readtokens();
  const int32_t goals = teams[0].goals + teams[1].goals;
  if (goals > child.goalsbefore) {
    std::string ids;
    for (int32_t id : child.tickids) ids += " " + std::to_string(id);
    say("goaltick %d %d%s", child.matchticks, goals, ids.c_str());
  }
  child.goalsbefore = goals;
  child.tickids.clear();
  if (popinputrecord(destination) == 0) return 0;
  if (size_t(child.matchticks) < child.commands.size()) *destination = child.commands[size_t(child.matchticks)];
  child.matchticks++;
  child.lasttick = std::chrono::steady_clock::now();
  child.lastframes = child.sceneframes;
  child.lastpresents = plat::dd::presentcount();
  child.lasthook = child.hook;
  child.lastpass = child.pass;
  if (child.matchticks == 1) {
    child.firstpass = child.pass;
    child.firsttick = child.lasttick;
    child.firstframes = child.lastframes;
    child.firstpresents = child.lastpresents;
    child.firsthook = child.hook;
  }
  if (child.ticks != nullptr) {
    // (A table, not a formatted print a byte: the timed road writes these too.)
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(destination->bytes.size() * 2);
    for (uint8_t b : destination->bytes) {
      hex += digits[b >> 4];
      hex += digits[b & 15];
    }
    fprintf(child.ticks, "cmd %d %s\n", child.matchticks, hex.c_str());
  }
  if (child.ticks != nullptr && child.lightticks && (child.matchticks - 1) % yardcheckticks == 0)
    fprintf(child.ticks, "check %d %016llx\n", child.matchticks - 1, static_cast<unsigned long long>(playhash()));
  if (child.ticks != nullptr && !child.lightticks) {
    const auto [simulation, presentation] = stateblockhashes();
    fprintf(child.ticks, "tick %d %016llx %016llx\n", child.matchticks, static_cast<unsigned long long>(simulation),
            static_cast<unsigned long long>(presentation));
  }
  return 1;
}

// The score as the match, the team blocks and the scoring summary tell it,
// and the penalties as the team blocks and the penalty summary do:
// "score HOME AWAY shootout S", "teamgoals HOME AWAY", "goallines N",
// "teampenalties HOME AWAY", "penaltylines N", and the summary's own
// entries of each kind by side ("summaryentries GH GA PH PA").
void reportscore() {
  const uint8_t *home = &gamedata[size_t(gd_stats + gs_homeevents)];
  const uint8_t *away = &gamedata[size_t(gd_stats + gs_awayevents)];
  int32_t shootout = inshootoutperiod() ? 1 : 0;
  std::array<int32_t, 4> entries{};
  for (int32_t i = 0; i < gs_summaryentries; i++) {
    const uint8_t *e = &gamedata[size_t(gd_stats + gs_summary + gs_summaryentrysize * i)];
    if (e[se_kind] == sek_period && e[se_period] == 255) shootout = 1;
    if (e[se_kind] == sek_period) continue;
    if (e[se_kind] & sek_goal) entries[size_t(e[se_team] & 1)]++;
    if (e[se_kind] & sek_penalty) entries[size_t(2 + (e[se_team] & 1))]++;
  }
  say("score %d %d shootout %d", teams[0].goals, teams[1].goals, shootout);
  say("teamgoals %d %d", int16_t(get16le(home + te_goals)), int16_t(get16le(away + te_goals)));
  say("teampenalties %d %d", int16_t(get16le(home + te_penalties)), int16_t(get16le(away + te_penalties)));
  static std::array<char, gmsummaryblocksize> block;
  for (int32_t kind : {gmsummarygoals, gmsummarypenalties}) {
    const int32_t lines = gmsummarylines(kind, block.data());
    int32_t timed = 0;  // the entries' lines; a period's header has no time
    for (int32_t l = 0; l < lines; l++) timed += block[size_t(l * gmsummarylinesize + gmsl_time)] != 0 ? 1 : 0;
    say("%s %d", kind == gmsummarygoals ? "goallines" : "penaltylines", timed);
  }
  say("summaryentries %d %d %d %d", entries[0], entries[1], entries[2], entries[3]);
}

// The sound played since the last window ended: "sound NAME BYTES HASH
// LEVEL PEAK LOOKUPS", the level the mean distance of the samples from
// silence (of the first bytes kept), LOOKUPS the game file table's look-ups
// so far; then the capture starts again.
void soundwindow(const char *name) {
  const plat::headless::audiocapture c = plat::headless::getaudiocapture();
  const plat::audioformat f = plat::audiocurrentformat();
  double sum = 0;
  int32_t peak = 0;
  size_t samples = 0;
  if (f.bits == 16) {
    for (size_t i = 0; i + 1 < c.data.size(); i += 2) {
      const int32_t v = std::abs(int32_t(int16_t(uint16_t(c.data[i] | (c.data[i + 1] << 8)))));
      sum += v;
      peak = std::max(peak, v);
      samples++;
    }
  } else {
    for (uint8_t b : c.data) {
      const int32_t v = std::abs(int32_t(b) - 128) * 256;
      sum += v;
      peak = std::max(peak, v);
      samples++;
    }
  }
  say("sound %s %llu %016llx %.1f %d %d %llu", name, static_cast<unsigned long long>(c.bytes),
      static_cast<unsigned long long>(c.hash), samples > 0 ? sum / double(samples) : 0.0, peak,
      int(child.lookups.size()), static_cast<unsigned long long>(c.underruns));
  plat::headless::clearaudiocapture();
}

// ---- the script -----------------------------------------------------------------------

bool settled() { return child.frames >= child.at + settleframes; }
// The next step; its frame is hashed once the action's effect has settled.
void next(int32_t step) {
  child.step = step;
  child.at = child.frames;
  child.hashpending = true;
}

void hashsettled() {
  if (!child.hashpending || !settled()) return;
  child.hashpending = false;
  say("hash %d %016llx", child.step, static_cast<unsigned long long>(framehash()));
}

// The screen title shows text 1, glyph by glyph.
bool titleistext1() {
  const char *title = gettext(0, 1);
  auto *font = static_cast<shapefile *>(FElook.titlefont);
  if (title == nullptr || font == nullptr) return false;
  int32_t n = 0;
  for (const char *p = title; *p != 0; p++) {
    if (*p == ' ') continue;
    void *shape = getshape(font, FEglyphindex(static_cast<unsigned char>(*p)));
    if (shape == nullptr) continue;
    if (n >= FElook.titleglyphcount || FElook.titleglyphs[size_t(n)].shape != shape) return false;
    n++;
  }
  return n > 0 && n == FElook.titleglyphcount;
}

// What the exhibition frame at rest shows, and what a pointer move changes.
void checkrestframe() {
  const plat::dd::frame f = plat::dd::lastframe();
  std::set<uint32_t> colours;
  for (int32_t y = 0; y < f.height && colours.size() < 2; y++)
    for (int32_t x = 0; x < f.width && colours.size() < 2; x++) colours.insert(framepixel(f, x, y));
  say("frame %d %d %d colours %d", f.width, f.height, f.bits, int(colours.size()));
  // The forward corner's panel, and the background where the exhibition
  // screen has no back corner.
  say("pixel forward %u %u", framepixel(f, FEforwardcornerx, FEforwardcornery), inframeformat(f, democornerpixel(1)));
  int32_t hue = 0;
  for (const demoscreen &s : demoscreens())
    if (std::string(s.file) == "EXBASE.FSH") hue = s.hue;
  say("pixel back %u %u", framepixel(f, FEbackcornerx, FEbackcornery),
      inframeformat(f, demobackgroundpixel(hue, FEbackcornerx, FEbackcornery)));
  say("title %d", titleistext1() ? 1 : 0);
}

// How the lines printed since the last look read on the frame shown now: a
// line that reads "[n]" or "???", and one whose glyphs stand out from the
// median of their box by less than 4.5:1 (3:1 for the grey of controls
// that cannot be used) are reported.  Lines no longer shown are left out.
constexpr uint32_t unusabletext = 0xff7f7f7fu;
void checkprinted(const char *screen) {
  const plat::dd::frame f = plat::dd::lastframe();
  int32_t measured = 0;
  for (const printedline &l : withoutshadows(child.printed)) {
    if (l.text.empty() || l.right <= l.left) continue;
    if (unworded(l.text)) say("unworded %s %s", screen, l.text.c_str());
    const linecontrast c = measureline(l, f);
    if (!c.shown) continue;
    measured++;
    const bool unusable = inframeformat(f, unusabletext) == (l.foreground & 0xFFFF);
    if (c.ratio < (unusable ? 3.0 : 4.5))
      say("lowcontrast %s %.2f %06x on %06x at %d %d: %s", screen, c.ratio, c.glyphs, c.background, l.left, l.top,
          l.text.c_str());
  }
  say("printed %s %d", screen, measured);
  child.printed.clear();
}

// Tiles of the front end's redraw grid.
constexpr int32_t tilew = 1 << tilewidthshift, tileh = 1 << tileheightshift;
void tilesunder(int32_t x, int32_t y, int32_t w, int32_t h, std::set<std::pair<int32_t, int32_t>> &tiles) {
  for (int32_t ty = std::max(0, y - h) / tileh; ty <= (y + h) / tileh; ty++)
    for (int32_t tx = std::max(0, x - w) / tilew; tx <= (x + w) / tilew; tx++) tiles.insert({tx, ty});
}

plat::dd::frame beforemove;
void comparemove() {
  const plat::dd::frame after = plat::dd::lastframe();
  std::set<std::pair<int32_t, int32_t>> changed, allowed;
  for (int32_t y = 0; y < after.height; y++)
    for (int32_t x = 0; x < after.width; x++)
      if (framepixel(after, x, y) != framepixel(beforemove, x, y)) changed.insert({x / tilew, y / tileh});
  int32_t w = 0, h = 0;
  if (!cursorshapesize(&w, &h)) w = h = 32;
  tilesunder(restx, resty, w, h, allowed);
  tilesunder(movedx, movedy, w, h, allowed);
  int32_t outside = 0;
  for (const auto &t : changed)
    if (allowed.count(t) == 0) outside++;
  say("move changed %d outside %d", int(changed.size()), outside);
}

void readkey11() {
  char host[plat::maxpath];
  if (!plat::hostpath("C:\\DB\\ZEP99001.DBF", host, sizeof host)) return;
  const dbparsed db = parsedbfile(readbytes(host));
  for (const dbchunkplan &c : db.chunks) {
    if (c.key != 11) continue;
    const settingsplan s = parsesettings(c.data);
    say("key11 %d %d", int(s.home), int(s.away));
  }
}

void readuserlog(const char *key) {
  char host[plat::maxpath];
  if (!plat::hostpath("C:\\USER\\USER.LOG", host, sizeof host)) {
    say("%s missing", key);
    return;
  }
  std::error_code e;
  say("%s %lld", key, static_cast<long long>(fs::file_size(host, e)));
}

// The quit road: LOAD, the quit text of its confirmation, the feature
// screen, a key.  Steps from 100.
void quitroad() {
  switch (child.step) {
    case 100: {
      if (!exhibitionatrest() || !settled()) return;
      FEcontrol *load = nullptr;
      for (int32_t i = 0; i < menucontrolcount(); i++)
        if (menucontrols()[i].look == idlebuttonlook) load = &menucontrols()[i];
      if (load == nullptr) stuck("no load button");
      int32_t x = 0, y = 0;
      pointon(load, &x, &y);
      pointermove(x, y);
      next(101);
      return;
    }
    case 101:
      if (!settled()) return;
      pointerbutton(true);
      next(102);
      return;
    case 102:
      if (!settled()) return;
      pointerbutton(false);
      next(103);
      return;
    case 103: {  // the confirmation: its text button
      if (!settled() || menulayer() != 1) return;
      say("confirmation 1");
      checkprinted("confirmation");
      int32_t x = 0, y = 0;
      pointon(&menutopcontrols()->children[0], &x, &y);
      pointermove(x, y);
      next(104);
      return;
    }
    case 104:
      if (!settled()) return;
      pointerbutton(true);
      next(105);
      return;
    case 105:
      if (!settled()) return;
      pointerbutton(false);
      next(106);
      return;
    case 106:  // the feature screen: a key ends it
      if (menucontrolcount() != featurelines || currentmenu->screenhandlers[0] == nullptr) return;
      if (!settled()) return;
      say("feature 1");
      checkprinted("feature");
      // The settings file goes, so that the one found at the end is the ending's.
      {
        std::error_code e;
        fs::remove(child.settings, e);
      }
      userkey(0x20, 57, false, false);
      userkey(0x20, 57, false, true);
      next(107);
      return;
    default:
      return;
  }
}

// The first-run question on a tree that leaves it open, opened over the
// exhibition screen as the mode screen opens it for a new user: its texts,
// then an answer, which closes it and stores the answer.  Steps from 200.
void firstrunroad() {
  switch (child.step) {
    case 200:
      if (!exhibitionatrest() || !settled()) return;
      firstrundialog();
      next(201);
      return;
    case 201: {
      if (!settled() || menulayer() != 1) return;
      checkprinted("firstrun");
      int32_t x = 0, y = 0;
      pointon(&menutopcontrols()->children[3], &x, &y);
      pointermove(x, y);
      next(202);
      return;
    }
    case 202:
      if (!settled()) return;
      pointerbutton(true);
      next(203);
      return;
    case 203:
      if (!settled()) return;
      pointerbutton(false);
      next(204);
      return;
    case 204:
      if (!settled() || menulayer() != 0) return;
      say("answered %d %d", DBsettings.b[3] >> 7, int((get32le(DBsettings.b) >> 14) & 3));
      _Exit(0);
    default:
      return;
  }
}

// The main road: the exhibition at rest, its frame, a pointer move, the
// forward button, the controller set-up, the right arrow, "play"; then the
// match, and the exhibition again.
void mainroad() {
  switch (child.step) {
    case 0:
      if (!exhibitionatrest() || child.frames < 10) return;
      pointermove(restx, resty);
      next(1);
      return;
    case 1:
      if (!settled() || !exhibitionatrest()) return;
      say("exhibition %d", menucontrolcount());
      say("restpointer %d", controlat(restx, resty) == nullptr && controlat(movedx, movedy) == nullptr ? 1 : 0);
      checkrestframe();
      checkprinted("exhibition");
      beforemove = plat::dd::lastframe();
      pointermove(movedx, movedy);
      next(2);
      return;
    case 2: {
      if (!settled()) return;
      comparemove();
      FEcontrol *on = controlwithhelp(gettext(0, 1531));
      if (on == nullptr) stuck("no forward button");
      int32_t x = 0, y = 0;
      pointon(on, &x, &y);
      pointermove(x, y);
      next(3);
      return;
    }
    case 3:
      if (!settled()) return;
      pointerbutton(true);
      next(4);
      return;
    case 4:
      if (!settled()) return;
      pointerbutton(false);
      next(5);
      return;
    case 5:  // the controller set-up
      if (menucontrolcount() != consetcontrolcount || menulayer() != 0 ||
          controlwithhelp(gettext(0, 1532)) == nullptr || !settled())
        return;
      say("conset %d", menucontrolcount());
      checkprinted("conset");
      say("icon %d %d", conset.icons[0] != nullptr ? conset.icons[0]->x : -1,
          conset.icons[0] != nullptr ? conset.icons[0]->y : -1);
      userkey(0x27, 77, true, false);  // the right arrow
      next(6);
      return;
    case 6:
      if (!settled()) return;
      userkey(0x27, 77, true, true);
      next(7);
      return;
    case 7: {
      if (!settled()) return;
      say("iconafter %d %d", conset.icons[0] != nullptr ? conset.icons[0]->x : -1,
          conset.icons[0] != nullptr ? conset.icons[0]->y : -1);
      FEcontrol *play = controlwithhelp(gettext(0, 1532));
      if (play == nullptr) stuck("no play button");
      int32_t x = 0, y = 0;
      pointon(play, &x, &y);
      pointermove(x, y);
      next(8);
      return;
    }
    case 8:
      if (!settled()) return;
      pointerbutton(true);
      next(9);
      return;
    case 9:
      if (!settled()) return;
      pointerbutton(false);
      next(10);
      return;
    case 10:  // the front end answered 1 (see the trace); the match runs
      return;
    case 11:  // the exhibition again after the match
      if (!exhibitionatrest() || !settled()) return;
      say("exhibitionagain %d", menucontrolcount());
      child.recording = false;
      next(100);
      return;
    default:
      quitroad();
      return;
  }
}

void leavematch();
void tick();

// The text of an in-game button, and of the home layer's focus.
std::string buttontext(const FEcontrol *c) {
  return c != nullptr && c->elements != nullptr && c->tag == fetagbtn && c->elements[1].txt.text != nullptr
             ? std::string(c->elements[1].txt.text)
             : std::string();
}
std::string focustext() { return buttontext(gmgetfocus(0)); }
// The text number of a pause menu item's button, or -1.
int32_t pauseitem(const FEcontrol *c) {
  const std::string t = buttontext(c);
  for (int32_t n : {433, 380, 834, 381, 74, 382, 379, 377, 826, 46, 385, 386})
    if (!t.empty() && gettext(0, n) != nullptr && t == gettext(0, n)) return n;
  return -1;
}

// Passes of the match between two key edges of the pause script: the
// sampler, the key task and a match frame have seen the edge by then.
constexpr int32_t pausekeypasses = 24;
// Passes the pause menu's panel is given to open, and the keys the script
// may press in one pause before it counts as stuck.
constexpr int32_t pauseopenpasses = 120;
constexpr int32_t pausekeylimit = 160;

// The pause menus of the match, as the user answers them with the keys.
// Between periods the flow queues a pause command: the user resumes (385,
// where the menu opens).  At its end the flow asks for the pause menu
// itself: the user goes down to quit (386), opens its confirmation and
// quits (388, where the list opens).  A key is held for some passes, as a
// user's would be; each pause's items are reported by text number.
void pausescript() {
  if (child.heldvk != 0) {
    if (child.pass - child.pauseat < pausekeypasses) return;
    child.pauseat = child.pass;
    userkey(child.heldvk, child.heldscan, child.heldextended, true);
    child.heldvk = 0;
    return;
  }
  if (pausestate.open == 0 || pausestate.result != -1 || gmpagecontrols(0) == nullptr) {
    if (pausestate.open == 0) {
      if (child.pauseseen >= 0 && child.visit == 7) {
        child.visit = 5;
        child.visitresumedpass = child.matchpasses;
        soundwindow("pause");
      }
      child.pauseseen = -1;
    }
    return;
  }
  if (child.pauseseen < 0) {
    if (child.visit == 1) child.visit = 2;
    child.pauseseen = child.pass;
    child.pauseat = child.pass;
    child.pausekeys = 0;
    child.confirmseen = false;
    std::string items;
    for (int32_t i = 1; i < gmpagecount(0); i++) items += " " + std::to_string(pauseitem(&gmpagecontrols(0)[i]));
    say("pausemenu %d %d%s", pausestate.flowrequested, pauseitem(gmgetfocus(0)), items.c_str());
    return;
  }
  if (child.pass - child.pauseat < (child.pausekeys == 0 ? pauseopenpasses : pausekeypasses)) return;
  child.pauseat = child.pass;
  if (++child.pausekeys > pausekeylimit) stuck("pause menu");
  const bool quitting = pausestate.flowrequested != 0;
  // The visit: the statistics menu (380) from the pause menu, back out of it
  // with the back key (the pause key again), then resume.
  // The replay viewer: slow motion, a step back and a camera change, each
  // reached along the recorder's buttons (down from the exit button, then
  // left or right), then the back key leaves it.
  if (replayscreenactive() != 0) {
    if (child.visit == 4) {
      child.visit = 6;
      say("replayviewer %d", gmpagecount(0));
    }
    static constexpr int32_t buttons[] = {rb_slow, rb_stepback, rb_camera};
    const FEcontrol *focus = gmgetfocus(0);
    const int32_t at = focus != nullptr && child.visit == 6 ? controlbyte(focus) : -1;
    const int32_t want = child.viewerbutton < 3 ? buttons[child.viewerbutton] : -1;
    uint32_t vk = 0x1B, scan = 1;
    bool extended = false;
    if (want >= 0 && child.visit == 6) {
      extended = true;
      if (focus == &gmpagecontrols(0)[5]) {
        vk = 0x28, scan = 80;
      } else if (at == want) {
        vk = 0x0D, scan = 28, extended = false;
        say("replaybutton %d", want);
        say("replayframe %d %016llx", want, static_cast<unsigned long long>(framehash()));
        child.viewerbutton++;
      } else if (at < want) {
        vk = 0x27, scan = 77;
      } else {
        vk = 0x25, scan = 75;
      }
    }
    child.heldvk = vk;
    child.heldscan = scan;
    child.heldextended = extended;
    userkey(child.heldvk, child.heldscan, child.heldextended, false);
    return;
  }
  if (child.visit == 6) {
    child.visit = 7;
    say("replayback %d", pauseitem(gmgetfocus(0)));
  }
  const bool instats = pauseitem(gmgetfocus(0)) < 0 && gmsublistdepth(0) == 0;
  if (child.visit == 2 && instats) {
    child.visit = 3;
    say("statsmenu %d %d", gmpagecount(0), controlbyte(gmgetfocus(0)));
  }
  if (child.visit == 3) {
    if (!instats) {
      child.visit = 4;
      say("statsback %d", pauseitem(gmgetfocus(0)));
    } else {
      // The statistics menu: its buttons carry their page's number 1..6
      // (0 is back).  The scoring summary, a skater table and the team
      // comparison, each opened and left with the back key; then back.
      static constexpr int32_t pages[] = {1, 3, 6};
      const FEcontrol *c = gmpagecontrols(0);
      const bool menu = gmpagecount(0) == 8 && controlbyte(&c[1]) == 1 && controlbyte(&c[7]) == 0;
      const FEcontrol *focus = gmgetfocus(0);
      const int32_t page = child.visitpage < 3 ? pages[child.visitpage] : -1;
      uint32_t vk = 0x1B, scan = 1;
      bool extended = false;
      if (!menu) {
        if (!child.onpage) {
          child.onpage = true;
          say("statspage %d %d %016llx", page, gmpagecount(0), static_cast<unsigned long long>(framehash()));
        }
      } else {
        if (child.onpage) {
          child.onpage = false;
          child.visitpage++;
        }
        const int32_t now = child.visitpage < 3 ? pages[child.visitpage] : -1;
        if (now >= 0 && focus != nullptr && controlbyte(focus) == now) {
          vk = 0x0D;
          scan = 28;
        } else if (now >= 0) {
          vk = 0x28;
          scan = 80;
          extended = true;
        }
      }
      child.heldvk = vk;
      child.heldscan = scan;
      child.heldextended = extended;
      userkey(child.heldvk, child.heldscan, child.heldextended, false);
      return;
    }
  }
  // Under the sanitizers the user quits from the pause menu after the
  // replay viewer, where the whole road would take too long.
  const bool quitafterreplay = sanitizedbuild && child.visit == 7;
  const int32_t want =
      quitting || quitafterreplay ? 386 : child.visit == 2 ? 380 : child.visit == 4 ? 377 : 385;
  const std::string target = gettext(0, want), confirm = gettext(0, 388);
  const int32_t depth = gmsublistdepth(0);
  bool activate = false, up = false;
  if (depth == 0) {
    activate = focustext() == target;
    // Up to an item above the focus.
    for (int32_t i = 1; i < gmpagecount(0) && !activate; i++) {
      if (&gmpagecontrols(0)[i] == gmgetfocus(0)) break;
      if (pauseitem(&gmpagecontrols(0)[i]) == want) up = true;
    }
  } else if (depth == 1 && gmsublistcount(0) == 3) {
    if (!child.confirmseen) {
      child.confirmseen = true;
      say("quitconfirm %s %s", buttontext(&gmsublistcontrols(0)[0]).empty() ? "label" : "button",
          focustext() == confirm ? "388" : focustext().c_str());
    }
    activate = focustext() == confirm;
  }
  // Return activates; the arrows move the focus.
  child.heldvk = activate ? 0x0D : up ? 0x26 : 0x28;
  child.heldscan = activate ? 28 : up ? 72 : 80;
  child.heldextended = !activate;
  userkey(child.heldvk, child.heldscan, child.heldextended, false);
}

// A pass of the match: a tick while its loop runs (the controller ring
// started, no end word yet); around it only waits on the millisecond clock
// pass time, and the pause menu's script acts there.
void inmatch(bool clockwait) {
  if (FElook.loaded == 0) child.leftfrontend = true;
  if (child.leftfrontend && FElook.loaded != 0) {
    leavematch();
    return;
  }
  if (mstate.endword != 0) child.endword = mstate.endword;
  if ((replayactive != 0) != child.inreplay) {
    child.inreplay = replayactive != 0;
    (child.inreplay ? child.replaysstarted : child.replaysended)++;
  }
  readtokens();
  if (mstate.endword != 0 && !child.statsreported) {
    child.statsreported = true;
    reportscore();
  }
  if (mstate.endword != 0 && child.forcedflow < 0) child.forcedflow = int32_t(mstate.flowword & 31);
  const bool running = ringstopped() == 0 && mstate.endword == 0;
  // Once the match's loop runs, a stopped ring is a pause: its frames do
  // not wait on the millisecond clock, and time passes as in the program.
  const bool paused = !running && child.matchpasses > 0 && mstate.endword == 0;
  if (!running && !paused && !clockwait) return;
  tick();
  if (mstate.endword == 0) pausescript();
  if (!running) return;
  child.matchpasses++;
  if (child.firstclock < 0) child.firstclock = mstate.gameclock;
  child.lastclock = mstate.gameclock;
  if (child.matchpasses % matchhashpasses == 0)
    say("matchhash %d %016llx", child.matchpasses, static_cast<unsigned long long>(framehash()));
  child.periodsplayed = std::max<int32_t>(child.periodsplayed, mstate.periodsplayed);
  child.goals = int32_t(teams[0].goals + teams[1].goals);
  // The demo's teams seldom score: from a pass of the first period the
  // script sends the puck into the away net in live play (again while a
  // goalie or a defender stops it), so that the match has a goal and the
  // stoppage after it.
  const bool live = !playstopped() && contactenabled() && currentstate(puckactor) == bs_pnorm;
  if (child.goals == 0 && child.matchpasses >= goalpass && live && child.matchpasses - child.shotpass > 60) {
    harnessshootpuck(0);
    child.shotpass = child.matchpasses;
    // (One in an instant replay goes with the replay's blocks when it ends.)
    if (child.ticks != nullptr && replayactive == 0 && replayplayback == 0)
      fprintf(child.ticks, "shot %d\n", child.matchticks);
  }
  // After the goal's replay, at the next stoppage of play, the user presses
  // the pause key (Escape) and visits the statistics menu.
  if (child.pausevisit && child.visit == 0 && child.goals > 0 && replayactive == 0 && child.heldvk == 0 && playstopped() &&
      int32_t(mstate.flowword & 31) == fs_stoppage && pauseactive() == 0) {
    child.visit = 1;
    child.heldvk = 0x1B;
    child.heldscan = 1;
    child.heldextended = false;
    child.pauseat = child.pass;
    userkey(child.heldvk, child.heldscan, child.heldextended, false);
    say("pausekey %d", child.matchpasses);
    soundwindow("play");
  }
  const int32_t flow = int32_t(mstate.flowword & 31);
  child.flowpasses = flow == child.flow ? child.flowpasses + 1 : 0;
  child.flow = flow;
  // A match left to itself plays to the flow's end, where the flow asks for
  // the pause menu and the user leaves the match from it (pausescript).  One
  // that stays in one state of its end (the stars) or runs past the limit is
  // ended by the script through its end word, and counts as forced.
  const bool ending = flow >= fs_thirdstar && flow <= fs_secondleaves;
  const bool forced = (ending && child.flowpasses == endstatepasses) || child.matchpasses == matchpasslimit ||
                      (child.ticklimit > 0 && child.matchticks >= child.ticklimit);
  if (mstate.endword == 0 && forced) {
    child.endforced = true;
    child.forcedflow = flow;
    mstate.endword = 1;
  }
}

// One tick of the hand-driven clock: the library timer fires on the way, as
// it does in the program.
void tick() {
  const bool was = child.inhook;
  child.inhook = true;
  const uint32_t total = 1000u + child.fraction;
  const auto start = std::chrono::steady_clock::now();
  plat::advancetimers(total / 120u);
  child.hook.clock += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
  child.fraction = total % 120u;
  child.pass++;
  if (child.pass > passlimit) stuck("limit");
  child.inhook = was;
}

// The script acts between the front end's frames, from a frame handler of
// its own, as a user does: never inside a fade or another wait of the loop.
void scriptframe() {
  child.frames++;
  hashsettled();
  if (child.which == road::play) {
    mainroad();
  } else if (child.which == road::firstrun) {
    firstrunroad();
  } else {
    quitroad();
  }
}

// Which of the two callers of the clock hook called: getmsticks (a wait on
// the millisecond clock) or systemtask.  The nearer function start below the
// return address is the caller's.
bool fromgetmsticks(uintptr_t ret) {
  const uintptr_t ms = reinterpret_cast<uintptr_t>(&getmsticks), task = reinterpret_cast<uintptr_t>(&systemtask);
  const uintptr_t toms = ret >= ms ? ret - ms : UINTPTR_MAX, totask = ret >= task ? ret - task : UINTPTR_MAX;
  return toms < totask;
}

// Every systemtask and getmsticks of the main thread is a tick of the clock,
// but in waits for the window thread (its start, a display request): they
// end when that thread has done its work, whatever the time, and pass none,
// so that a run does not depend on how fast the threads are.  Around the
// match only waits on the millisecond clock pass time (see inmatch): the
// display is set up again there, and a request answered before its wait
// would otherwise pass one tick fewer.
__attribute__((noinline)) void stephook() {
  const uintptr_t ret = reinterpret_cast<uintptr_t>(__builtin_return_address(0));
  if (child.inhook || child.yardloop || plat::currentthreadid() != child.mainthread) return;
  if (++child.calls > calllimit) stuck("calls");
  if (displayready.load() == 0 || grfop_pending.load() > 0) return;
  child.inhook = true;
  const auto start = std::chrono::steady_clock::now();
  settlereader();
  settlestream();
  child.hook.settle += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
  roadinputready();
  // The match's take from the controller ring goes through the records'.
  if (child.inmatch && controllerring.pop.load() == &popinputrecord) controllerring.pop.store(roadpop);
  if (child.yardsetup) {
    tick();
  } else if (child.inmatch) {
    if (lastscenedraw != child.lastscene) {
      child.lastscene = lastscenedraw;
      child.sceneframes++;
    }
    inmatch(fromgetmsticks(ret));
  } else {
    tick();
    if (currentmenu != nullptr) addframehandler(scriptframe);
  }
  child.hook.all += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
  child.inhook = false;
}

void recordtext(int32_t slot, int32_t n) {
  if (slot == 0 && !child.inmatch) child.textids.insert(n);
}

void recordlookup(int32_t row, int32_t result, const char *path) {
  if (!child.recording) return;
  lookup l{row, result, "", ""};
  if (result == gf_loose) {
    l.path = path;
  } else if (result == gf_inarchive) {
    const char *archive = getbigname();
    l.path = archive != nullptr ? archive : "";
    l.entry = path;
  }
  child.lookups.push_back(l);
}

// A look-up's file on the disk (the program makes some of them on the way,
// so they are found at the end): its host path, or "?" and the path.
std::string hostof(const std::string &path) {
  char host[plat::maxpath] = "";
  return plat::hostpath(path.c_str(), host, sizeof host) ? std::string(host) : "?" + path;
}

// ---- the capstone benchmark's yardstick ----------------------------------------------

// A frame of the scene after the ticks, drawn as the program's match frame
// draws it (the markers, the figures posed, placed and drawn, the frame
// shown), without its in-game menus, speech and system tasks.
void yardframe(int32_t now) {
  setplayermarkers();
  posedrawfigures(0, 0);
  noframehook();
  placedrawfigures(framelag);
  drawmatchscene(now);
  momentumdraw();
  presentframe();
}

// The ring's take while the yardstick plays: nothing, its ticks are the road's.
int32_t nopop(tickcommand *) { return 0; }

// In place of the program's match after the front end: the match of the
// road's ticks file, started as the program starts it (silent, or with the
// road's match sound but no play-by-play), its commands and shots given
// tick by tick as the drawn match gives its own.
// The hand-driven clock moves as in the road, at the road's passes a tick
// (the timers fire and their threads run, as they do under the road's
// match); an instant replay a command starts is played by the match frame,
// and its frames and passes count against those owed.  Timed from the
// first tick to the last, as the road's match is.
[[noreturn]] void yardstickmatch() {
  constexpr int32_t matchfontrow = 113;
  constexpr uint32_t replaybits = (1u << 10) | (1u << 11);
  child.yardsetup = true;
  setfont(loadgamepack(matchfontrow, defaultmemtype));
  loadgamestate();
  if (!child.yardsound) nosound = 1;
  startmatch();
  // With the match's sound, as the road's (the mixer's tick service, the
  // crowd, effects and their streams), the play-by-play stays quiet.
  if (child.yardsound) pbpenable(0);
  child.yardsetup = false;
  child.yardloop = true;
  controllerring.pop.store(nopop);
  const double perframe = child.framespertick > 0 ? child.framespertick : 1.0;
  const double pertick = child.passespertick > 0 ? child.passespertick : 4.0, perreplayframe = pertick / perframe;
  const size_t n = child.commands.size();
  double owed = 0, passesdue = 0;
  const auto pass = [&](double passes) {
    for (passesdue += passes; passesdue >= 1; passesdue -= 1) {
      const auto start = std::chrono::steady_clock::now();
      settlereader();
      settlestream();
      const auto settled = std::chrono::steady_clock::now();
      tick();
      child.hook.settle += std::chrono::duration_cast<std::chrono::nanoseconds>(settled - start).count();
      child.hook.all += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
    }
  };
  for (size_t t = 0; t < n; t++) {
    if (child.shots.count(int32_t(t)) != 0) harnessshootpuck(0);
    if (t % yardcheckticks == 0) say("check %zu %016llx", t, static_cast<unsigned long long>(playhash()));
    if (t == 0 || t + 1 == n) {
      child.lasttick = std::chrono::steady_clock::now();
      child.lastframes = child.sceneframes;
      child.lastpresents = plat::dd::presentcount();
      child.lastpass = child.pass;
      child.lasthook = child.hook;
      if (t == 0) {
        child.firsttick = child.lasttick;
        child.firstframes = child.lastframes;
        child.firstpresents = child.lastpresents;
        child.firstpass = child.lastpass;
        child.firsthook = child.lasthook;
      }
    }
    pass(pertick);
    currenttick = child.commands[t];
    teamhornbuttons(currenttick);
    if (mstate.stoppagecountdown >= 0) mstate.stoppagecountdown -= currenttick.elapsed();
    matchtick();
    recordtickinput();
    if ((mstate.flowword & replaybits) != 0) queueinstantreplay();
    // A replay lasts seconds; the cap only stops one that never ends.
    int32_t replayframes = 0;
    for (; replayframes < 20000 && replayactive != 0; replayframes++) {
      pass(perreplayframe);
      matchframe();
      child.sceneframes++;
      owed -= 1;
    }
    if (replayframes > 0) {
      passesdue -= replayframes * perreplayframe;
      say("yardreplay %zu %d", t, replayframes);
    }
    for (owed += perframe; owed >= 1; owed -= 1) {
      yardframe(timerticks.load());
      child.sceneframes++;
    }
  }
  say("yardwall %lld %llu %d %llu %d",
      static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(child.lasttick - child.firsttick).count()),
      static_cast<unsigned long long>(child.lastframes - child.firstframes), int32_t(n > 0 ? n - 1 : 0),
      static_cast<unsigned long long>(child.lastpresents - child.firstpresents), child.lastpass - child.firstpass);
  say("matchhook %lld %lld %lld", static_cast<long long>((child.lasthook.all - child.firsthook.all) / 1000),
      static_cast<long long>((child.lasthook.clock - child.firsthook.clock) / 1000),
      static_cast<long long>((child.lasthook.settle - child.firsthook.settle) / 1000));
  say("yardscore %d %d", teams[0].goals, teams[1].goals);
  _Exit(0);
}

void trace(const char *step, int64_t value) {
  const std::string name = step;
  if (name == "frontend") {
    soundwindow("frontend");
    say("frontend %lld", static_cast<long long>(value));
    say("gamedata %d %d %d", gdget8(gd_gamekind), gdget8(gd_homeid), gdget8(gd_awayid));
    std::string controllers;
    for (int32_t k = 0; k < 12; k++) controllers += std::to_string(gdget8(gd_controllers + k)) + " ";
    say("controllers %s", controllers.c_str());
    readkey11();
    readuserlog("userlog");
    if (child.yardstick) yardstickmatch();
    child.inmatch = true;
    next(10);
  } else if (name == "writeconfig") {
    if (child.inmatch) stuck("ended in the match");
    // The settings file as writeconfig left it.
    const std::vector<uint8_t> settings =
        hostexists(child.settings) ? readbytes(child.settings) : std::vector<uint8_t>{};
    const std::string text(settings.begin(), settings.end());
    say("settings %d %d", int(settings.size()), text.find("Hardware Acceleration") != std::string::npos ? 1 : 0);
    for (const lookup &l : child.lookups)
      say("lookup %d %d %s|%s", l.row, l.result, hostof(l.path).c_str(), l.entry.c_str());
    std::string ids;
    for (int32_t n : child.textids) ids += " " + std::to_string(n);
    say("textids%s", ids.c_str());
    say("end step %d", child.step);
    readuserlog("userlogend");
    soundwindow("after");
    say("tokens %d %016llx", child.tokens, static_cast<unsigned long long>(child.tokenhash));
    say("matchticks %d", child.matchticks);
    if (child.ticks != nullptr) fflush(child.ticks);
  }
}

// The front end's graphics back after the match: the outer loop's next pass.
void leavematch() {
  child.inmatch = false;
  // The match's own texts (a selected player's name, in black as the
  // presentation draws it, over ice or stands) are not the front end's: the
  // readability checks start again with the front end's frames.
  child.printed.clear();
  say("match passes %d clock %d %d end %d periods %d forced %d flow %d", child.matchpasses, child.firstclock,
      child.lastclock, child.endword, child.periodsplayed, child.endforced ? 1 : 0, child.forcedflow);
  say("instantreplays %d %d goals %d", child.replaysstarted, child.replaysended, child.goals);
  say("visit %d resumed %d", child.visit, child.visitresumedpass);
  // Quit from the pause menu, the pause lasted to the match's end.
  if (child.visit == 7) soundwindow("pause");
  // "matchwall MICROSECONDS FRAMES TICKS PRESENTS PASSES" from the first
  // tick to the last: the match frames drawn, the display's presents (a
  // frame of the software path shows in several pieces), the clock's passes.
  say("matchwall %lld %llu %d %llu %d",
      static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(child.lasttick - child.firsttick).count()),
      static_cast<unsigned long long>(child.lastframes - child.firstframes), std::max(child.matchticks - 1, 0),
      static_cast<unsigned long long>(child.lastpresents - child.firstpresents), child.lastpass - child.firstpass);
  // "matchhook ALL CLOCK SETTLE", microseconds of the clock hook in that time.
  say("matchhook %lld %lld %lld", static_cast<long long>((child.lasthook.all - child.firsthook.all) / 1000),
      static_cast<long long>((child.lasthook.clock - child.firsthook.clock) / 1000),
      static_cast<long long>((child.lasthook.settle - child.firsthook.settle) / 1000));
  soundwindow("playon");
  next(11);
}

// The child's whole run: a demo tree, a settings file and a single-instance
// folder of its own, the clocks fixed, and gamemain.

}  // namespace

[[noreturn]] void runroadprogram(road which, const std::string &reportpath, const roadoptions &options) {
  runroadprogram(which, reportpath, options, roadbench{});
}

[[noreturn]] void runroadprogram(road which, const std::string &reportpath, const roadoptions &options,
                                 const roadbench &bench) {
  child.lightticks = bench.lightticks;
  child.yardstick = bench.yardstick;
  child.yardsound = bench.yardsound;
  child.framespertick = bench.framespertick;
  child.passespertick = bench.passespertick;
  child.which = which;
  child.pausevisit = options.pausevisit;
  child.ticklimit = options.ticklimit;
  if (!options.ticks.empty()) child.ticks = fopen(options.ticks.c_str(), "w");
  if (!options.commands.empty()) {
    std::ifstream in(options.commands);
    for (std::string l; std::getline(in, l);) {
      if (l.rfind("shot ", 0) == 0) child.shots.insert(std::stoi(l.substr(5)));
      if (l.rfind("cmd ", 0) != 0) continue;
      const std::string hex = l.substr(l.find(' ', 4) + 1);
      tickcommand c{};
      for (size_t i = 0; i < c.bytes.size() && 2 * i + 1 < hex.size(); i++)
        c.bytes[i] = uint8_t(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
      child.commands.push_back(c);
    }
  }
  child.step = which == road::play ? 0 : which == road::quit ? 100 : 200;
  child.report = fopen(reportpath.c_str(), "w");
  const std::string base = testtempfolder() + "/endtoend-" + std::to_string(getpid());
  child.root = base + "/tree";
  child.settings = base + "/settings.txt";
  fs::create_directories(base + "/runtime");
  fs::permissions(base + "/runtime", fs::perms::owner_all);
  std::string message;
  demotree tree = builddemotree(1, demovoices::tones);
  if (which == road::firstrun) leavefirstrunopen(tree);
  if (!writedemotree(child.root, tree, 1, message)) {
    say("tree %s", message.c_str());
    _Exit(8);
  }
  plat::setenvironment("XDG_RUNTIME_DIR", (base + "/runtime").c_str());
  plat::setenvironment("RINKGAME_DIR", child.root.c_str());
  plat::resetdrives();
  plat::setregistryfile(child.settings.c_str());
  // The free space that seeds the random numbers, and the calendar.
  plat::faults().filediskroom.store(int64_t(200) << 20);
  const plat::localtime calendar{1999, 3, 14, 0, 15, 26, 53, 0};
  plat::setcalendar(&calendar);
  plat::setmanualclock(true);
  plat::setclock(100000);
  child.mainthread = plat::currentthreadid();
  roadinputbegin(markermessage, stuck);
  gamemaintrace = trace;
  gamefiletrace = recordlookup;
  gettexttrace = recordtext;
  // The title sequence's frame at the end of each of its three waits.
  titlewaitended = [](int32_t picture) {
    say("titlehash %d %016llx %u", picture, static_cast<unsigned long long>(framehash()), getmsticks());
    soundwindow(("title" + std::to_string(picture)).c_str());
  };
  recordprintedlines(&child.printed);
  clockstephook.store(stephook);
  char name[] = "rinkgame";
  char *argv[] = {name, nullptr};
  exit(gamemain(1, argv));
}

