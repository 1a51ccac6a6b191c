// Spies on the presentation's services.
#include "presentspy.h"

#include <gtest/gtest.h>

#include <cstring>

#include "mem.h"
#include "oriwriter.h"

presentspy *presentspy::current = nullptr;

namespace {

// The service table holds plain function pointers, so the spies reach their object through current
// and need one alive. The lookup uses find so that asking for an unknown shape adds no entry to
// pages.
int32_t spypage(const void *shape) {
  auto it = presentspy::current->pages.find(shape);
  return it == presentspy::current->pages.end() ? 0 : it->second;
}
// Adding the page makes it readable from u alone: x = 64 on page 3 gives 3.25.
float spyu(const void *shape, float x) { return x / 256.0f + float(spypage(shape)); }
float spyv(const void *, float y) { return y / 256.0f; }
void spybind(int32_t page) { presentspy::current->log.push_back("bind " + std::to_string(page)); }
void spygroup(int32_t group) { presentspy::current->log.push_back("group " + std::to_string(group)); }
void spyfan(const void *picture, int32_t count, const texcoord *uv, const screenpointint *points,
            const vector3 *vertices) {
  presentspy &s = *presentspy::current;
  s.log.push_back("fan " + std::to_string(count));
  s.fanpicture = picture;
  // The arrays are copied so that a test can look at them after the caller's own are gone.
  s.fanuv.assign(uv, uv + count);
  s.fanpoints.assign(points, points + count);
  s.fanvertices.assign(vertices, vertices + count);
}
const void *spyabout() { return presentspy::current->about; }

}  // namespace

presentspy::presentspy() {
  // There is one current, so spies must not overlap: the end of either would leave it null.
  current = this;
  savedwidth = viewpixelwidth;
  savedheight = viewpixelheight;
  const presentservices table{spypage, spyu, spyv, spybind, spygroup, spyfan, spyabout};
  saved = setpresentservices(&table);
}

presentspy::~presentspy() {
  // The old table returns before current is cleared, so no spy is called without its object.
  setpresentservices(&saved);
  viewpixelwidth = savedwidth;
  viewpixelheight = savedheight;
  current = nullptr;
}

heldori::heldori(const oriwmodel &w) {
  std::vector<uint8_t> bytes = buildori(w);
  block = static_cast<uint8_t *>(reservememadr("test.ori", int32_t(bytes.size()), defaultmemtype));
  memcpy(block, bytes.data(), bytes.size());
  const char *fault = orifixup(&model, block, int32_t(bytes.size()));
  // A fault is reported and construction goes on, so the block is still released by the
  // destructor.
  EXPECT_EQ(fault, nullptr) << fault;
}

heldori::~heldori() { purgememadr(block); }
