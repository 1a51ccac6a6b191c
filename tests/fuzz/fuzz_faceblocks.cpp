// Fuzz target: a player's face file.  The input is the whole file in a heap
// copy of exactly its size.  The attached-block walk runs on the raw bytes
// from a shape place the input picks; a file the shape check passes has its
// "FAC1" blocks copied as pairs onto instances of both face models, which
// are then morphed as a drawn face is, and the image is linked to its
// palette.
#include <cstring>
#include <vector>

#include "figurefixture.h"
#include "convshp.h"
#include "fuzzmain.h"
#include "mem.h"
#include "oriinst.h"
#include "orimodel.h"
#include "present/figassets.h"
#include "shape.h"

namespace {

std::vector<uint8_t> farbytes, nearbytes;
orimodel farmodel{}, nearmodel{};

}  // namespace

void fuzzsetup() {
  initmem(64 << 20);
  farbytes = buildori(figurefacemodel(false));
  nearbytes = buildori(figurefacemodel(true));
  fuzzcheck(orifixup(&farmodel, farbytes.data(), int32_t(farbytes.size())) == nullptr);
  fuzzcheck(orifixup(&nearmodel, nearbytes.data(), int32_t(nearbytes.size())) == nullptr);
}

std::vector<fuzzbytes> fuzzseeds() { return {figurefacefile(100), figurefacefile(103), figurefacefile(101, 2)}; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > (1 << 20)) return 0;
  auto *file = static_cast<uint8_t *>(reservememadr("fuzzface", int32_t(size) + 1, defaultmemtype));
  if (file == nullptr) return 0;
  if (size != 0) std::memcpy(file, data, size);
  const int32_t n = int32_t(size);
  const uint8_t *end = file + n;
  // The walk alone, on bytes nobody checked.
  if (n >= 4) {
    const uint32_t at = (uint32_t(file[0]) | uint32_t(file[1]) << 8) % uint32_t(n);
    for (int32_t k = 1; k <= 5; k++) {
      const uint8_t *b = shapeblock(file, n, file + at, k);
      if (b == nullptr) break;
      fuzzcheck(b >= file && b + 4 <= end);
      const float *pairs = nullptr;
      const int32_t count = faceblockpairs(b, end, &pairs);
      if (count > 0) fuzzcheck(reinterpret_cast<const uint8_t *>(pairs) + size_t(count) * 8 <= end);
    }
  }
  if (shapefilefault(file, n) == nullptr) {
    if (void *fac1 = trylocateshape(file, "FAC1")) {
      oriinstance *far = oricreateinstance(&farmodel, defaultmemtype, 0x2203u);
      oriinstance *near = oricreateinstance(&nearmodel, defaultmemtype, 0x2203u);
      const uint8_t *blocks[4];
      for (int32_t i = 0; i < 4; i++) blocks[i] = shapeblock(file, n, fac1, i + 1);
      setfaceuvs(far, blocks[0], end);
      setfaceuvs(near, blocks[2], end);
      copyfacexy(far, blocks[1], end);
      copyfacexy(near, blocks[3], end);
      for (oriinstance *in : {far, near}) {
        oriresetpoints(in);
        orimorphinstanceadd(in, 1, 1.0f);
        orimorphinstanceadd(in, 0, 1.0f);
        orideleteinstance(in);
      }
      // The face image linked to its palette: the file stays sound and the
      // image's palette is a block inside it.
      linkshapepalette(file, n, fac1, trylocateshape(file, "!PAL"));
      fuzzcheck(shapefilefault(file, n) == nullptr);
      if (const auto *clut = static_cast<const uint8_t *>(getshapeclut(fac1))) fuzzcheck(clut >= file && clut + 4 <= end);
    }
  }
  purgememadr(file);
  return 0;
}
