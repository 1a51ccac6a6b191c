// Fuzz target: stripe descriptions.  The input is a shape file; every shape
// it holds (once the file passes the check) has its first row made into a
// stripe description and drawn as a segment bar into a small 8-bit window,
// which must stay inside the description's tables and the window.
#include <cstring>

#include "createw.h"
#include "frontend/grpanel.h"
#include "fshwriter.h"
#include "fuzzmain.h"
#include "graphics.h"
#include "mem.h"
#include "present/ovldraw.h"
#include "present/params.h"
#include "row.h"
#include "shape.h"

namespace {

window *target = nullptr;

}  // namespace

void fuzzsetup() {
  initmem(64 << 20);
  initrow();
  renderabout = nullptr;
  target = createwindowadr(64, 8, 8, 1);
}

std::vector<fuzzbytes> fuzzseeds() {
  std::vector<fuzzbytes> seeds;
  fshfile f;
  fshshape a;
  a.tag = "STP1";
  a.type = 0x7B;
  a.width = 12;
  a.height = 2;
  a.pixels = {1, 1, 2, 2, 2, 254, 3, 4, 5, 5, 6, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  f.shapes.push_back(a);
  fshshape p;
  p.tag = "!pal";
  p.type = 0x2A;
  p.width = 4;
  p.height = 1;
  f.shapes.push_back(p);
  seeds.push_back(buildfsh(f));
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0 || size > (1 << 20)) return 0;
  uint8_t *file = static_cast<uint8_t *>(reservememadr("fuzz.fsh", static_cast<int32_t>(size), defaultmemtype));
  if (file == nullptr) return 0;
  memcpy(file, data, size);
  if (shapefilefault(file, static_cast<int32_t>(size)) == nullptr) {
    setcurrentwindow(target);
    const int32_t count = getshapecount(file);
    for (int32_t i = 0; i < count; i++) {
      stripebar bar;
      buildstripebar(&bar, getshape(file, i), nullptr);
      fuzzcheck(bar.count >= 0 && bar.count <= stripesegments && bar.slots <= 4);
      for (int32_t s = 0; s < bar.count; s++) fuzzcheck(bar.segments[size_t(s)].slot < stripeslots);
      drawsegbar(0, 0, 4, &bar);
      drawsegbarrev(63, 4, 4, &bar);
    }
  }
  purgememadr(file);
  return 0;
}
