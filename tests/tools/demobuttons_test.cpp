// The demo's buttons answer a click where a person sees them: the ringed
// buttons (the idle "Quit", the ring, photo and load buttons) are hit by the
// pixels of their focus ring, so the demo's ring must cover the face it
// rings; a click anywhere on the face's drawn pixels finds the button.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "demotree.h"
#include "frontend/buttons.h"
#include "frontend/controls.h"
#include "frontend/guielem.h"
#include "frontend/menu.h"
#include "locatbig.h"
#include "shape.h"
#include "widgetgallery.h"

namespace {

const std::vector<uint8_t> &demobuttonfile() {
  static const std::vector<uint8_t> file = [] {
    const demotree tree = builddemotree(1, demovoices::tones);
    for (const demofile &f : tree.files) {
      if (f.path != "REQUIRED/REQUIRED.VIV") continue;
      int32_t offset = 0, size = 0;
      if (findbigentry(wholebig(f.bytes.data(), int32_t(f.bytes.size())), "BTNSHAPE.FSH", 0, &offset, &size) == nullptr)
        break;
      return std::vector<uint8_t>(f.bytes.begin() + offset, f.bytes.begin() + offset + size);
    }
    return std::vector<uint8_t>{};
  }();
  return file;
}

// The gallery's front end with the demo's button pictures in place of the
// gallery's own while a test runs.
struct demobuttons {
  widgetgallery gallery;
  void **kept = buttonshapes;
  std::vector<void *> shapes = std::vector<void *>(size_t(buttonshapecount), nullptr);
  demobuttons() {
    const std::vector<uint8_t> &file = demobuttonfile();
    char name[8] = {};
    for (int32_t i = 0; i < buttonshapecount; i++)
      if (!file.empty() && buttonshapename(i, name)) shapes[size_t(i)] = const_cast<void *>(trylocateshape(file.data(), name));
    buttonshapes = shapes.data();
  }
  ~demobuttons() { buttonshapes = kept; }
  demobuttons(const demobuttons &) = delete;
  demobuttons &operator=(const demobuttons &) = delete;
};

bool drawn(const void *shape, int32_t x, int32_t y) {
  const uint8_t *p = shapepixels(shape) + (size_t(y) * size_t(shapewidth(shape)) + size_t(x)) * 4;
  return p[3] != 0;
}

}  // namespace

TEST(DemoButtons, ARingedButtonAnswersAClickAnywhereOnItsFace) {
  demobuttons demo;
  ASSERT_FALSE(demobuttonfile().empty());
  struct kind {
    const char *name;
    void (*make)(FEcontrol *, int32_t, int32_t, FEhandler);
    int32_t face;  // the picture a person sees, drawn at the control's place
  };
  const kind kinds[] = {{"idle (Quit)", makeidlebutton, btnQU},
                        {"ring", makeringbutton, btnRP},
                        {"load", makeloadbutton, btnLD}};
  constexpr int32_t x0 = 200, y0 = 150;
  for (const kind &k : kinds) {
    SCOPED_TRACE(k.name);
    FEcontrol c{};
    k.make(&c, x0, y0, nullptr);
    c.flags |= fevisible | feenabled;
    const void *face = buttonshape(k.face);
    ASSERT_NE(face, nullptr);
    int32_t faces = 0, missed = 0;
    for (int32_t y = 0; y < shapeheight(face); y++)
      for (int32_t x = 0; x < shapewidth(face); x++) {
        if (!drawn(face, x, y)) continue;
        faces++;
        const int32_t at[2] = {x0 + x, y0 + y};
        if (pointerincontrol(&c, at) == 0) missed++;
      }
    EXPECT_GT(faces, shapewidth(face) * shapeheight(face) / 2);
    EXPECT_EQ(missed, 0) << "of " << faces << " pixels of the face";
    // Beside the ring nothing answers.
    const int32_t outside[2] = {x0 + shapewidth(face) + 20, y0 + shapeheight(face) + 20};
    EXPECT_EQ(pointerincontrol(&c, outside), 0);
    freeelements(c.elements, controlelementcount(&c));
  }
}
