// matchstats: plays whole computer matches headless on the tests' game data
// and the synthetic match animation set, and prints what each match did as
// one JSON line, then a table a level with the figures scaled to 60 minutes
// of play (per team where a team does it).
//
//   matchstats [--matches N] [--levels 0,1,2,3] [--rink R] [--rules default|tests]
//              [--penalties P] [--fighting 0|1] [--icing 0|1] [--offside 0|1]
//              [--injuries 0|1] [--crease 0|1] [--overtime R] [--period SECONDS]
//              [--shootout] [--seed S] [--cap TICKS] [--quiet]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/actors.h"
#include "engine/flow.h"
#include "engine/gamedata.h"
#include "matchharness.h"
#include "matchwatch.h"
#include "tally.h"

namespace {

// Parses the command line into one settings value, then plays the matches of each level one after
// another and reports them. main makes a spec for each match, planfor turns it into a game data
// plan with the options overridden, and playone runs the engine tick by tick between two observers
// that fill a matchtally. jsonline prints that tally at once, and table sums the tallies of a
// level after its last match. The match state and the tally pointer behind the event hooks are
// global, so matches run one at a time, each between harnessstart and harnessstop.
struct settings {
  int32_t matches = 200;
  std::vector<int32_t> levels = {0, 1, 2, 3};
  int32_t rink = -1;  // -1: alternate 0 and 1 from match to match
  bool defaultrules = true;
  int32_t penalties = -1, fighting = -1, icing = -1, offside = -1, injuries = -1, crease = -1, overtime = -1;
  int32_t period = 300;  // seconds of a regulation period
  bool shootoutgame = false;
  uint32_t seed = 7001;
  int32_t cap = 400000;
  bool quiet = false;
};

// Goes to stderr, so that stdout carries nothing but results.
void usage() {
  std::fprintf(stderr,
               "usage: matchstats [--matches N] [--levels 0,1,2,3] [--rink R] [--rules default|tests]\n"
               "                  [--penalties 0-7] [--fighting 0|1] [--icing 0|1] [--offside 0|1]\n"
               "                  [--injuries 0|1] [--crease 0|1] [--overtime 0-7] [--period SECONDS]\n"
               "                  [--shootout] [--seed S] [--cap TICKS] [--quiet]\n");
}

// Stops at the first bad argument and returns false, with the settings before it already changed,
// so the caller must not use s then. An option given twice keeps its last value.
bool parse(int argc, char **argv, settings &s) {
  for (int i = 1; i < argc; i++) {
    std::string a = argv[i];
    // Takes the next argument by advancing the loop's own i, and leaves out alone on failure. Text
    // left after the number is refused (12x), and so is a value outside lo to hi: --rink -1 fails,
    // so -1 can only come from the default.
    auto value = [&](int32_t lo, int32_t hi, int32_t &out) {
      if (i + 1 >= argc) return false;
      char *end = nullptr;
      long v = std::strtol(argv[++i], &end, 10);
      if (end == nullptr || *end != 0 || v < lo || v > hi) return false;
      out = int32_t(v);
      return true;
    };
    bool ok = true;
    if (a == "--matches") ok = value(1, 1000000, s.matches);
    else if (a == "--rink") ok = value(0, 2, s.rink);
    else if (a == "--penalties") ok = value(0, 7, s.penalties);
    else if (a == "--fighting") ok = value(0, 1, s.fighting);
    else if (a == "--icing") ok = value(0, 1, s.icing);
    else if (a == "--offside") ok = value(0, 1, s.offside);
    else if (a == "--injuries") ok = value(0, 1, s.injuries);
    else if (a == "--crease") ok = value(0, 1, s.crease);
    else if (a == "--overtime") ok = value(0, 7, s.overtime);
    else if (a == "--period") ok = value(10, 3600, s.period);
    else if (a == "--cap") ok = value(1000, 100000000, s.cap);
    else if (a == "--shootout") s.shootoutgame = true;
    else if (a == "--quiet") s.quiet = true;
    else if (a == "--seed") {
      // value writes an int32_t, so the seed goes through a signed temporary and is limited to 31
      // bits.
      int32_t v = 0;
      ok = value(0, 0x7FFFFFFF, v);
      s.seed = uint32_t(v);
    } else if (a == "--rules") {
      ok = i + 1 < argc;
      if (ok) {
        std::string r = argv[++i];
        ok = r == "default" || r == "tests";
        s.defaultrules = r == "default";
      }
    } else if (a == "--levels") {
      ok = i + 1 < argc;
      if (ok) {
        // A given list replaces the default levels instead of adding to them.
        s.levels.clear();
        // Each digit is a level by itself and commas are just skipped, so 02 means the same as
        // 0,2. A level named twice is played twice.
        for (const char *c = argv[++i]; *c != 0; c++) {
          if (*c >= '0' && *c <= '3') s.levels.push_back(*c - '0');
          else if (*c != ',') ok = false;
        }
        // A list of commas alone passes the loop but names no level.
        ok = ok && !s.levels.empty();
      }
    } else {
      ok = false;
    }
    if (!ok) return false;
  }
  return true;
}

// A negative on means the option was not given, and the plan's own bit stays. Otherwise the bit is
// forced: with w 0, bit 5 and on 1 the result is 32.
uint32_t setbit(uint32_t w, int32_t bit, int32_t on) {
  if (on < 0) return w;
  return on != 0 ? w | (1u << bit) : w & ~(1u << bit);
}

// Starts from the plan of the chosen rule set and overrides only the options named on the command
// line. The fields changed here do not overlap, so their order does not matter.
gamedataplan planfor(const settings &s, const aimatchspec &spec) {
  gamedataplan plan = s.defaultrules ? aimatchdefaultplan(spec) : aimatchplan(spec);
  uint32_t w = plan.options;
  // A three-bit field at bits 2 to 4, cleared before the new value goes in: 5 is stored as 20.
  // Without the clearing, old bits would mix with the new ones.
  if (s.penalties >= 0) w = (w & ~(7u << 2)) | (uint32_t(s.penalties) << 2);
  w = setbit(w, 5, s.fighting);
  w = setbit(w, 6, s.offside);
  w = setbit(w, 7, s.icing);
  w = setbit(w, 9, s.injuries);
  w = setbit(w, 23, s.crease);
  // Another three-bit field, at bits 20 to 22, just below the crease bit at 23.
  if (s.overtime >= 0) w = (w & ~(7u << 20)) | (uint32_t(s.overtime) << 20);
  plan.options = w;
  return plan;
}

// The engine's regulation periods are 300 clock seconds; another length is
// set on the clock as each regulation period is set up.
void periodlength(const settings &s, int32_t &doneperiod) {
  // Periods 0 to 2 are the regulation ones; overtime and the shootout keep the engine's length.
  // doneperiod starts at -1 in playone, so period 0 qualifies too, and each period is changed
  // once.
  if (s.period == 300 || mstate.period < 0 || mstate.period > 2 || mstate.period == doneperiod) return;
  // Equal values mean that no second has run off yet. Once the clock is under way it is left
  // alone.
  if (mstate.secondsleft != mstate.periodseconds) return;
  // The cast loses nothing, since parse holds the period to 10 to 3600 seconds. Both fields change
  // together so that the clock still reads as full.
  mstate.secondsleft = int16_t(s.period);
  mstate.periodseconds = int16_t(s.period);
  doneperiod = mstate.period;
}

// Plays one match to its end, to the tick cap or until the watch calls a stop. Both observers
// begin after harnessstart, because the tally's begin reads the puck, the teams and the flow state
// as the starting values for its comparisons.
matchtally playone(const settings &s, const aimatchspec &spec) {
  matchtally t;
  matchwatch w;
  w.spec = spec;
  auto start = std::chrono::steady_clock::now();
  harnessstart(planfor(s, spec), harnessanims::match);
  matchobserver o;
  o.begin(w);
  tallyobserver to;
  to.begin(t);
  int32_t doneperiod = -1;
  while (w.ticks < s.cap && !aimatchfinished()) {
    // Must come before the observers' before(). The tally counts a clock tick when the clock is
    // lower after the tick than before it, so a cut from 300 to 60 seconds in between would count
    // as play.
    periodlength(s, doneperiod);
    o.before();
    to.before();
    harnesstick(plaintick());
    // The result is kept until the tally has taken its own after(), so that the last tick is
    // counted as well.
    bool going = o.after();
    to.after();
    if (!going) break;
  }
  o.finish();
  // Clears the global pointer to t, which is a local here; a hook that ran after the return would
  // otherwise write through a dangling pointer.
  to.finish();
  harnessstop();
  // The time includes setting up and taking down the harness, not just the ticks.
  t.wallseconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The tally observer does not fill these four; they come from the watch.
  t.checks = w.checks;
  t.finished = w.finished;
  t.stalled = w.stalled;
  t.failure = w.failure;
  return t;
}

std::string pair(const std::array<int32_t, 2> &v) { return "[" + std::to_string(v[0]) + "," + std::to_string(v[1]) + "]"; }

void jsonline(const aimatchspec &spec, const matchtally &t) {
  std::string kinds = "{";
  // The text starts as a lone brace, so a size above 1 means an entry is already there and a comma
  // is due. The keys are quoted because JSON allows only strings as keys.
  for (auto [k, n] : t.penaltykinds) kinds += (kinds.size() > 1 ? "," : "") + ("\"" + std::to_string(k) + "\":") + std::to_string(n);
  kinds += "}";
  std::string contacts = "{";
  for (auto [k, n] : t.contacttypes)
    contacts += (contacts.size() > 1 ? "," : "") + ("\"" + std::to_string(k) + "\":") + std::to_string(n);
  contacts += "}";
  std::string fights = "[";
  for (int32_t f : t.fightticks) fights += (fights.size() > 1 ? "," : "") + std::to_string(f);
  fights += "]";
  std::string fail;
  // Quotes and backslashes become spaces, so that the text cannot end its JSON string early or
  // start an escape.
  for (char c : t.failure) fail += (c == '"' || c == '\\') ? ' ' : c;
  // The arguments must follow the order of the names in the format. The period clock has 16 ticks
  // to a second, so 14,400 live clock ticks print as 900.0.
  std::printf(
      "{\"level\":%d,\"rink\":%d,\"seed\":%u,\"kind\":%d,\"ticks\":%d,\"clockseconds\":%.1f,\"wall\":%.3f,"
      "\"finished\":%s,\"stalled\":%s,\"goals\":%s,\"ppgoals\":%s,\"shotattempts\":%s,\"netshots\":%s,\"shotsongoal\":%s,"
      "\"posts\":%s,\"blocked\":%s,\"saves\":%s,\"emptynet\":%s,\"freezes\":%s,\"passrequests\":%s,\"passes\":%s,\"minors\":%s,\"majors\":%s,"
      "\"penaltykinds\":%s,\"contacts\":%s,\"hits\":%s,\"checks\":%s,\"falls\":%s,\"injuries\":%s,\"faceoffs\":%d,\"icings\":%d,"
      "\"offsides\":%d,\"twolinepasses\":%d,\"netsoff\":%d,\"fights\":%d,\"fightticks\":%s,\"longestfight\":%d,"
      "\"longestgoaliehold\":%d,\"longeststandstill\":%d,\"possession\":%s,\"zonetime\":%s,\"overtime\":%s,"
      "\"shootout\":%s,\"soattempts\":%s,\"sogoals\":%s,\"failure\":\"%s\"}\n",
      spec.level, spec.rink, spec.seed, spec.kind, t.ticks, t.liveclockticks / 16.0, t.wallseconds,
      t.finished ? "true" : "false", t.stalled ? "true" : "false", pair(t.goals).c_str(), pair(t.ppgoals).c_str(),
      pair(t.shotattempts).c_str(), pair(t.netshots).c_str(), pair(t.shotsongoal).c_str(), pair(t.posts).c_str(), pair(t.blocked).c_str(), pair(t.saves).c_str(), pair(t.emptynet).c_str(),
      pair(t.freezes).c_str(), pair(t.passrequests).c_str(), pair(t.passes).c_str(), pair(t.minors).c_str(),
      pair(t.majors).c_str(), kinds.c_str(), contacts.c_str(), pair(t.hits).c_str(), pair(t.checks).c_str(), pair(t.falls).c_str(),
      pair(t.injuries).c_str(), t.faceoffs, t.icings, t.offsides, t.twolinepasses, t.netsoff, t.fights,
      fights.c_str(), t.longestfight, t.longestgoaliehold, t.longeststandstill, pair(t.possession).c_str(),
      pair(t.zonetime).c_str(), t.overtime ? "true" : "false", t.shootout ? "true" : "false",
      pair(t.soattempts).c_str(), pair(t.sogoals).c_str(), fail.c_str());
  // Flushed after each match, so a long run can be followed through a pipe.
  std::fflush(stdout);
}

double both(const std::array<int32_t, 2> &v) { return double(v[0]) + double(v[1]); }

// Sums first and scales afterwards, so a long match weighs more than a short one instead of each
// match's rate counting the same.
void table(int32_t level, const std::vector<matchtally> &ms) {
  double clock = 0, wall = 0, ticks = 0;
  double goals = 0, pp = 0, att = 0, net = 0, sog = 0, posts = 0, blocked = 0, saves = 0, empty = 0, frz = 0, preq = 0, passes = 0, minors = 0,
         majors = 0, hits = 0, checks = 0, falls = 0, inj = 0, fo = 0, ice = 0, off = 0, two = 0, nets = 0,
         fights = 0, poss0 = 0, poss1 = 0, zone0 = 0, zone1 = 0;
  int32_t ot = 0, so = 0, frozen = 0, unfinished = 0, maxhold = 0, maxstill = 0, maxfight = 0;
  std::array<int32_t, 2> soatt{}, sogoal{};
  std::map<int32_t, int32_t> kinds, contacts;
  for (const matchtally &t : ms) {
    clock += t.liveclockticks / 16.0;
    wall += t.wallseconds;
    ticks += t.ticks;
    goals += both(t.goals);
    pp += both(t.ppgoals);
    att += both(t.shotattempts);
    net += both(t.netshots);
    sog += both(t.shotsongoal);
    posts += both(t.posts);
    blocked += both(t.blocked);
    saves += both(t.saves);
    empty += both(t.emptynet);
    frz += both(t.freezes);
    preq += both(t.passrequests);
    passes += both(t.passes);
    minors += both(t.minors);
    majors += both(t.majors);
    hits += both(t.hits);
    checks += both(t.checks);
    falls += both(t.falls);
    inj += both(t.injuries);
    fo += t.faceoffs;
    ice += t.icings;
    off += t.offsides;
    two += t.twolinepasses;
    nets += t.netsoff;
    fights += t.fights;
    poss0 += t.possession[0];
    poss1 += t.possession[1];
    zone0 += t.zonetime[0];
    zone1 += t.zonetime[1];
    ot += t.overtime ? 1 : 0;
    so += t.shootout ? 1 : 0;
    frozen += t.stalled ? 1 : 0;
    unfinished += t.finished ? 0 : 1;
    // The longest spells are maxima over the matches, not sums, and are never scaled.
    maxhold = std::max(maxhold, t.longestgoaliehold);
    maxstill = std::max(maxstill, t.longeststandstill);
    maxfight = std::max(maxfight, t.longestfight);
    for (int32_t s = 0; s < 2; s++) {
      soatt[size_t(s)] += t.soattempts[size_t(s)];
      sogoal[size_t(s)] += t.sogoals[size_t(s)];
    }
    for (auto [k, n] : t.penaltykinds) kinds[k] += n;
    for (auto [k, n] : t.contacttypes) contacts[k] += n;
  }
  // Per team per 60 minutes (3,600 clock seconds), and per match per 60.
  double team = clock > 0 ? 3600.0 / clock / 2.0 : 0.0;
  // With two matches of 900 clock seconds, clock is 1800, match is 2 and team is 1, so 6 goals in
  // all print as 6.00 per team. If no period clock ran, both factors are 0 and the rates print as
  // 0 instead of dividing by zero.
  double match = clock > 0 ? 3600.0 / clock : 0.0;
  // Gives a plain ratio, 0 for an empty base; callers multiply by 100 where they print a
  // percentage, and the save share is printed as it is.
  auto pct = [](double a, double b) { return b > 0 ? a / b : 0.0; };
  // Play runs at 30 ticks a second, so 54,000 ticks in 10 seconds of wall time are 180 times real
  // time.
  std::printf("\nlevel %d: %zu matches, %.0f clock seconds, %.0f ticks, %.1f s wall (%.0f x real time)\n", level,
              ms.size(), clock, ticks, wall, wall > 0 ? ticks / 30.0 / wall : 0.0);
  std::printf("  per team per 60 minutes:\n");
  std::printf("    goals %.2f (power play %.2f)  shot attempts %.1f  shots on goal %.1f (%.0f %% of attempts)\n",
              goals * team, pp * team, att * team, sog * team, 100 * pct(sog, att));
  std::printf("    at the net %.1f  blocked %.1f  missed %.1f (on goal %.0f %% of the unblocked shots at the net)  "
              "posts %.2f\n",
              net * team, blocked * team, (net - sog - blocked) * team, 100 * pct(sog, net - blocked), posts * team);
  // A goalie's save share, as a league counts it: of the shots on goal he
  // faced, the empty-net shots (his goalie pulled) left out.
  std::printf("    saves %.1f  save %% %.3f (empty-net shots on goal %.2f)  goalie freezes %.2f\n", saves * team,
              pct(saves, sog - empty), empty * team, frz * team);
  std::printf("    pass requests %.1f  passes %.1f (%.0f %%)  minors %.2f  majors %.2f\n", preq * team,
              passes * team, 100 * pct(passes, preq), minors * team, majors * team);
  std::printf("    hits %.1f  checks started %.1f  falls %.1f  injuries %.3f\n", hits * team, checks * team,
              falls * team, inj * team);
  std::printf("  per match per 60 minutes: faceoffs %.1f  icings %.2f  offsides %.2f  two-line passes %.2f  "
              "nets off %.2f  fights %.3f\n",
              fo * match, ice * match, off * match, two * match, nets * match, fights * match);
  std::printf("  penalties by kind:");
  // The maps are ordered by key, so the kinds come out in ascending order.
  for (auto [k, n] : kinds) std::printf(" %d:%d", k, n);
  std::printf("\n  contacts noted for the penalty tick by type, per team per 60 minutes:");
  for (auto [k, n] : contacts) std::printf(" %d:%.1f", k, n * team);
  std::printf("\n  possession home %.0f %% away %.0f %%  zone time home %.0f %% away %.0f %% of live ticks\n",
              100 * pct(poss0, poss0 + poss1), 100 * pct(poss1, poss0 + poss1), 100 * pct(zone0, ticks),
              100 * pct(zone1, ticks));
  std::printf("  overtime %d (%.0f %%)  shootouts %d  shootout goals home %d/%d (%.0f %%) away %d/%d (%.0f %%)\n", ot,
              100 * pct(ot, double(ms.size())), so, sogoal[0], soatt[0], 100 * pct(sogoal[0], soatt[0]), sogoal[1],
              soatt[1], 100 * pct(sogoal[1], soatt[1]));
  if (soatt[0] + soatt[1] > 0) {
    // Where the shootout's goals are won or lost, side by side: the shots
    // released, those the rules counted on goal and the goalies' saves.
    std::array<int32_t, 2> shots{}, ongoal{}, stopped{};
    for (const matchtally &t : ms)
      for (size_t s = 0; s < 2; s++) {
        shots[s] += t.shotattempts[s];
        ongoal[s] += t.shotsongoal[s];
        // Saves are stored under the goalie's team, so the home side's stopped shots are the away
        // side's saves.
        stopped[s] += t.saves[s ^ 1];
      }
    std::printf("  shootout shots home %d (on goal %d, saved %d)  away %d (on goal %d, saved %d)\n", shots[0], ongoal[0],
                stopped[0], shots[1], ongoal[1], stopped[1]);
  }
  std::printf("  longest goalie hold %d ticks (%.1f s)  longest carrier standstill %d ticks (%.1f s)  longest fight "
              "%d ticks (%.1f s)\n",
              maxhold, maxhold / 30.0, maxstill, maxstill / 30.0, maxfight, maxfight / 30.0);
  // A match that stalled without finishing is in both counts.
  std::printf("  frozen %d  unfinished %d\n", frozen, unfinished);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char **argv) {
  settings s;
  if (!parse(argc, argv, s)) {
    usage();
    return 2;
  }
  for (int32_t level : s.levels) {
    std::vector<matchtally> results;
    for (int32_t n = 0; n < s.matches; n++) {
      aimatchspec spec;
      spec.level = level;
      // Without --rink, even matches play on rink 0 and odd ones on rink 1.
      spec.rink = s.rink >= 0 ? s.rink : n & 1;
      // Match 3 of level 2 gets 7001 + 291 + 200006 = 207298. The seed does not depend on the
      // other levels chosen, so that match can be played alone with --levels 2 --matches 1 --seed
      // 7292 --rink 1 and the same rules.
      spec.seed = s.seed + uint32_t(97 * n) + uint32_t(level) * 100003u;
      spec.kind = uint8_t(s.shootoutgame ? gk_shootout : gk_exhibition);
      matchtally t = playone(s, spec);
      if (!s.quiet) jsonline(spec, t);
      results.push_back(std::move(t));
    }
    table(level, results);
  }
  // Stalled or unfinished matches do not change the exit status; they show only in the output.
  return 0;
}
