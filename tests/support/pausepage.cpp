/*
 * Sets up the global state that the pause page reads, then opens the page. The first three
 * functions are independent of each other and write straight into the program's globals, where
 * their values stay after the call. They have to run before openpausepage if the page is to be
 * drawn from them.
 */
#include "pausepage.h"

#include <cstring>
#include <vector>

#include "engine/actors.h"
#include "engine/gamedata.h"
#include "events/matchaudio.h"
#include "frontend/ingame.h"
#include "gamedatawriter.h"

void quietmatchaudio() {
  matchaudiodo.skatesounds = [](int32_t) {};
  matchaudiodo.crowdfade = [](int32_t, int32_t) { return 0; };
  matchaudiodo.streamvol = [](int32_t, int32_t) { return 0; };
  matchaudiodo.speechvol = [](int32_t, int32_t) { return 0; };
  matchaudiodo.request = [](int32_t, int32_t) { return 0; };
  matchaudiodo.findbank = [](int32_t) { return -1; };
  matchaudiodo.stopslot = [](int32_t) { return 0; };
  matchaudiodo.audiopause = [] {};
}

void secondperiod(int32_t secondsleft) {
  mstate = matchstate{};
  // Periods count from 0, so 1 is the second.
  mstate.period = 1;
  mstate.secondsleft = secondsleft;
  teams = {};
  teams[0].onice = teams[1].onice = 6;
}

void pausepagedata(int32_t home, int32_t away) {
  gamedataplan plan;
  plan.hometeam = uint8_t(home);
  plan.awayteam = uint8_t(away);
  const std::vector<uint8_t> block = buildgamedata(plan);
  memcpy(gamedata.data(), block.data(), block.size());
}

int32_t openpausepage() {
  gmreset();
  // The hook is only queued on the cleared layers; gmprocess acts on it, so the panel is asked for
  // after that.
  gmaddhook(pausemenu, 2, 0, 0, 0);
  gmprocess();
  return gmpanel(0);
}
