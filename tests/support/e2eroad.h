// The end-to-end road: the whole program (gamemain) on a demo installation
// in a temporary folder, with a settings file of its own, the headless back
// end, the hand-driven clock and calendar, and a script that gives the main
// window a user's pointer and keys from inside the program's loops.  The
// run ends its process: call it in a child (a death test, or a fork).  What
// the script saw goes to a report, a line a record ("KEY WORDS...").
#pragma once

#include <cstdint>
#include <string>

// The main road (the exhibition, the controller set-up, a match with a goal
// and a pause visit, the quit), the quit road from the start, and the
// first-run question.
enum class road { play, quit, firstrun };

struct roadoptions {
  bool pausevisit = true;  // the user opens the pause menu at the stoppage after the goal
  std::string ticks;       // the file of the tick hashes, commands and tokens; empty: none
  std::string commands;    // a ticks file whose commands the match takes in place of its own
  int32_t ticklimit = 0;   // above 0: the match ends after so many ticks
};

// The message that marks the end of the input given so far.
constexpr uint32_t roadmarkermessage = 0x8E2E;

[[noreturn]] void runroadprogram(road which, const std::string &reportpath, const roadoptions &options);

// The capstone benchmark's two runs of the main road's match.  The timed
// road writes its ticks file light: the commands, the script's shots
// ("shot N": the puck sent in before tick N, counted from 0) and the tokens,
// and every 1,024 ticks the blocks of play before the tick ("check N HASH")
// in place of a hash a tick.  The yardstick then walks the same front end
// (the same settings, teams, detail and display) and, in place of the
// program's match, plays the match of that file the way the drawn match
// plays its own: the same commands and shots tick by tick, the match
// silent, no in-game menus, no speech, a frame of the scene after the
// ticks at the road's frames a tick, the hand-driven clock moved at the
// road's passes a tick, and the instant replays its commands ask for drawn
// by the match frame.  Its report gives "yardwall US FRAMES TICKS PRESENTS
// PASSES" as the road's "matchwall", and its own "check" lines.
struct roadbench {
  bool lightticks = false;   // the timed road's ticks file, as above
  bool yardstick = false;    // the yardstick's run; options.commands names the road's ticks file
  double framespertick = 0;  // the road's frames a tick, for the yardstick
  double passespertick = 0;  // and its clock's passes a tick
  bool yardsound = false;    // the yardstick's match with the road's match sound, without commentary
};
[[noreturn]] void runroadprogram(road which, const std::string &reportpath, const roadoptions &options,
                                 const roadbench &bench);
