// Fuzz target: the scoreboard's shapes.  The input is a shape file that the
// board takes as both its own score shapes and the crowd shapes; a file the
// shape loader's check accepts goes through the board's load of windows,
// digit sets and hot spots ("SCOR", "TIME", "SCRS"), then through updates
// with value blocks made from the input: every value drawn once, then a few
// changed, a reset and blocks of extreme values.
#include <cstdlib>
#include <cstring>

#include "createw.h"
#include "fuzzmain.h"
#include "graphics.h"
#include "mem.h"
#include "present/detail.h"
#include "present/params.h"
#include "present/scoreboard.h"
#include "present/stands.h"
#include "row.h"
#include "shape.h"
#include "standswriter.h"

namespace {

window *target = nullptr;

}  // namespace

void fuzzsetup() {
  initmem(64 << 20);
  initrow();
  target = createwindowadr(64, 48, 8, defaultmemtype);
  setcurrentwindow(target);
}

std::vector<fuzzbytes> fuzzseeds() {
  return {standsscoreshapes(3), standscrowdshapes(1, true), standscrowdshapes(2, false)};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > (1 << 20)) return 0;
  auto *file = static_cast<uint8_t *>(reservememadr("score shapes", int32_t(size + 1), defaultmemtype));
  if (file == nullptr) return 0;
  if (size != 0) memcpy(file, data, size);
  // The shape loader refuses what its check finds at fault (a fatal report).
  if (size < 16 || shapefilefault(file, int32_t(size)) != nullptr) {
    purgememadr(file);
    return 0;
  }
  resetscoreboard();
  resetstands();
  scoreboard.loaded = 1;
  scoreboard.shapes = reinterpret_cast<shapefile *>(file);
  stands.shapes = reinterpret_cast<shapefile *>(file);
  scoreboardbind(trylocateshape(file, "SCOR"), trylocateshape(file, "VIDA"), trylocateshape(file, "VIDB"));
  scoreboardreset();
  scoreboardanim = 1;
  std::array<uint8_t, 43> v{};
  for (size_t i = 0; i < v.size(); i++) v[i] = size > 0 ? data[(i * 7) % size] : 0;
  scoreboardupdate(v.data());
  v[5] ^= 1;
  v[8] = 0;
  v[39] = uint8_t(v[39] % 60);
  scoreboardupdate(v.data());
  scoreboardreset();
  v.fill(255);
  scoreboardupdate(v.data());
  v.fill(0);
  scoreboardupdate(v.data());
  scoreboardanim = 0;
  stands.shapes = nullptr;
  // The board frees its windows and the shapes (no group holds them).
  scoreboardfree();
  setcurrentwindow(target);
  return 0;
}
