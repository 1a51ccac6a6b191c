// Drag and drop through the menu framework's pointer events: the item's
// set-up, the targets' events in order, landing on a drop point or going
// home, drag groups, scrolled-out and nested targets, the grab point and the
// pointer kinds, and targets on a dialog layer.
#include "frontend/dragdrop.h"

#include <gtest/gtest.h>

#include <vector>

#include "frontend/guielem.h"
#include "frontend/menu.h"
#include "frontend/pointer.h"
#include "mem.h"
#include "menuscript.h"
#include "widgetgallery.h"

namespace {

// Controls 0-2 are targets of 40 x 20 at (100, 100), (200, 100) and
// (300, 100), groups 2, 2 and 3; control 3 is a container at (0, 200)
// holding a group-2 target at (50, 20); control 4 the item of group 2, 20 x
// 10 at (10, 10).
constexpr int32_t itemindex = 4, controlcount = 5;

struct dragfixture {
  widgetgallery g;
  FEcontrol *controls = nullptr;
  FEcontrol *nested = nullptr;
  explicit dragfixture(int32_t grabx = 0, int32_t graby = 0, bool dialog = false) {
    resetdrag();
    controls = allocwidgets(controlcount, defaultmemtype);
    for (int32_t i = 0; i < 3; i++) {
      scriptbox(&controls[i], 100 + 100 * i, 100, 40, 20);
      makedroptarget0(&controls[i], i == 2 ? 3 : 2);
    }
    initcontrol(&controls[3], 0, 200, 0, nullptr);
    nested = allocwidgets(1, defaultmemtype);
    scriptbox(nested, 50, 20, 40, 20);
    makedroptarget(nested, 2, 10, 5);
    setcontrolchildren(&controls[3], nested, 1);
    scriptbox(item(), 10, 10, 20, 10, nullptr);
    makedraggable(item(), 2, grabx, graby);
    if (dialog) {
      // The base layer holds a target of its own under the dialog's.
      FEcontrol *base = allocwidgets(1, defaultmemtype);
      scriptbox(base, 100, 100, 40, 20);
      makedroptarget0(base, 2);
      menushowcontrols(base, 1);
      menuopenlayer(controls, controlcount, 0, 0, nullptr);
    } else {
      menushowcontrols(controls, controlcount);
    }
    g.script.passes(1);
    menuscript::calls.clear();
  }
  ~dragfixture() { resetdrag(); }
  FEcontrol *item() const { return &controls[itemindex]; }
  void to(int32_t x, int32_t y) {
    g.script.move(x, y);
    g.script.passes(1);
  }
  void press() {
    g.script.press();
    g.script.passes(1);
  }
  void release() {
    g.script.release();
    g.script.passes(1);
  }
  // The drag events (22-25) the controls heard, in order, as (control, code).
  std::vector<std::pair<FEcontrol *, int32_t>> heard() const {
    std::vector<std::pair<FEcontrol *, int32_t>> out;
    for (const controlcall &c : menuscript::calls)
      if (c.code >= fedropped && c.code <= fedragstarts) out.push_back({c.control, c.code});
    return out;
  }
};

using heardlist = std::vector<std::pair<FEcontrol *, int32_t>>;

}  // namespace

TEST(DragDrop, MakersSetTheBitsAndKindData) {
  FEcontrol c{};
  c.counts = fecapture | fescrolledout | (63u << fedraggroupshift);
  makedraggable(&c, 5, 7, 9);
  EXPECT_EQ(c.tag, fetagdrg);
  EXPECT_EQ(c.behaviour, &dragitem);
  EXPECT_EQ(controlpointerkind(&c), 3u);
  EXPECT_NE(c.counts & fedraggable, 0u);
  EXPECT_EQ(c.counts & fecapture, 0u);
  EXPECT_EQ((c.counts & fedraggroupmask) >> fedraggroupshift, 5u);
  EXPECT_EQ(c.flags & fekindflag, 0u);
  EXPECT_EQ(dragof(&c).grabx, 7);
  EXPECT_EQ(dragof(&c).graby, 9);
  makedraggable(&c, 5, 0, 0);
  EXPECT_NE(c.flags & fekindflag, 0u);

  FEcontrol t{};
  t.counts = fescrolledout | fedraggable | (1u << 12);
  makedroptarget(&t, 3, 10, -5);
  EXPECT_NE(t.counts & fedroptarget, 0u);
  EXPECT_EQ(t.counts & fescrolledout, 0u);
  EXPECT_EQ(t.counts & (fedraggable | (1u << 12)), fedraggable | (1u << 12));
  EXPECT_EQ((t.counts & fedraggroupmask) >> fedraggroupshift, 3u);
  int32_t x = 0, y = 0;
  droppoint(&t, &x, &y);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, -5);
  EXPECT_EQ(t.kind[0], 0);  // the rest of the kind data stays the target's own
  makedroptarget0(&t, 3);
  droppoint(&t, &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}

