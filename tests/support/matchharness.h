// A headless match for tests: a game-data block from the writer, the match
// set up by the real match start without a timer thread or a display, and
// tick commands fed straight to the tick as the match frame feeds them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/tickcmd.h"
#include "gamedatawriter.h"

// Loads the block as the match launch does for a new match (seed, cleared
// statistics, working copies, human positions) and runs startmatch.  The
// ring's producer counts as attached, so no timer thread is started; a test
// that wants the ring runs sampleinputtask itself.
void harnessstart(const gamedataplan &plan = gamedataplan{});
// The animation archive a match loads: the plain synthetic set (every entry
// of the 16 sets, short rows with little motion) or the match set, whose rows
// carry the strides, stops, turns, release frames and key frames that let
// the computer players skate, pass and shoot through the animation
// controller.  The one-argument start uses the match set.
enum class harnessanims { plain, match };
// Whether the computer matches on the match set play whole: the players
// skate, pass, shoot and score through the animation controller, and every
// match runs from the opening faceoff to the flow's end, its shootout
// included.  The acceptance suite judges the matches' results once it is.
inline constexpr bool harnesswholematches = true;
void harnessstart(const gamedataplan &plan, harnessanims anims);
// Set while a start should find the player figures' three archives in the
// harness's installation ("plyrcomn.viv", "uniforms.viv", "faces99.viv"), so
// that the scene draws the 42 figures; clear (the default), the start takes
// them away again.
extern bool harnessfigures;
void harnessstop();
// Stops a match that a test started and left running (the reset after each
// test, before the memory closes).
void harnessreset();

// One tick, as the match frame's tick loop runs it.
void harnesstick(const tickcommand &command);
// Ticks from script (tick number -> command) until stop says so or cap ticks
// have run; the number of ticks run.
int32_t harnessrun(const std::function<tickcommand(int32_t)> &script, const std::function<bool()> &stop,
                   int32_t cap);

// A tick command of the ordinary kind: the given controller words, no
// in-game command, 4 timer ticks elapsed.
tickcommand plaintick(std::span<const std::pair<int32_t, uint32_t>> words = {});

// The match of the frame benchmarks: the figures on, 16 bits in software,
// started and ticked 400 plain ticks with the timer stepped 4 a tick from
// 1,000; the timer's count after them.
int32_t harnessframematch();
// The same start on the display path the configuration already names.
int32_t harnessstartframed();
// A scripted stream of plain tick commands that varies with the tick number.
tickcommand scriptedtick(int32_t tick);

// 64-bit FNV-1a of bytes.
uint64_t hashbytes(std::span<const uint8_t> bytes);
// Each registered state block by name (with its index for repeated names) and
// the hash of its restore-size bytes; the figures' " PLAYER" blocks are left
// out: their flags and scene handle are written by the drawing and the scene
// list, which the simulation neither keeps nor reads.
std::vector<std::pair<std::string, uint64_t>> blockhashes();
// The block hashes folded into one (FNV-1a over the hashes, in order); without
// the presentation, the presentation flow's and the arena's blocks (whose
// ripples, breaks and lights the frames move) are left out.
uint64_t blockshash(bool withpresentation);
// The hash of the match's blocks of play: blockshash without the presentation.
uint64_t playhash();
// The hashes of every block but the arena's (presentation state the frames
// move: ripples, breaks, goal lights), one string a state: "name:hash " a block.
std::string statekey();
// The first block ("name:hash") of state key a that differs from state key b.
std::string firstdifference(const std::string &a, const std::string &b);

// The functions whose placeholders reported, in the order of their first
// report, while run ran (each placeholder reports once per process).
std::vector<std::string> pendingcalls(const std::function<void()> &run);

// The match as a saved game keeps it: the game-data block, then every state
// block at its restore size.  Restoring checks the size.
std::vector<uint8_t> harnesssnapshot();
bool harnessrestore(std::span<const uint8_t> snapshot);

// ---- whole matches on scripted pucks ----------------------------------------------

// A goal the script makes: once the period's clock has run `liveticks`
// ticks, the puck is sent loose into the net that `side` attacks.
struct scriptedgoal {
  int32_t period = 0;
  int32_t liveticks = 0;
  int32_t side = 0;
};

struct matchrun {
  int32_t ticks = 0;                // ticks run
  int32_t finalstate = -1;          // the flow state at the end
  std::vector<int32_t> liveticks;   // per period: ticks in which the period clock ran
  std::vector<int32_t> flowstates;  // the flow states in the order entered
  std::vector<int32_t> presentstates;  // every presentation state called, in order
  std::array<int32_t, 2> scriptedgoals{};  // per side: goals of the script
  std::array<int32_t, 2> othergoals{};     // per side: goals the players scored themselves
};

// Sends the puck loose from just in front of the goal line of the net that
// the side attacks, straight into it.
void harnessshootpuck(int32_t side);
// Runs the started match until the flow reaches its final state (27) or cap
// ticks have run.  Without goals the computer players play it through the
// animation controller; with goals the first animation set is held aside and
// the players stand where they were placed, so that only the script scores.
matchrun harnessplaymatch(const std::vector<scriptedgoal> &goals, int32_t cap);
