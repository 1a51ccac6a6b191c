// The pause page's cost on the 8-bit software path: drawing the whole page
// (its frame with the score strip and every item, mode 1) into its panel,
// against one GRfillrect of the panel's rectangle in the same run.
#include <benchmark/benchmark.h>

#include <memory>

#include "createw.h"
#include "engine/actors.h"
#include "engine/gamedata.h"
#include "events/matchaudio.h"
#include "frontend/grdraw.h"
#include "frontend/grpanel.h"
#include "frontend/ingame.h"
#include "frontend/pausemenu.h"
#include "graphics.h"
#include "overlayfixture.h"
#include "panelbench.h"
#include "pausepage.h"
#include "present/ovlpanels.h"

namespace {

std::unique_ptr<panelbench> bench;
matchaudioops savedaudio;

// A match in its second period, the pause menu open on it.
int32_t openpause() {
  bench = std::make_unique<panelbench>();
  pausepagedata();
  secondperiod();
  installoverlayart();
  savedaudio = matchaudiodo;
  quietmatchaudio();
  return openpausepage();
}

void closepause() {
  gmclear();
  pausestate = pauseidlestate;
  matchaudiodo = savedaudio;
  overlayfree();
  bench.reset();
}

// The pause panel open, or the benchmark skipped; -1 then.
int32_t pausepanel(benchmark::State &state) {
  const int32_t panel = openpause();
  if (panel >= 0 && grpanels[size_t(panel)].surface != nullptr) return panel;
  state.SkipWithError("the pause panel did not open");
  closepause();
  return -1;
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
  const int32_t panel = pausepanel(state);
  if (panel < 0) return;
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
  const int32_t panel = pausepanel(state);
  if (panel < 0) return;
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
