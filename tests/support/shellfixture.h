// The whole front end run headless for tests: a small installation (fetree),
// the menu script's display and clock, and the shell's state (exit code,
// attract flags, progress word, the speech channel, the music task, the
// game-data block and the settings, the save lists, the feature screen's
// deadline, message boxes, pointer confinement) reset on the way in and put
// back on the way out.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fetree.h"
#include "menuscript.h"
#include "sndrecorder.h"

struct shellfixture {
  explicit shellfixture(const fetreedesc &desc = {});
  ~shellfixture();
  shellfixture(const shellfixture &) = delete;
  shellfixture &operator=(const shellfixture &) = delete;

  // Runs frontend() with the clock stepping one tick on every systemtask and
  // getmsticks call; `onpass(n)` is called on the n-th (from 1) of those
  // calls, so a test can act from inside the loop.  Stops the run (exit code
  // 2) when limit calls have passed.  The front end's answer.
  int32_t run(std::function<void(int32_t)> onpass, int32_t limit = 20000);
  // The library calls of the sound's close, in order: the streamer's purge,
  // restore and removal, the speech player's and the crowd's restores, the
  // banks' removals and the library's restore.
  std::vector<std::string> soundcloses() const;

  fetree tree;
  menuscript script;
  int32_t keptnosound;
  // The library as the shell meets it here: the front end runs without a
  // main window, where the library cannot start, so the recorder answers for
  // the driver's capabilities and refuses the start; the layer then stays
  // off and the front end carries on silent, as on a machine whose sound
  // fails to start.
  sndrecorder sound;
};

// The sound layer started for real for a test of a shell fixture: the
// recorder lets the library start, which plays on the headless back end in
// a main window of its own, with the front end's music (MENU5.ASF) and bank
// (PCFRONT.BNK, its sound 3 ten seconds long) in the tree.  Started, the layer, the front-end bank, the
// speech channel and the stream channel are on as the front end's start
// leaves them; not started, the front end starts them itself.  All of it
// goes at the end.
struct livesound {
  explicit livesound(shellfixture &f, bool start = true);
  ~livesound();
  livesound(const livesound &) = delete;
  livesound &operator=(const livesound &) = delete;
  // ms milliseconds of the library's clock, the task clock stepped with them
  // (at least one tick), then a run of the sound service.
  void run(uint32_t ms);

  shellfixture &shell;
  bool windowed = false;
  bool timerstarted = false;
};
