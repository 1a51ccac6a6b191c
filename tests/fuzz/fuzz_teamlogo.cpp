// Fuzz target: the team logo cache.  The input is a packed logo file,
// written as the entry "LOGO08.QFS" of the logo archive; loaded, unpacked
// into the cache's buffer, checked and drawn into a window at two scales.
// Damaged data gives no logo shape and an empty window, never a read
// outside a block.
#include <cstdio>

#include "createw.h"
#include "errors.h"
#include "data/config.h"
#include "frontend/matchup.h"
#include "fuzzmain.h"
#include "graphics.h"
#include "mem.h"
#include "row.h"
#include "teamartwriter.h"
#include "vivwriter.h"

void fuzzsetup() {
  initmem(64 << 20);
  initrow();
  displaydepth.store(16);
  fuzzdrive();
  config.installtype = 0;
  snprintf(config.gamedirectory.data(), config.gamedirectory.size(), "%s", "C:\\");
}

std::vector<fuzzbytes> fuzzseeds() {
  return {buildpackedlogo(8), buildpackedlogo(26, 3, 2), buildteamlogo(8)};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > (1 << 16)) return 0;
  writebytes(fuzzdrive().host("GUI/TEAMLOGO.VIV"), buildviv({{"LOGO08.QFS", fuzzbytes(data, data + size)}}));
  quietly([] {
    loadteamlogos();
    return 0;
  });
  const void *shape = teamlogoshape(8);
  for (float scale : {1.0f, 0.61f}) {
    window *w = teamlogowindow(8, scale);
    if (w != nullptr) {
      fuzzcheck(shape != nullptr || (w->width == 1 && w->height == 1));
      removewindow(w);
    }
  }
  freeteamlogos();
  return 0;
}
