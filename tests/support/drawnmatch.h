// A computer match played whole in the harness's scene and drawn between its
// ticks: a frame every n ticks on the 8-bit or 16-bit software path, the
// simulation's hashes after every tick, the director's cuts as a log, and the
// display's hash (and picture) at chosen moments.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gamedatawriter.h"

// slot1: the built-in 3D driver (slot 1) on the board stand-in.
enum class drawpath { soft8, soft16, slot1 };

// The match of the drawn match: the default plan with the opening ceremony
// and the starting line-ups switched on (options bits 12 and 13), so that
// the broadcast opens with its ceremony, introductions and faceoff shots.
gamedataplan broadcastplan();

// What the whole-match tests play: the whole match, or under the sanitizers,
// where a whole match is slow, its first period.
#ifdef RINK_SANITIZED_BUILD
inline constexpr bool wholematchfirstperiod = true;
#else
inline constexpr bool wholematchfirstperiod = false;
#endif

struct drawnmatchplan {
  gamedataplan plan = broadcastplan();
  drawpath path = drawpath::soft16;
  int32_t every = 4;        // a frame after every n-th tick; 0 draws nothing
  // Frames a second by the timer (120 ticks a second) instead of every: a
  // frame whenever the timer has passed the next frame's time, so 60 draws
  // two frames a tick and 20 two frames every three ticks; 0 uses every.
  int32_t fps = 0;
  // The four detail settings (off-play and on-play arena and player,
  // 0..255); -1 leaves them as a fresh process has them.
  int32_t detail = -1;
  bool firstperiod = true;  // stop when the first period is over
  int32_t cap = 200000;     // ticks at most
  // Stop this many ticks after the tick in which the flow first asks for an
  // instant replay; -1 plays on.
  int32_t afterfirstreplay = -1;
  // The instant replays the flow asks for are played as the program plays
  // them: the match frame draws them from the recording (the timer's clock
  // moving 4 ticks a frame) until their own hook ends them.  Otherwise they
  // are over at once, as the harness has them.
  bool instantreplays = false;
  // The replay starts as in the program, from in-game command 31 in the
  // next tick command (that tick runs), instead of at once after the tick
  // that asks; the blocks the match would hold without it are then not
  // taken.
  bool replaycommand = false;
  // Called after each frame with the tick it followed; a test writes
  // pictures or hashes from here.
  std::function<void(int32_t tick)> onframe;
  // Called after each frame of an instant replay, with the tick after which
  // it was asked for and the frame's number in the replay.
  std::function<void(int32_t tick, int32_t frame)> onreplayframe;
  // Called once the ticks are over, before the match stops, with the run
  // so far.
  std::function<void(const struct drawnmatchrun &run)> beforestop;
};

// An instant replay the drawn match played.
struct replayplayed {
  int32_t tick = 0;        // the tick after which it was asked for
  int32_t priority = -1;   // the request's priority
  std::array<int32_t, 4> args{};  // and its two figures and its point
  int32_t frames = 0;      // match frames drawn while it played
  int32_t ticksplayed = 0; // recorded ticks it played
  // Of those, the ticks whose play differs from the live match's tick at the
  // same clock (the blocks of the play alone): the replay shows another play
  // than the live one.
  int32_t unlike = 0;
  int32_t kinds = 0;       // bit k: a replay frame showed camera kind k
  // The recorder's side: the request's time, and the oldest keyframe's time
  // when the flow asked (after the tick's flow step, before the tick went
  // into the recording) and when the replay started.
  int32_t requesttime = 0;
  int32_t keyframeasked = 0, keyframestarted = 0;
  bool director = false;   // the director was in its replay mode while it played
  // Every state block before the replay began and after it ended, and what
  // they would be had the flow gone on at once without it (the stoppage's
  // next faceoff, as the harness has it); restored: the state put back after
  // taking those had the hashes of before.
  std::vector<std::pair<std::string, uint64_t>> before, after, expected;
  bool restored = false;
};

// One line of the cut log: whenever the director's mode, script, the camera
// kind or the detail pair changes after a tick.
struct cutentry {
  int32_t tick = 0;
  int32_t event = -1;  // the last presentation state called up to this tick
  int32_t script = -1;
  int32_t mode = 0, savedmode = -1;
  int32_t kind = 0;
  int32_t detail = 0;
};

struct drawnmatchrun {
  int32_t ticks = 0;
  int32_t frames = 0;
  int32_t finalstate = -1;
  std::array<int32_t, 2> goals{};
  // Per tick: every state block but " PLAYER" and " ARENA", hashed.
  std::vector<uint64_t> tickhashes;
  // Per tick: the blocks of the play alone (without the presentation
  // flow's, which holds the replay requests a replay does not take again).
  std::vector<uint64_t> tickplayhashes;
  // Per tick: the game clock after it.
  std::vector<int32_t> tickclocks;
  std::vector<cutentry> cuts;
  std::vector<replayplayed> replays;
  // The tick after which the flow first asked for an instant replay (-1
  // never), played or not.
  int32_t firstreplay = -1;
  // The first tick at which each flow state was entered (-1 never).
  std::array<int32_t, 32> firstflowtick{};
};

// Starts the match of the plan on the chosen path, plays it until the flow
// ends (or the first period does), drawing as asked, and stops it; the
// settings it changed are put back.
drawnmatchrun playdrawnmatch(const drawnmatchplan &plan);

// A short undrawn match: a match leaves some of the computer players'
// records to the next one in the process, so matches a test compares each
// follow one.
void warmdrawnmatch();

// The cut log as text, a line an entry.
std::string cutlogtext(const std::vector<cutentry> &cuts);

// The combined hash of the simulation blocks after the last tick (every
// block but " PLAYER" and " ARENA").
uint64_t simulationblockhash();

// The display's pixels written to golden-out/NAME.png; its hash.
uint64_t drawnframepng(const std::string &name);

// The text against tests/golden/NAME.txt; RINK_UPDATE_GOLDEN=1 writes the file.
// On a mismatch the text goes to golden-out/NAME-actual.txt and the first
// line that differs is reported.
bool matchestextgolden(const std::string &name, const std::string &text, std::string &why);
