// The pause page's cost on the 8-bit software path: drawing the whole page
// (its frame with the score strip and every item, mode 1) into its panel,
// against one GRfillrect of the panel's rectangle in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "createw.h"
#include "engine/actors.h"
#include "engine/gamedata.h"
#include "events/matchaudio.h"
#include "frontend/grdraw.h"
#include "frontend/grpanel.h"
#include "frontend/ingame.h"
#include "frontend/pausemenu.h"
#include "gamedatawriter.h"
#include "graphics.h"
#include "overlayfixture.h"
#include "panelbench.h"
#include "present/ovlpanels.h"

namespace {

std::unique_ptr<panelbench> bench;
matchaudioops savedaudio;

// A match in its second period, the pause menu open on it.
int32_t openpause() {
  bench = std::make_unique<panelbench>();
  gamedataplan plan;
  plan.hometeam = 4;
  plan.awayteam = 9;
  std::vector<uint8_t> block = buildgamedata(plan);
  memcpy(gamedata.data(), block.data(), block.size());
  mstate = matchstate{};
  mstate.period = 1;
  mstate.secondsleft = 600;
  teams = {};
  teams[0].onice = teams[1].onice = 6;
  installoverlayart();
  savedaudio = matchaudiodo;
  matchaudiodo.skatesounds = [](int32_t) {};
  matchaudiodo.crowdfade = [](int32_t, int32_t) { return 0; };
  matchaudiodo.streamvol = [](int32_t, int32_t) { return 0; };
  matchaudiodo.speechvol = [](int32_t, int32_t) { return 0; };
  matchaudiodo.request = [](int32_t, int32_t) { return 0; };
  matchaudiodo.findbank = [](int32_t) { return -1; };
  matchaudiodo.stopslot = [](int32_t) { return 0; };
  matchaudiodo.audiopause = [] {};
  gmreset();
  gmaddhook(pausemenu, 2, 0, 0, 0);
  gmprocess();
  return gmpanel(0);
}

void closepause() {
  gmclear();
  pausestate = pausestaterec{0, 1, 0, 0, 0, -1, nullptr, 0, 0, 0, 0, 0};
  matchaudiodo = savedaudio;
  overlayfree();
  bench.reset();
}

// Runs body with the pause panel as the current panel and window.
template <typename F>
void inpanel(int32_t panel, F body) {
  window saved[2];
  savewindows(saved);
  setcurrentwindow(grpanels[size_t(panel)].surface);
  const int32_t previous = grlayer.current;
  grlayer.current = panel;
  body();
  grlayer.current = previous;
  restorewindows(saved);
}

void BM_pausepage(benchmark::State &state) {
  const int32_t panel = openpause();
  if (panel < 0 || grpanels[size_t(panel)].surface == nullptr) {
    state.SkipWithError("the pause panel did not open");
    closepause();
    return;
  }
  inpanel(panel, [&] {
    for (auto _ : state) {
      gmdrawpage(1, 0);
      benchmark::ClobberMemory();
    }
  });
  state.counters["controls"] = double(gmpagecount(0));
  closepause();
}
BENCHMARK(BM_pausepage);

void BM_pausepanelfill(benchmark::State &state) {
  const int32_t panel = openpause();
  if (panel < 0 || grpanels[size_t(panel)].surface == nullptr) {
    state.SkipWithError("the pause panel did not open");
    closepause();
    return;
  }
  const GRpanel &p = grpanels[size_t(panel)];
  inpanel(panel, [&] {
    for (auto _ : state) {
      GRfillrect(0, 0, p.width, p.height, 0xFF204060u);
      benchmark::ClobberMemory();
    }
  });
  closepause();
}
BENCHMARK(BM_pausepanelfill);

}  // namespace