TEST(DragDrop, FromOneTargetStraightToAnotherLeavesThenEnters) {
  dragfixture f;
  FEcontrol *a = &f.controls[0], *b = &f.controls[1];
  f.to(15, 15);
  f.press();
  EXPECT_EQ(draggeditem(), f.item());
  EXPECT_EQ(pointerkind(), draggingpointer);
  f.to(110, 105);
  f.to(120, 108);  // still over the first: nothing new
  f.to(210, 105);
  EXPECT_EQ(drag.target, b);
  f.release();
  EXPECT_EQ(f.heard(), (heardlist{{a, fedragentered}, {a, fedragleft}, {b, fedragentered}, {b, fedropped}}));
  EXPECT_EQ(draggeditem(), nullptr);
  EXPECT_EQ(f.item()->x, 200);
  EXPECT_EQ(f.item()->y, 100);
  EXPECT_NE(f.item()->flags & feenabled, 0u);
  EXPECT_EQ(f.item()->counts & fecapture, 0u);
  EXPECT_EQ(pointerkind(), dragpointer);
}

TEST(DragDrop, ADropLandsOnTheTargetsDropPoint) {
  dragfixture f;
  f.to(15, 15);
  f.press();
  f.to(60, 225);  // over the nested target at (0 + 50, 200 + 20)
  f.release();
  EXPECT_EQ(f.heard(), (heardlist{{f.nested, fedragentered}, {f.nested, fedropped}}));
  // The target's position + (10, 5), in the parent's coordinates.
  EXPECT_EQ(f.item()->x, 50 + 10);
  EXPECT_EQ(f.item()->y, 20 + 5);
  EXPECT_EQ(f.item()->parent, nullptr);
}

TEST(DragDrop, OtherGroupsScrolledOutTargetsAndEmptySpaceSendTheItemHome) {
  struct row {
    const char *what;
    int32_t x, y;
    bool scrollout;
  };
  for (const row r : {row{"a target of group 3", 310, 105, false}, row{"a scrolled-out target", 110, 105, true},
                      row{"nothing", 400, 400, false}}) {
    SCOPED_TRACE(r.what);
    dragfixture f;
    if (r.scrollout) f.controls[0].counts |= fescrolledout;
    f.to(15, 15);
    f.press();
    f.to(r.x, r.y);
    EXPECT_EQ(drag.target, nullptr);
    EXPECT_EQ(finddroptarget(f.controls, controlcount, 0, 0), nullptr);
    f.release();
    EXPECT_TRUE(f.heard().empty());
    EXPECT_EQ(f.item()->x, 10);
    EXPECT_EQ(f.item()->y, 10);
    EXPECT_EQ(draggeditem(), nullptr);
  }
}

TEST(DragDrop, LeavingForEmptySpaceSendsLeftOnceAndTheReleaseNothing) {
  dragfixture f;
  FEcontrol *a = &f.controls[0];
  f.to(15, 15);
  f.press();
  f.to(110, 105);
  f.to(150, 150);
  EXPECT_EQ(drag.target, nullptr);
  f.release();
  EXPECT_EQ(f.heard(), (heardlist{{a, fedragentered}, {a, fedragleft}}));
  EXPECT_EQ(f.item()->x, 10);
}

TEST(DragDrop, ADragStartingOverATargetTellsIt) {
  dragfixture f;
  FEcontrol *a = &f.controls[0];
  // The item lies over the first target (it is later in the list, so it is hit first).
  f.item()->x = 105;
  f.item()->y = 102;
  layoutcontrols(f.controls, controlcount);
  f.to(110, 105);
  f.press();
  f.release();  // dropped where it started: on the same target
  // The pick-up's own move finds the item over the target at once.
  EXPECT_EQ(f.heard(), (heardlist{{a, fedragstarts}, {a, fedragentered}, {a, fedropped}}));
  EXPECT_EQ(f.item()->x, 100);
  EXPECT_EQ(f.item()->y, 100);
}

TEST(DragDrop, TheItemFollowsThePointerByItsGrabPoint) {
  struct row {
    int32_t grabx, graby;
    int32_t expectx, expecty;  // the item's screen position with the pointer at (60, 70)
  };
  // Taken at (15, 13): 5 and 3 inside the item at (10, 10).
  for (const row r : {row{0, 0, 55, 67}, row{2, 4, 58, 66}}) {
    SCOPED_TRACE(testing::Message() << "grab " << r.grabx << ", " << r.graby);
    dragfixture f(r.grabx, r.graby);
    f.to(15, 13);
    f.press();
    f.to(60, 70);
    EXPECT_EQ(f.item()->x, r.expectx);
    EXPECT_EQ(f.item()->y, r.expecty);
    f.release();
  }
}

TEST(DragDrop, TargetsComeFromTheTopDialogLayer) {
  dragfixture f(0, 0, true);
  FEcontrol *base = menucontrols();
  f.to(15, 15);
  f.press();
  EXPECT_EQ(drag.list, f.controls);
  EXPECT_EQ(drag.count, controlcount);
  f.to(110, 105);  // the dialog's target lies over the base layer's
  f.release();
  EXPECT_EQ(f.heard(), (heardlist{{&f.controls[0], fedragentered}, {&f.controls[0], fedropped}}));
  EXPECT_TRUE(menuscript::codes(base).empty());
}
