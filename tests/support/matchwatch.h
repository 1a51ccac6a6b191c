// A watched match of two computer teams: the match plan of a seeded match,
// and an observer that runs after every tick.  It fails a match that stalls
// or breaks an invariant, and counts what the match did from the changes of
// its state (shots by the released bit, goals, new pending penalties, drops,
// checks, passes, penalty-shot attempts), for one summary line a match.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gamedatawriter.h"

// One seeded match: skill level 0..3, rink kind (options bits 18-19), seed and
// game kind (0 an exhibition, 2 a shootout game).
struct aimatchspec {
  int32_t level = 0;
  int32_t rink = 0;
  uint32_t seed = 0;
  uint8_t kind = 0;
  bool defaultrules = false;  // the rules screen's defaults instead of the tests' rules
};

// The acceptance set: five matches a level, the fifth of each a shootout
// game, the rink alternating from match to match.
std::vector<aimatchspec> aimatchset();

// No input (controller set-up all 0), both rosters alike with ratings spread
// round 32; penalties, offside and the two-line pass on; overtime rule 3 (one
// overtime period, then a shootout).
gamedataplan aimatchplan(const aimatchspec &spec);

// The options word as the rules screen's defaults button leaves it above
// skill level 0 (penalty setting 3; fighting, offside, icing, the two-line
// pass, injuries, fatigue and the crease rule on; overtime rule 0; the
// automatic rink and rules), with the pre-match intro speech (bit 12) off,
// at the given skill level.
uint32_t defaultrulesoptions(int32_t level);
// The match of spec on the default rules: aimatchplan's rosters and seed,
// the rink of spec (options bits 18-19) kept.
gamedataplan aimatchdefaultplan(const aimatchspec &spec);

constexpr int32_t aimatchcap = 120000;      // ticks a match may take at most

// Whether the match has reached the flow's end: state 27, or state 18 in a
// game that ends on the pause menu (a shootout game, or a game the cup
// ceremony follows), where the flow waits with the game decided until a
// user leaves through that menu.  Headless nobody does: the game is over.
bool aimatchfinished();
constexpr int32_t aimatchstalllimit = 3600;  // ticks with clock and flow state unchanged

struct matchwatch {
  aimatchspec spec;
  // The outcome.
  int32_t ticks = 0;
  int32_t finalstate = -1;
  bool finished = false;  // at the flow's end (aimatchfinished)
  int32_t gameovertick = -1;  // the tick the flow reached the game's end (state 8), -1 never
  bool stalled = false;
  bool cutshort = false;  // stopped in its shootout before the end (no longer done: every shootout ends)
  std::string failure;    // the first broken invariant or the stall, with every actor's state
  // Counts by team (0 home, 1 away).
  std::array<int32_t, 2> goals{};         // in regulation and overtime
  std::array<int32_t, 2> shootoutgoals{};  // the shootout's tally
  // Shots: released shots (the released bit comes up), and a goal scored with
  // no shot of its team released since the faceoff (the rules count every
  // goal as a shot on goal).
  std::array<int32_t, 2> shots{};
  int32_t goalsunshot = 0;  // goals counted as shots without a released one
  std::array<int32_t, 2> shotrequests{};  // shots asked for (the set-up bit comes up)
  std::array<int32_t, 2> passes{};
  std::array<int32_t, 2> checks{};         // checks started, by the checker's team
  int32_t shootoutchecks = 0;              // checks started in a shootout
  std::array<int32_t, 2> attempts{};       // penalty-shot attempts started
  std::array<int32_t, 2> attemptsended{};  // and ended
  int32_t penalties = 0;
  int32_t drops = 0;
  std::vector<int32_t> liveticks;  // per period (the shootout last): ticks in which the clock ran
  // What the skill level allows.
  int32_t teamplayticks = 0;   // ticks with a team play set
  int32_t interceptions = 0;   // passes taken by an interceptor's contact
  std::string levelfault;      // the first system or band the level forbids
  int32_t animatedticks = 0;   // live ticks with every player on the ice moved by the animation controller
  int32_t liveplayticks = 0;
  // What the rules' limits bound, in ticks: the longest hold of the puck by
  // a goalie in live play, the longest stand of a skater with the puck in
  // live play, the fights' lengths (start to the fight machine idle again)
  // and whether a fight was still running at the end.
  int32_t longestgoaliehold = 0;
  int32_t longeststandstill = 0;
  std::vector<int32_t> fightticks;
  bool fightunended = false;

  // The winning side, -1 a tie.
  int32_t winner() const;
  std::string summary() const;
};

// Starts the match of spec with the harness (on the match animation set,
// whose rows move the players and release their shots and passes), plays it to the flow's end (or
// until it stalls, or cap ticks have run), watching every tick, stops the
// match and prints its summary line.  everytick, when given, runs after each
// tick's observation.
matchwatch playwatchedmatch(const aimatchspec &spec, int32_t cap = aimatchcap, void (*everytick)(int32_t) = nullptr);

// The observer on a match the caller runs: begin after harnessstart, before
// ahead of every tick, after once the tick ran (false once the match
// stalled), finish at the end.
struct matchobserver {
  matchwatch *w = nullptr;
  // Taken before each tick: the period, the period clock, the pass's team.
  int32_t period = 0;
  int32_t clock = 0;
  int32_t passteam = -1;
  // The state of the tick before.
  int32_t stillsince = 0;
  uint32_t lastkey = 0xFFFFFFFFu;
  int32_t lastpending = 0;
  int32_t lastholder = -1;
  bool shotbefore = false;
  bool requestbefore = false;
  std::array<bool, 2> shotsincefaceoff{};  // a shot of the team released since play last started
  bool passbefore = false;
  int32_t lastflow = -1;
  int32_t attemptside = 0;
  bool attemptopen = false;  // a penalty-shot attempt under way
  bool attemptlive = false;  // and its play has started
  int32_t lastintercepts = 0;
  std::array<int32_t, 2> lastgoals{};
  std::array<int32_t, 2> lastshootout{};
  int32_t holder = -1;
  int32_t holdticks = 0;
  int32_t stillticks = 0;
  int32_t fightbegan = -1;
  std::array<bool, 12> checking{};
  std::array<int32_t, 12> checkhead{};  // the head animation record while checking, -1 none

  void begin(matchwatch &watch);
  void before();
  bool after();
  void finish();
};

// The state of every actor, for a failure report.
std::string aimatchactorstates();
// The first broken invariant of the tick, empty when none.
std::string aimatchinvariants(int32_t tick);
