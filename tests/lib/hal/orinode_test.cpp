// Partition nodes and the transform stack: boxes, visibility against the
// view, back-to-front order with the side flag, child routines, look-ups and
// the stack's levels.
#include "orinode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "abortcatch.h"
#include "listfixture.h"
#include "mem.h"
#include "oridraw.h"
#include "oriinst.h"

namespace {

// Three parts (right, left, mid) under two nodes: "Root" splits at x = 0
// with node "Right" in front, mid in the plane and left behind; "Right" holds
// the right part and mid again.  "Spare" hangs under nothing.
oriwmodel treemodel() {
  oriwmodel m;
  m.flags = of_pointnormals;
  m.points = {{0, 0, 0},  {1, -1, 0},  {2, -1, 0},  {2, 1, 1}, {1, 1, 1}, {-2, -1, 0},
              {-1, -1, 0}, {-1, 1, 1}, {-2, 1, 1}, {0, -1, 0}, {0, 1, 0}, {0, 0, 1}};
  m.normals.assign(m.points.size(), {1, 0, 0});
  m.normals[1] = {0, 0, 1};
  m.materials.push_back({"grey", "", 0, 0x808080, 0});
  m.faces.push_back(listwface({1, 2, 3, 4}));
  m.faces.push_back(listwface({5, 6, 7, 8}));
  m.faces.push_back(listwface({9, 10, 11}));
  for (int16_t f = 0; f < 3; f++) {
    oriwpart p;
    p.name = f == 0 ? "right" : f == 1 ? "left" : "mid";
    p.flags = pf_range;
    p.first = f;
    p.count = 1;
    m.parts.push_back(p);
  }
  m.partitions.push_back({"Root", pn_bpart | pn_cpart, 0, 0, {1, 2, 1}});
  m.partitions.push_back({"Right", pn_apart | pn_bpart, 1, 1, {0, 2, -1}});
  m.partitions.push_back({"Spare", 0, 0, 0, {-1, -1, -1}});
  return m;
}

struct OriNodes : listfixture {
  oricamera savedcamera = oricam;
  heldori *held = nullptr;
  oriinstance *in = nullptr;
  void SetUp() override {
    listfixture::SetUp();
    viewpixelwidth = 640;
    viewpixelheight = 480;
    held = new heldori(treemodel());
    in = oricreateinstance(&held->model, defaultmemtype, oi_nodes);
    ASSERT_NE(in, nullptr);
    ASSERT_TRUE(in->status & os_nodes);
    const matrix3 identity = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    orisetcameramatrix(&identity);
    seteye({0, 0, -10});
  }
  void TearDown() override {
    orideleteinstance(in);
    delete held;
    oricam = savedcamera;
    listfixture::TearDown();
  }
  void seteye(vector3 p) { orisetcameraposition(&p); }
};

// What the child routines saw: "name side mode".
std::vector<std::string> seen;
void note(intptr_t value, oriinstance *, int32_t ispart, int32_t index, int32_t mode) {
  seen.push_back(std::string(reinterpret_cast<const char *>(value)) + " " + std::to_string(orisideflag) + " " +
                 std::to_string(mode) + (ispart ? " part " : " node ") + std::to_string(index));
}
intptr_t named(const char *name) { return reinterpret_cast<intptr_t>(name); }
// Takes a child's place and draws nothing.
void quiet(intptr_t, oriinstance *, int32_t, int32_t, int32_t) {}

}  // namespace

