// Fuzz target: the overlays' team art.  The input is taken as a team's logo
// file, team-bar file and picture frame at once (each a copy); a file that
// fails the shape check counts as missing, and what remains must give stripe
// descriptions inside their tables and pictures inside their files, and
// sets that move to any texture level.
#include <cstring>

#include "fshwriter.h"
#include "fuzzmain.h"
#include "mem.h"
#include "overlayart.h"
#include "present/ovldraw.h"
#include "present/ovlpanels.h"
#include "present/params.h"
#include "graphics.h"
#include "row.h"

namespace {

void *copyof(const uint8_t *data, size_t size) {
  void *p = reservememadr("fuzz.fsh", static_cast<int32_t>(size), defaultmemtype);
  if (p != nullptr) memcpy(p, data, size);
  return p;
}

bool inside(const void *shape, const void *file) {
  if (shape == nullptr) return true;
  const uint8_t *s = static_cast<const uint8_t *>(shape), *f = static_cast<const uint8_t *>(file);
  return file != nullptr && s >= f && s < f + getmemsize(file);
}

}  // namespace

void fuzzsetup() {
  initmem(64 << 20);
  initrow();
  renderabout = nullptr;
}

std::vector<fuzzbytes> fuzzseeds() { return {buildoverlaylogo(3), buildoverlayframe(1), buildoverlayshapes()}; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0 || size > (1 << 20)) return 0;
  overlaysetteamfiles(0, copyof(data, size), copyof(data, size), copyof(data, size));
  overlaysetshapes(copyof(data, size));
  for (const stripebar &bar : stripebars) {
    fuzzcheck(bar.count >= 0 && bar.count <= stripesegments && bar.slots <= 4);
    for (int32_t s = 0; s < bar.count; s++) fuzzcheck(bar.segments[size_t(s)].slot < stripeslots);
  }
  fuzzcheck(inside(overlayart.biglogo[0], overlayart.logofile[0]));
  fuzzcheck(inside(overlayart.smalllogo[0], overlayart.logofile[0]));
  fuzzcheck(inside(overlayart.frame[0], overlayart.framefile[0]));
  for (const void *bar : overlayart.bars[0]) fuzzcheck(inside(bar, overlayart.barfile[0]));
  fuzzcheck(inside(overlayart.makersmall, overlayart.shapes));
  (void)teamcolour(0);
  // The texture levels: a set moves to any level inside its file (shapes
  // that share bytes may move twice, so only the range is certain).
  int32_t level = 0;
  for (const void *file : {overlayart.logofile[0], overlayart.barfile[0], overlayart.framefile[0], overlayart.shapes}) {
    if (file == nullptr) continue;
    level = (level + 3) % overlaylevelcount;
    overlaymoveset(file, level);
    const int32_t first = overlaysetlevel(file);
    fuzzcheck(first >= -1 && first < overlaylevelcount);
  }
  overlayfree();
  return 0;
}