TEST_F(OriNodes, BoxesStartWideAndMergeTheirChildren) {
  const orinode *n = in->nodes;
  EXPECT_EQ(n[0].planenormal.x, 1.0f);
  EXPECT_EQ(n[1].planenormal.z, 1.0f);
  EXPECT_EQ(n[1].planepoint.x, 1.0f);
  EXPECT_EQ(n[0].children, (std::array<int32_t, 3>{1, 2, 1}));
  for (int32_t i = 0; i < 2; i++) EXPECT_TRUE(n[i].flags & pn_box) << i;
  EXPECT_FALSE(n[2].flags & pn_box);  // not under node 0
  EXPECT_EQ(orinodevisible(&n[2]), 1);
  // Right: the right part and mid; Root: everything.
  EXPECT_EQ(n[1].boxmin.x, 0.0f);
  EXPECT_EQ(n[1].boxextent.x, 2.0f);
  EXPECT_EQ(n[0].boxmin.x, -2.0f);
  EXPECT_EQ(n[0].boxmin.y, -1.0f);
  EXPECT_EQ(n[0].boxmin.z, 0.0f);
  EXPECT_EQ(n[0].boxextent.x, 4.0f);
  EXPECT_EQ(n[0].boxextent.y, 2.0f);
  EXPECT_EQ(n[0].boxextent.z, 1.0f);
  EXPECT_EQ(n[0].routines[0], nullptr);
  // A node without children keeps the starting box.
  oriwmodel w = treemodel();
  w.partitions[0].children = {-1, -1, -1};
  heldori empty(w);
  oriinstance *e = oricreateinstance(&empty.model, defaultmemtype, oi_nodes);
  EXPECT_EQ(e->nodes[0].boxmin.x, 999999.0f);
  EXPECT_EQ(e->nodes[0].boxextent.x, -1999998.0f);
  orideleteinstance(e);
}

TEST_F(OriNodes, BoxesAreOutsidePartlyInsideOrWhollyInside) {
  struct row {
    vector3 minimum, extent;
    int32_t expected;
  };
  const row rows[] = {
      {{-1, -1, 0}, {2, 2, 2}, 2},
      {{100, -1, 0}, {2, 2, 2}, 0},      // right of the view
      {{-1, 60, 0}, {2, 2, 2}, 0},       // above it
      {{-100, -1, 0}, {200, 2, 2}, 1},   // across both sides
      {{-1, -1, -20}, {2, 2, 2}, 0},     // behind the eye
      {{-1, -1, -20}, {2, 2, 40}, 1},    // from behind to in front
  };
  oripushtransform(in);
  for (const row &r : rows) EXPECT_EQ(oriboxvisible(&r.minimum, &r.extent), r.expected) << r.minimum.x;
  // The view's pixel size decides the edges.
  viewpixelwidth = 300;
  const vector3 m{1, -1, 0}, e{0.5f, 0.5f, 0.5f};
  EXPECT_EQ(oriboxvisible(&m, &e), 0);
  oripoptransform();
  EXPECT_EQ(oritestnode(in, 0), 1);
}

TEST_F(OriNodes, ChildrenGoBackToFrontAndThePlaneItselfCountsAsTheBack) {
  orisetnodecallback(in, 0, 0, note, named("A"));
  orisetnodecallback(in, 0, 1, note, named("B"));
  orisetnodecallback(in, 0, 2, note, named("C"));
  orisetnodecallback(in, 0, 3, note, named("none"));  // not a child: nothing
  struct row {
    float eyex;
    std::vector<std::string> order;
  };
  const row rows[] = {
      {1.0f, {"C 7 2 part 1", "B 1 2 part 2", "A 1 2 node 1"}},
      {-1.0f, {"A 7 2 node 1", "B 0 2 part 2", "C 0 2 part 1"}},
      {0.0f, {"A 7 2 node 1", "B 0 2 part 2", "C 0 2 part 1"}},
  };
  for (const row &r : rows) {
    seteye({r.eyex, 0, -10});
    seen.clear();
    orisideflag = 7;
    oridrawtree(in, 0);
    EXPECT_EQ(seen, r.order) << r.eyex;
  }
  EXPECT_EQ(oritransform.top, -1);
}

TEST_F(OriNodes, AWhollyInsideSubtreeIsNotTestedAgain) {
  orisetnodecallback(in, 1, 0, note, named("RA"));
  orisetnodecallback(in, 1, 1, quiet, 0);
  orisetnodecallback(in, 0, 1, quiet, 0);
  orisetnodecallback(in, 0, 2, quiet, 0);
  // Right's own box moved far out of view: tested, it would not be drawn.
  in->nodes[1].boxmin = {1000, 1000, 1000};
  seen.clear();
  orisideflag = 0;
  oridrawtree(in, 0);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].substr(0, 5), "RA 0 ");
  EXPECT_EQ(seen[0].substr(5, 1), "2");
  // Seen partly, Root passes mode 1 down, and Right's box is tested.
  seteye({0, 0, -1.5f});
  seen.clear();
  oridrawtree(in, 0);
  EXPECT_EQ(seen, std::vector<std::string>{});
  // Root wholly outside: nothing at all.
  in->nodes[1].boxmin = {0, -1, 0};
  seteye({0, 0, 100});
  seen.clear();
  oridrawtree(in, 0);
  EXPECT_EQ(seen, std::vector<std::string>{});
}

TEST_F(OriNodes, CallbacksByPartChangeOnlyTheFirstNodeAndNamesIgnoreCase) {
  orisetnodecallbacks(in, 2, note, named("mid"));  // mid is child B of Root and of Right
  EXPECT_EQ(in->nodes[0].routines[1], note);
  EXPECT_EQ(in->nodes[0].values[1], named("mid"));
  EXPECT_EQ(in->nodes[1].routines[1], nullptr);
  orisetnodecallbacks(in, 1, note, named("left"));
  EXPECT_EQ(in->nodes[0].routines[2], note);
  orisetnodecallbacks(in, 9, note, 0);  // no node has it
  EXPECT_EQ(in->nodes[1].routines, (std::array<orinoderoutine, 3>{}));
  EXPECT_EQ(orilocatenode(in, "RIGHT"), 1);
  EXPECT_EQ(orilocatenode(in, "spare"), 2);
  EXPECT_EQ(orilocatenode(in, "nothing"), -1);
}

TEST_F(OriNodes, NestedLevelsComeBackAndASeventeenthPushIsFatal) {
  oriinstance *moved = oricreateinstance(&held->model, defaultmemtype, 0);
  matrix3 quarter;
  matrotyangle(&quarter, 0x4000);
  orisetmatrix(moved, &quarter);
  const vector3 at{5, 0, 0};
  orisetposition(moved, &at);
  oritransforminstance(moved);
  oripushtransform(in);  // the world frame: the camera itself
  EXPECT_EQ(oritransform.position.z, -10.0f);
  oripushtransform(moved);
  // The camera (0, 0, -10) seen from the moved instance: back-turned by its orientation.
  vector3 d{-5, 0, -10}, expected;
  matrix3 back;
  mattranspose(&quarter, &back);
  transformpoint(&d, &back, &expected);
  EXPECT_EQ(oritransform.position.x, expected.x);
  EXPECT_EQ(oritransform.position.z, expected.z);
  EXPECT_EQ(oritransform.matrix.m[0][2], moved->cameramatrix.m[0][2]);
  oripoptransform();
  EXPECT_EQ(oritransform.top, 0);
  EXPECT_EQ(oritransform.position.x, 0.0f);
  EXPECT_EQ(oritransform.position.z, -10.0f);
  EXPECT_EQ(oritransform.matrix.m[0][0], 1.0f);
  oripoptransform();
  for (int32_t i = 0; i < oritransformdepth; i++) oripushtransform(in);
  fatalerror e = expectfatal([&] { oripushtransform(in); });
  EXPECT_NE(e.message.find("oripushtransform - TRANSFORM STACK FULL"), std::string::npos) << e.message;
  EXPECT_EQ(oritransform.top, oritransformdepth - 1);
  orideleteinstance(moved);
}
